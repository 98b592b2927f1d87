/*
 * Turns the metres that Box2D hands to its debug drawer into points and draws them with the
 * engine's primitives. Polygons and circles both become lists of points, circles by way of a
 * regular polygon, so fill and outline serve the two alike. Outlines and lines use the engine's
 * shared draw colour, which is put back after each shape, while fills pass their colour along as
 * an argument.
 */
#include "game/KZPDebugDraw.h"

#include <box2d/b2_settings.h>

#include <cmath>
#include <vector>

#include "platform/graphics/DrawPrimitives.h"

namespace {

// One corner every 22.5 degrees. The size of the rim array and the angle step in circle both
// follow from it.
constexpr int kCircleSegments = 16;

std::vector<engine::Point> inPoints(const b2Vec2* vertices, int count) {
    std::vector<engine::Point> points;
    // A negative count would become a huge size in the cast, so it reserves nothing, and the loop
    // then adds nothing.
    points.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (int i = 0; i < count; ++i)
        points.emplace_back(vertices[i].x * KZPDebugDraw::kPointsPerMetre, vertices[i].y * KZPDebugDraw::kPointsPerMetre);
    return points;
}

std::vector<engine::Point> circle(const b2Vec2& centre, float radius) {
    b2Vec2 rim[kCircleSegments];
    const float step = 2 * b2_pi / kCircleSegments;
    for (int i = 0; i < kCircleSegments; ++i) {
        const float angle = step * static_cast<float>(i);
        rim[i] = centre + radius * b2Vec2(std::cos(angle), std::sin(angle));
    }
    return inPoints(rim, kCircleSegments);
}

// The shape's colour for what it draws; the draw colour others set stays.
class OutlineColour {
public:
    // The old colour is read in the initialiser, before the body overwrites it. Alpha is set to 1,
    // whatever the shape's colour says.
    explicit OutlineColour(const b2Color& c) : previous(engine::draw::getDrawColor()) {
        engine::draw::setDrawColor4F(c.r, c.g, c.b, 1);
    }
    // Restoring happens at the end of the scope, so the object must be a named local that outlives
    // the draw call.
    ~OutlineColour() { engine::draw::setDrawColor4F(previous.r, previous.g, previous.b, previous.a); }

private:
    engine::Color4F previous;
};

void outline(const std::vector<engine::Point>& points, const b2Color& c) {
    OutlineColour colour(c);
    engine::draw::drawPoly(points, true);
}

void fill(const std::vector<engine::Point>& points, const b2Color& c) {
    engine::draw::drawSolidPoly(points, engine::Color4F(c.r / 2, c.g / 2, c.b / 2, 0.5f));
}

}  // namespace

void KZPDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    outline(inPoints(vertices, vertexCount), color);
}

void KZPDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    const std::vector<engine::Point> points = inPoints(vertices, vertexCount);
    fill(points, color);
    // The outline goes last so that the fill does not cover its inner half.
    outline(points, color);
}

void KZPDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
    outline(circle(center, radius), color);
}

void KZPDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) {
    const std::vector<engine::Point> points = circle(center, radius);
    fill(points, color);
    outline(points, color);
    // The radius along the body's axis makes the circle's rotation visible. It stays in metres
    // here because DrawSegment converts it.
    DrawSegment(center, center + radius * axis, color);
}

void KZPDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    const b2Vec2 ends[2] = {p1, p2};
    const std::vector<engine::Point> points = inPoints(ends, 2);
    OutlineColour colour(color);
    engine::draw::drawLine(points[0], points[1]);
}

void KZPDebugDraw::DrawTransform(const b2Transform& xf) {
    // In metres, so each axis is drawn 8 points long.
    const float axisLength = 0.4f;
    DrawSegment(xf.p, xf.p + axisLength * xf.q.GetXAxis(), b2Color(1, 0, 0));
    DrawSegment(xf.p, xf.p + axisLength * xf.q.GetYAxis(), b2Color(0, 1, 0));
}

void KZPDebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color) {
    OutlineColour colour(color);
    // The size is passed on unscaled, unlike the position.
    engine::draw::setPointSize(size);
    engine::draw::drawPoint(engine::Point(p.x * kPointsPerMetre, p.y * kPointsPerMetre));
    engine::draw::setPointSize(1);
}
