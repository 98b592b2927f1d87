/*
 * Builds, combines, inverts and applies 2D affine transforms, and widens them to 4x4 matrices for
 * GL. The two types order their products differently: concat takes the transform applied first on
 * the left, while Matrix4's operator* applies its right operand first. So fromAffine(concat(t1,
 * t2)) matches fromAffine(t2) * fromAffine(t1). Nothing here keeps state; results are returned by
 * value.
 */
#include "platform/graphics/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

AffineTransform AffineTransform::make(float a, float b, float c, float d, float tx, float ty) {
    AffineTransform t;
    t.a = a;
    t.b = b;
    t.c = c;
    t.d = d;
    t.tx = tx;
    t.ty = ty;
    return t;
}

// At 90 degrees this gives a = 0, b = -1, c = 1, d = 0 (within rounding), so (1, 0) goes to (0,
// -1).
AffineTransform AffineTransform::rotationClockwise(float degrees) {
    const double radians = degrees * M_PI / 180.0;
    const float cs = static_cast<float>(std::cos(radians));
    const float sn = static_cast<float>(std::sin(radians));
    return make(cs, -sn, sn, cs, 0, 0);
}

bool AffineTransform::operator==(const AffineTransform& o) const {
    // Exact comparison, with no tolerance: a rotation by 360 degrees is not the identity, since
    // its sine comes out as about -2.4e-16.
    return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
}

Rect AffineTransform::apply(const Rect& r) const {
    // After a rotation or a mirroring any corner may be the extreme one, so all four are needed.
    // The rectangle (0, 0, 2, 1) turned 90 degrees clockwise gives (0, -2, 1, 2).
    const Point corners[] = {apply(Point(r.getMinX(), r.getMinY())), apply(Point(r.getMaxX(), r.getMinY())),
                             apply(Point(r.getMinX(), r.getMaxY())), apply(Point(r.getMaxX(), r.getMaxY()))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::inverted() const {
    const float det = a * d - b * c;
    // A degenerate transform (a scale of 0) has no inverse; it maps to the
    // origin so that conversions give finite values.
    if (det == 0) return make(0, 0, 0, 0, 0, 0);
    const float inv = 1.0f / det;
    // For a = 2, d = 4, tx = 6, ty = 8 and b = c = 0, det is 8 and the inverse has a = 0.5, d =
    // 0.25, tx = -3, ty = -2.
    return make(d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv);
}

AffineTransform concat(const AffineTransform& t1, const AffineTransform& t2) {
    // The first translation goes through the second transform's linear part: moving by 10 and then
    // scaling by 2 gives tx = 20, the other way round tx = 10.
    return AffineTransform::make(t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,
                                 t1.c * t2.a + t1.d * t2.c, t1.c * t2.b + t1.d * t2.d,
                                 t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty);
}

Matrix4 Matrix4::translation(float x, float y, float z) {
    Matrix4 r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Matrix4 Matrix4::rotationZ(float degrees) {
    const double radians = degrees * M_PI / 180.0;
    const float cs = static_cast<float>(std::cos(radians));
    const float sn = static_cast<float>(std::sin(radians));
    Matrix4 r;
    // The sine has the opposite sign to rotationClockwise, so 90 degrees takes (1, 0) to (0, 1).
    r.m[0] = cs;
    r.m[1] = sn;
    r.m[4] = -sn;
    r.m[5] = cs;
    return r;
}

Matrix4 Matrix4::orthographic(float left, float right, float bottom, float top, float near, float far) {
    Matrix4 r;
    // Maps the box to -1..1 on each axis, so opposite sides must differ. With left = 0 and right =
    // 800, m[0] is 0.0025 and m[12] is -1: x = 800 lands on 1. The z scale is negated, so z =
    // -near lands on -1.
    r.m[0] = 2 / (right - left);
    r.m[5] = 2 / (top - bottom);
    r.m[10] = -2 / (far - near);
    r.m[12] = -(right + left) / (right - left);
    r.m[13] = -(top + bottom) / (top - bottom);
    r.m[14] = -(far + near) / (far - near);
    return r;
}

Matrix4 Matrix4::fromAffine(const AffineTransform& t, float z) {
    Matrix4 r;
    r.m[0] = t.a;
    r.m[1] = t.b;
    r.m[4] = t.c;
    r.m[5] = t.d;
    r.m[12] = t.tx;
    r.m[13] = t.ty;
    r.m[14] = z;
    return r;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            // Row `row` of the left matrix times column `col` of the right one. The sums go to a
            // separate matrix, so both operands may be the same object.
            for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * o.m[col * 4 + k];
            r.m[col * 4 + row] = sum;
        }
    }
    return r;
}

Matrix4 Matrix4::timesAffine(const AffineTransform& t, float z) const {
    // The columns of fromAffine(t, z) are (a, b, 0, 0), (c, d, 0, 0),
    // (0, 0, 1, 0) and (tx, ty, z, 1); the sums run in the order of
    // operator*, so the results are the same.
    Matrix4 r;
    for (int row = 0; row < 4; ++row) {
        const float x = m[row], y = m[4 + row], zc = m[8 + row], w = m[12 + row];
        r.m[row] = x * t.a + y * t.b;
        r.m[4 + row] = x * t.c + y * t.d;
        r.m[8 + row] = zc;
        r.m[12 + row] = x * t.tx + y * t.ty + zc * z + w;
    }
    return r;
}

bool Matrix4::operator==(const Matrix4& o) const {
    return std::equal(std::begin(m), std::end(m), std::begin(o.m));
}

}  // namespace engine
