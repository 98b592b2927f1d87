#pragma once
// A Box2D fixture definition that carries its own shape, so that it can be
// returned and copied by value: def.shape always points at the shape held by
// the same object, or is null when the outline gives no shape. Box2D copies
// the shape when the fixture is created, so the definition only has to live
// until CreateFixture returns.
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

class KZOutlineFixtureDef {
public:
    KZOutlineFixtureDef() = default;
    KZOutlineFixtureDef(const KZOutlineFixtureDef& other) { *this = other; }
    KZOutlineFixtureDef& operator=(const KZOutlineFixtureDef& other);

    // The points must satisfy b2PolygonShape::Set (see KZOutlineHull.h).
    void setPolygon(const b2Vec2* points, int count);
    void setCircle(const b2Vec2& centre, float radius);

    bool hasShape() const { return kind != Kind::None; }
    // Null unless the shape is of that kind.
    const b2PolygonShape* getPolygon() const { return kind == Kind::Polygon ? &polygon : nullptr; }
    const b2CircleShape* getCircle() const { return kind == Kind::Circle ? &circle : nullptr; }

    // Box2D's defaults; callers set friction, density, sensor and filter.
    b2FixtureDef def;

private:
    enum class Kind { None, Polygon, Circle };
    void pointAtShape();

    Kind kind = Kind::None;
    b2PolygonShape polygon;
    b2CircleShape circle;
};
