#pragma once
// A circular outline: point 0 is the centre, point 1 a point on the rim. It
// keeps at most those two points.
#include "model/media/KZModelPolygon.h"

class KZModelCircle : public KZModelPolygon {
public:
    explicit KZModelCircle(const std::string& className = "KZModelCircle", const std::string& name = std::string());

    // Only while there are fewer than two points.
    void addPoint(const engine::Point& point) override;
    // Makes the default circle (0, 0)-(30, 0) when empty; the arguments are
    // not used.
    void insertPoint(int index, const engine::Point& point) override;
    // Removes every point.
    void removePoint(int index) override;
    // Moving the centre moves the rim point with it.
    void setPoint(int index, const engine::Point& point) override;
    bool isConvex() const override { return true; }
    // A circle of radius (width + height) / 5 (30 for no size) centred on
    // minus the offset.
    void setBox(const engine::Size& size, const engine::Point& offset) override;

    KZModel* clone() override;

    // Distance from the centre to the rim point; 0 without points.
    float getRadius() const { return rimDistance(); }
};
