#include "model/media/KZOutlineHull.h"

#include <box2d/b2_common.h>
#include <box2d/b2_settings.h>

#include <cmath>

namespace {

// Drops points that Box2D would weld to an earlier one; returns how many
// stay.
int weldPoints(const b2Vec2* points, int count, b2Vec2* unique) {
    const float weldDistanceSquared = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        bool isNew = true;
        for (int j = 0; j < kept && isNew; ++j) isNew = b2DistanceSquared(points[i], unique[j]) >= weldDistanceSquared;
        if (isNew) unique[kept++] = points[i];
    }
    return kept;
}

// Gift wrapping in Box2D's own order: from the right-most (then lowest)
// point, taking the most clockwise next point and, among collinear ones, the
// farthest. Returns the hull size, 0 when it does not close within the
// vertex limit.
int wrapHull(const b2Vec2* ps, int n, b2Vec2* hull) {
    int i0 = 0;
    for (int i = 1; i < n; ++i)
        if (ps[i].x > ps[i0].x || (ps[i].x == ps[i0].x && ps[i].y < ps[i0].y)) i0 = i;

    int ids[b2_maxPolygonVertices];
    int m = 0;
    int ih = i0;
    for (;;) {
        if (m == b2_maxPolygonVertices) return 0;
        ids[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            const b2Vec2 r = ps[ie] - ps[ids[m]];
            const b2Vec2 v = ps[j] - ps[ids[m]];
            const float c = b2Cross(r, v);
            if (c < 0.0f) ie = j;
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared()) ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0) break;
    }
    for (int i = 0; i < m; ++i) hull[i] = ps[ids[i]];
    return m;
}

// Whether the hull has an area the way Box2D's centroid computes it (fan
// from the first vertex), with no edge too short for its normals.
bool hasArea(const b2Vec2* hull, int m) {
    float area = 0.0f;
    for (int i = 0; i < m; ++i) {
        const b2Vec2& next = hull[i + 1 < m ? i + 1 : 0];
        if ((next - hull[i]).LengthSquared() <= b2_epsilon * b2_epsilon) return false;
        area += 0.5f * b2Cross(hull[i] - hull[0], next - hull[0]);
    }
    // Box2D asserts area > b2_epsilon; keep a margin against rounding.
    return area > 4.0f * b2_epsilon;
}

}  // namespace

int outlineHull(const b2Vec2* points, int count, b2Vec2* hull) {
    if (count > b2_maxPolygonVertices) count = b2_maxPolygonVertices;
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return 0;
    b2Vec2 unique[b2_maxPolygonVertices];
    const int n = weldPoints(points, count, unique);
    if (n < 3) return 0;
    const int m = wrapHull(unique, n, hull);
    return m >= 3 && hasArea(hull, m) ? m : 0;
}
