/*
 * Stores a polygon or circle next to its fixture definition and re-aims def.shape after each
 * change.
 */
#include "model/media/KZOutlineFixtureDef.h"

KZOutlineFixtureDef& KZOutlineFixtureDef::operator=(const KZOutlineFixtureDef& other) {
    def = other.def;
    kind = other.kind;
    polygon = other.polygon;
    circle = other.circle;
    // The copied def.shape still points into the other object, and would dangle once that object
    // is gone.
    pointAtShape();
    return *this;
}

void KZOutlineFixtureDef::setPolygon(const b2Vec2* points, int count) {
    polygon.Set(points, count);
    kind = Kind::Polygon;
    pointAtShape();
}

void KZOutlineFixtureDef::setCircle(const b2Vec2& centre, float radius) {
    circle.m_p = centre;
    circle.m_radius = radius;
    kind = Kind::Circle;
    pointAtShape();
}

void KZOutlineFixtureDef::pointAtShape() {
    switch (kind) {
    case Kind::Polygon: def.shape = &polygon; break;
    case Kind::Circle: def.shape = &circle; break;
    case Kind::None: def.shape = nullptr; break;
    }
}
