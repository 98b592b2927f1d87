#pragma once
// The mouse as one touch: pressing the left button begins touch 0, moving
// with it held moves the touch, releasing ends it. The window feeds it with
// the pointer in view coordinates and the same point in world coordinates.
#include "platform/base/Geometry.h"

namespace engine {

class Touch;
class TouchDispatcher;

class MouseTouches {
public:
    explicit MouseTouches(TouchDispatcher* dispatcher);
    ~MouseTouches();
    MouseTouches(const MouseTouches&) = delete;
    MouseTouches& operator=(const MouseTouches&) = delete;

    void buttonDown(const Point& inView, const Point& inWorld);
    void moved(const Point& inView, const Point& inWorld);
    void buttonUp(const Point& inView, const Point& inWorld);
    // The window lost the mouse (focus lost, closed) while the button was down.
    void cancel();
    bool isDown() const { return touch != nullptr; }

private:
    TouchDispatcher* dispatcher;
    Touch* touch = nullptr;  // retained while the button is down
};

}  // namespace engine
