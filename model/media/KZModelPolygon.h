#pragma once
// Collision outline of an asset, a placed trigger or a component: points in
// pixels around the object's centre and a one-way collision direction. Shape
// attributes own these models (they are not loadable classes); at run time
// they turn into Box2D fixture definitions at 0.05 units per pixel with y
// flipped.
#include <string>
#include <vector>

#include <box2d/b2_math.h>

#include "model/KZModel.h"
#include "model/media/KZOutlineFixtureDef.h"
#include "platform/base/Geometry.h"

class KZModelPolygon : public KZModel {
public:
    static constexpr float kPhysicsScale = 0.05f;  // units per pixel

    explicit KZModelPolygon(const std::string& className = "KZModelPolygon", const std::string& name = std::string());

    virtual void addPoint(const engine::Point& point);
    // Before index; index equal to the count appends; other indexes do nothing.
    virtual void insertPoint(int index, const engine::Point& point);
    virtual void removePoint(int index);
    virtual void setPoint(int index, const engine::Point& point);
    virtual bool isConvex() const;
    // Appends the corners of a box of that size (120 x 80 when not positive)
    // centred on minus the offset.
    virtual void setBox(const engine::Size& size, const engine::Point& offset);

    KZModel* clone() override;
    void initWithDictionary(const engine::PlistDictionary& dictionary) override;
    engine::Dictionary* getDictionary() override;

    void clearPoints() { points.clear(); }
    int getPointCount() const { return static_cast<int>(points.size()); }
    bool isEmpty() const { return points.empty(); }
    // (0, 0) out of range.
    engine::Point getPoint(int index) const;
    engine::Point getOneWayCollisionVector() const { return oneWayCollisionVector; }
    void setOneWayCollisionVector(const engine::Point& vector) { oneWayCollisionVector = vector; }

    // The first min(count, maximum) points times the factors; returns how
    // many were written.
    int getScaledPoints(b2Vec2* output, int maximum, float factorX, float factorY) const;
    // True when two of the first b2_maxPolygonVertices points lie closer than
    // 0.05 units, the distance below which the outline counts as welded.
    static bool hasCloseVertices(const b2Vec2* vertices, int count);

    // The fixture for the outline at the object's scale; without a shape when
    // the outline cannot make one, and then callers make no fixture.
    KZOutlineFixtureDef createFixtureDef(float scaleX, float scaleY) const;
    bool isValidShape(float scaleX, float scaleY) const { return createFixtureDef(scaleX, scaleY).hasShape(); }

protected:
    // Points and one-way vector of another outline, after a clone's copy.
    void copyOutlineFrom(const KZModelPolygon& other);
    // Distance from point 0 to point 1 (a missing point 1 reads (0, 0)); 0
    // without points. The radius of a circle.
    float rimDistance() const;

    std::vector<engine::Point> points;

private:
    engine::Point oneWayCollisionVector;
};
