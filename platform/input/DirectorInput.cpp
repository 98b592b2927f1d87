// The director's access to the input dispatchers.
#include "platform/graphics/Director.h"
#include "platform/input/Accelerometer.h"
#include "platform/input/KeypadDispatcher.h"
#include "platform/input/TouchDispatcher.h"

namespace engine {

// These getters hand out the shared instances and keep nothing in the director, so a delegate
// registered through it is the same registration that sharedDispatcher's callers see.
TouchDispatcher* Director::getTouchDispatcher() const { return TouchDispatcher::sharedDispatcher(); }
KeypadDispatcher* Director::getKeypadDispatcher() const { return KeypadDispatcher::sharedDispatcher(); }
Accelerometer* Director::getAccelerometer() const { return Accelerometer::sharedAccelerometer(); }

}  // namespace engine
