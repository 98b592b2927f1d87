#pragma once
// One finger (here: the mouse) on the view. Locations are kept in both view
// coordinates (pixels, y down) and world coordinates (points, y up); whoever
// feeds the touch converts, so the touch itself knows nothing of the view.
#include "platform/base/Geometry.h"
#include "platform/base/Ref.h"

namespace engine {

class Touch : public Ref {
public:
    static Touch* create(int id);

    int getId() const { return id; }

    Point getLocation() const { return location; }
    Point getPreviousLocation() const { return previousLocation; }
    Point getStartLocation() const { return startLocation; }
    Point getDelta() const { return location - previousLocation; }

    Point getLocationInView() const { return locationInView; }
    Point getPreviousLocationInView() const { return previousLocationInView; }
    Point getStartLocationInView() const { return startLocationInView; }

    // A new touch: the start, previous and current locations are all this one.
    void begin(const Point& inView, const Point& inWorld);
    // The touch moved: the current location becomes the previous one.
    void moveTo(const Point& inView, const Point& inWorld);

private:
    explicit Touch(int id_) : id(id_) {}

    int id;
    Point location, previousLocation, startLocation;
    Point locationInView, previousLocationInView, startLocationInView;
};

}  // namespace engine
