/*
 * Turns mouse events into the phases of a single touch and passes each to the dispatcher as a list
 * of one. The touch member is set from press to release and doubles as the button state.
 */
#include "platform/input/MouseTouches.h"

#include "platform/input/Touch.h"
#include "platform/input/TouchDispatcher.h"

namespace engine {

MouseTouches::MouseTouches(TouchDispatcher* d) : dispatcher(d) {}

MouseTouches::~MouseTouches() { safeRelease(touch); }

void MouseTouches::buttonDown(const Point& inView, const Point& inWorld) {
    if (touch) cancel();  // a press we never saw released
    touch = Touch::create(0);
    touch->retain();
    touch->begin(inView, inWorld);
    dispatcher->touches({touch}, TouchPhase::began);
}

void MouseTouches::moved(const Point& inView, const Point& inWorld) {
    if (!touch) return;
    touch->moveTo(inView, inWorld);
    dispatcher->touches({touch}, TouchPhase::moved);
}

void MouseTouches::buttonUp(const Point& inView, const Point& inWorld) {
    if (!touch) return;
    Touch* ending = touch;
    // Cleared before the dispatch, so a callback that leads back to cancel or buttonUp cannot end
    // this touch twice. The reference passes to the local pointer and is released last.
    touch = nullptr;
    // Moving only on a real change keeps the last delta when the button is released in place.
    if (ending->getLocationInView() != inView) ending->moveTo(inView, inWorld);
    dispatcher->touches({ending}, TouchPhase::ended);
    ending->release();
}

void MouseTouches::cancel() {
    if (!touch) return;
    Touch* ending = touch;
    touch = nullptr;
    dispatcher->touches({ending}, TouchPhase::cancelled);
    ending->release();
}

}  // namespace engine
