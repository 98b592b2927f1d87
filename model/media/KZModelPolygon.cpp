/*
 * Holds an outline as an ordered list of points and turns it into a Box2D fixture definition.
 * Points arrive through the box builder, the dictionary reader or single edits, and stay in model
 * units. createFixtureDef scales a copy of them, then chooses a circle or a polygon by class name.
 * A definition returned without a shape means that the outline cannot be used. The circle subclass
 * shares this storage, the reader and the fixture code.
 */
#include "model/media/KZModelPolygon.h"

#include <box2d/b2_settings.h>

#include <algorithm>
#include <cmath>

#include "model/media/KZOutlineHull.h"
#include "platform/base/Numbers.h"

namespace {

// Outlines are read up to this many points; Box2D sees at most
// b2_maxPolygonVertices of them.
constexpr int kMaxScaledPoints = 64;

}  // namespace

KZModelPolygon::KZModelPolygon(const std::string& className, const std::string& name) : KZModel(className, name) {}

void KZModelPolygon::addPoint(const engine::Point& point) { points.push_back(point); }

void KZModelPolygon::insertPoint(int index, const engine::Point& point) {
    // An index equal to the count is allowed and appends. Other indices outside the list are
    // ignored.
    if (index < 0 || index > getPointCount()) return;
    points.insert(points.begin() + index, point);
}

void KZModelPolygon::removePoint(int index) {
    if (index < 0 || index >= getPointCount()) return;
    points.erase(points.begin() + index);
}

void KZModelPolygon::setPoint(int index, const engine::Point& point) {
    if (index < 0 || index >= getPointCount()) return;
    points[index] = point;
}

engine::Point KZModelPolygon::getPoint(int index) const {
    return index < 0 || index >= getPointCount() ? engine::Point() : points[index];
}

bool KZModelPolygon::isConvex() const {
    const int count = getPointCount();
    if (count < 3) return false;
    // The sign of each turn, truncated to an integer: turns smaller than one
    // square pixel count as straight, and a straight first turn lets any
    // outline pass.
    int firstSign = 0;
    for (int i = 0; i < count; ++i) {
        const engine::Point& p0 = points[i];
        // The modulo closes the outline, so the last two turns wrap round to the first points.
        const engine::Point& p1 = points[(i + 1) % count];
        const engine::Point& p2 = points[(i + 2) % count];
        const engine::Point edge = p1 - p0;
        // Cross product of the edge with the vector to the point after it. For (0, 0), (10, 0),
        // (10, 10) it is 0 * 10 - 10 * 10 = -100, and the opposite winding gives a positive value.
        const int turn = engine::floatToInt(edge.y * (p2.x - p0.x) - edge.x * (p2.y - p0.y));
        if (i == 0) {
            firstSign = turn;
            continue;
        }
        // Once the first turn has a sign, a later straight turn fails as well as an opposite one,
        // so a redundant point in the middle of a side makes the outline non-convex.
        if ((firstSign > 0 && turn <= 0) || (firstSign < 0 && turn >= 0)) return false;
    }
    return true;
}

void KZModelPolygon::setBox(const engine::Size& size, const engine::Point& offset) {
    engine::Size box = size;
    // One missing dimension replaces both: 50 x 0 becomes 120 x 80, not 50 x 80.
    if (box.width <= 0 || box.height <= 0) box = engine::Size(120, 80);
    const float w = box.width / 2;
    const float h = box.height / 2;
    // The corners go round in order, so that neighbours in the list share a side. For 120 x 80 and
    // an offset of (10, 0) the first one is (-70, -40).
    addPoint(engine::Point(-w, -h) - offset);
    addPoint(engine::Point(w, -h) - offset);
    addPoint(engine::Point(w, h) - offset);
    addPoint(engine::Point(-w, h) - offset);
}

KZModel* KZModelPolygon::clone() {
    auto* copy = new KZModelPolygon(getClassName());
    finishClone(copy);
    copy->copyOutlineFrom(*this);
    return copy;
}

