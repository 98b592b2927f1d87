// The input side of layers: touch and keypad registration.
#include "platform/graphics/Layer.h"

namespace engine {

// The one-by-one mode registers a targeted, swallowing delegate, so a touch the layer claims does
// not reach later delegates. Any other mode value registers a standard one.
void Layer::registerWithTouchDispatcher() {
    TouchDispatcher* dispatcher = TouchDispatcher::sharedDispatcher();
    if (touchMode == touchesOneByOne) dispatcher->addTargetedDelegate(this, touchPriority, true);
    else dispatcher->addStandardDelegate(this, touchPriority);
}

// The dispatcher ignores a delegate it already has, so a new mode or priority takes effect only by
// removing the layer and adding it again. This also puts it after delegates of equal priority.
void Layer::reregisterTouches() {
    if (!touchEnabled || !isRunning()) return;
    TouchDispatcher::sharedDispatcher()->removeDelegate(this);
    registerWithTouchDispatcher();
}

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled) return;
    touchEnabled = enabled;
    // Off the running scene only the flag changes, and onEnter registers later.
    if (!isRunning()) return;
    if (enabled) registerWithTouchDispatcher();
    else TouchDispatcher::sharedDispatcher()->removeDelegate(this);
}

void Layer::setTouchMode(int mode) {
    if (mode == touchMode) return;
    touchMode = mode;
    reregisterTouches();
}

void Layer::setTouchPriority(int priority) {
    if (priority == touchPriority) return;
    touchPriority = priority;
    reregisterTouches();
}

void Layer::setKeypadEnabled(bool enabled) {
    if (enabled == keypadEnabled) return;
    keypadEnabled = enabled;
    if (!isRunning()) return;
    if (enabled) KeypadDispatcher::sharedDispatcher()->addDelegate(this);
    else KeypadDispatcher::sharedDispatcher()->removeDelegate(this);
}

void Layer::onEnter() {
    if (touchEnabled) registerWithTouchDispatcher();
    if (keypadEnabled) KeypadDispatcher::sharedDispatcher()->addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    // The dispatcher retains a registered engine object, so a layer left registered would be kept
    // alive and go on hearing touches.
    if (touchEnabled) TouchDispatcher::sharedDispatcher()->removeDelegate(this);
    if (keypadEnabled) KeypadDispatcher::sharedDispatcher()->removeDelegate(this);
    Node::onExit();
}

}  // namespace engine
