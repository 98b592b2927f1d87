/*
 * Rewrites the X event mask held by SDL's own connection, on the display and window id that SDL
 * reports.
 */
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "platform/os/KeyEvents.h"

namespace engine {
namespace os {

bool leaveKeyEventsToOtherClients(WindowHandle window) {
    if (!window) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    const Window handle = info.info.x11.window;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, handle, &attributes)) return false;
    // XSelectInput replaces this client's whole mask, so the current one is read first and loses
    // just the key bits.
    XSelectInput(display, handle, attributes.your_event_mask & ~(KeyPressMask | KeyReleaseMask));
    XFlush(display);
    return true;
}

}  // namespace os
}  // namespace engine