void KZModelPolygon::copyOutlineFrom(const KZModelPolygon& other) {
    points = other.points;
    oneWayCollisionVector = other.oneWayCollisionVector;
}

void KZModelPolygon::initWithDictionary(const engine::PlistDictionary& dictionary) {
    KZModel::initWithDictionary(dictionary);
    if (!dictionary) return;
    // Goes through the virtual addPoint, so a circle read from a dictionary still stops at two
    // points. Points already present are kept, and the new ones follow them.
    for (const engine::PlistEntry& item : dictionary.arrayForKey("points"))
        if (item.value.isText()) addPoint(item.value.pointValue());
    oneWayCollisionVector = engine::pointFromString(dictionary.valueForKey("oneWayCollisionVector"));
}

engine::Dictionary* KZModelPolygon::getDictionary() {
    engine::Dictionary* dictionary = KZModel::getDictionary();
    engine::Array* list = engine::Array::create();
    for (const engine::Point& point : points) list->addObject(engine::String::create(engine::stringFromPoint(point)));
    dictionary->setObject(list, "points");
    dictionary->setString(engine::stringFromPoint(oneWayCollisionVector), "oneWayCollisionVector");
    return dictionary;
}

float KZModelPolygon::rimDistance() const {
    if (isEmpty()) return 0;
    const engine::Point rim = getPoint(1) - getPoint(0);
    return std::sqrt(rim.x * rim.x + rim.y * rim.y);
}

int KZModelPolygon::getScaledPoints(b2Vec2* output, int maximum, float factorX, float factorY) const {
    // The clamp keeps the loop within the caller's buffer and turns a negative maximum into 0.
    const int count = std::max(0, std::min(getPointCount(), maximum));
    for (int i = 0; i < count; ++i) output[i].Set(points[i].x * factorX, points[i].y * factorY);
    return count;
}

bool KZModelPolygon::hasCloseVertices(const b2Vec2* vertices, int count) {
    // Only the points that Box2D would receive are compared, so a close pair further along does
    // not reject the outline.
    const int n = std::min(count, static_cast<int>(b2_maxPolygonVertices));
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (b2DistanceSquared(vertices[i], vertices[j]) < 0.05f * 0.05f) return true;
    return false;
}

KZOutlineFixtureDef KZModelPolygon::createFixtureDef(float scaleX, float scaleY) const {
    KZOutlineFixtureDef fixture;
    // 20 model units make one physics unit, and the y axis is flipped. At scale 2 the point (30,
    // 10) becomes (3, -1).
    const float factorX = static_cast<float>(static_cast<double>(scaleX) * 0.05);
    const float factorY = static_cast<float>(static_cast<double>(scaleY) * -0.05);
    b2Vec2 scaled[kMaxScaledPoints];
    const int count = getScaledPoints(scaled, kMaxScaledPoints, factorX, factorY);
    // Must come before the circle branch, which reads scaled[0].
    if (count == 0) return fixture;

    if (hasClassName("KZModelCircle")) {
        // Only the horizontal scale counts, as the shape has to stay round, and its absolute value
        // keeps a mirrored object's radius positive. A rim distance of 30 at scale -2 gives 3.
        const float radius = static_cast<float>(rimDistance() * 0.05 * std::fabs(scaleX));
        if (std::isfinite(scaled[0].x) && std::isfinite(scaled[0].y) && std::isfinite(radius))
            fixture.setCircle(scaled[0], radius);
        return fixture;
    }
    if (!hasClassName("KZModelPolygon") || count < 3 || hasCloseVertices(scaled, count)) return fixture;
    // Box2D takes the first b2_maxPolygonVertices points; beyond that, and
    // for hulls without area, it would abort instead of refusing.
    const int used = std::min(count, static_cast<int>(b2_maxPolygonVertices));
    b2Vec2 hull[b2_maxPolygonVertices];
    // The hull serves only as a test. The fixture receives the scaled points themselves, in their
    // own order.
    if (outlineHull(scaled, used, hull) >= 3) fixture.setPolygon(scaled, used);
    return fixture;
}
