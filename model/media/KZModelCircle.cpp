/*
 * Reuses the polygon's point list for a centre and a rim point, overriding the edits so that the
 * pair is created, moved and cleared together.
 */
#include "model/media/KZModelCircle.h"

KZModelCircle::KZModelCircle(const std::string& className, const std::string& name) : KZModelPolygon(className, name) {}

void KZModelCircle::addPoint(const engine::Point& point) {
    if (getPointCount() < 2) KZModelPolygon::addPoint(point);
}

void KZModelCircle::insertPoint(int /*index*/, const engine::Point& /*point*/) {
    if (!isEmpty()) return;
    addPoint(engine::Point(0, 0));
    addPoint(engine::Point(30, 0));
}

void KZModelCircle::removePoint(int /*index*/) { clearPoints(); }

void KZModelCircle::setPoint(int index, const engine::Point& point) {
    // Runs before the centre is overwritten, since it needs the old one: moving (0, 0) to (10, 5)
    // takes a rim at (30, 0) to (40, 5).
    if (index == 0 && getPointCount() > 1) points[1] = points[1] + (point - points[0]);
    KZModelPolygon::setPoint(index, point);
}

void KZModelCircle::setBox(const engine::Size& size, const engine::Point& offset) {
    // A 60 x 40 size gives a radius of 20.
    const float radius = size.width > 0 || size.height > 0 ? (size.width + size.height) / 5 : 30;
    addPoint(engine::Point(0, 0) - offset);
    addPoint(engine::Point(radius - offset.x, -offset.y));
}

KZModel* KZModelCircle::clone() {
    auto* copy = new KZModelCircle(getClassName());
    finishClone(copy);
    copy->copyOutlineFrom(*this);
    return copy;
}
