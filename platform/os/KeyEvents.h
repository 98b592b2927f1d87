#pragma once
// Keyboard input that another X client reads from our window. The input
// library opens its own display connection and selects key events on the
// window; while SDL's connection selected them as well, that other
// connection saw the releases but not the presses. Leaving the key events to
// it makes the keyboard that library's alone (SDL then sees no keys).
#include "platform/os/WindowSystem.h"

namespace engine {
namespace os {

// Drops key presses and releases from the event mask of our own connection
// on the window. False without a window or off X11.
bool leaveKeyEventsToOtherClients(WindowHandle window);

}  // namespace os
}  // namespace engine
