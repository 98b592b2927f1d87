/*
 * Updates a touch's view and world locations together: after begin at world x 10 and moves to 14
 * and 19, getDelta gives 5 in x, the last step only, and the start is still 10.
 */
#include "platform/input/Touch.h"

namespace engine {

Touch* Touch::create(int id) { return autoreleased(new Touch(id)); }

void Touch::begin(const Point& inView, const Point& inWorld) {
    locationInView = previousLocationInView = startLocationInView = inView;
    location = previousLocation = startLocation = inWorld;
}

void Touch::moveTo(const Point& inView, const Point& inWorld) {
    previousLocationInView = locationInView;
    previousLocation = location;
    locationInView = inView;
    location = inWorld;
}

}  // namespace engine
