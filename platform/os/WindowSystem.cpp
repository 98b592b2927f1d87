/*
 * Answers window, display and input queries straight from SDL and converts its integer rectangles
 * and points to the engine's float geometry. Nothing is cached here: each getter asks SDL again,
 * so a result is a snapshot that later window changes do not update. The setters pass their
 * request on to SDL, and setWindowStyle and getWindowStyle meet in the window's borderless flag,
 * which is where the style is kept.
 */
#include "platform/os/WindowSystem.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/base/Log.h"

namespace engine {
namespace os {
namespace {

Rect toRect(const SDL_Rect& r) {
    return Rect(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h));
}

}  // namespace

bool getMonitorInfo(WindowHandle window, MonitorInfo& info) {
    // Cleared before any check, so a false return leaves zeros rather than the caller's old
    // values.
    info = MonitorInfo();
    if (!window) return false;
    int display = SDL_GetWindowDisplayIndex(window);
    // A negative index is SDL's error result; the first display stands in for it.
    if (display < 0) display = 0;
    SDL_Rect bounds, usable;
    if (SDL_GetDisplayBounds(display, &bounds) != 0) return false;
    // Failing to get the usable area is not an error: the work area then equals the whole display.
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) usable = bounds;
    info.monitor = toRect(bounds);
    info.workArea = toRect(usable);
    return true;
}

void setWindowStyle(WindowHandle window, WindowStyle style) {
    if (!window) return;
    const bool windowed = style == WindowStyle::windowed;
    SDL_SetWindowBordered(window, windowed ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(window, windowed ? SDL_TRUE : SDL_FALSE);
}

WindowStyle getWindowStyle(WindowHandle window) {
    if (!window) return WindowStyle::windowed;
    // Only the border is looked at, so a borderless window of whatever size counts as fullscreen.
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS) ? WindowStyle::fullscreen : WindowStyle::windowed;
}

void setWindowPlacement(WindowHandle window, const Rect& rect, bool show) {
    if (!window) return;
    const Uint32 flags = SDL_GetWindowFlags(window);
    // Restored first, so that the size and position below apply to a normal window and not to a
    // maximised or minimised one.
    if (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) SDL_RestoreWindow(window);
    SDL_SetWindowSize(window, static_cast<int>(rect.size.width), static_cast<int>(rect.size.height));
    SDL_SetWindowPosition(window, static_cast<int>(rect.origin.x), static_cast<int>(rect.origin.y));
    if (show) SDL_ShowWindow(window);
}

WindowPlacement getWindowPlacement(WindowHandle window) {
    WindowPlacement placement;
    if (!window) return placement;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    placement.rect = toRect(SDL_Rect{x, y, w, h});
    const Uint32 flags = SDL_GetWindowFlags(window);
    placement.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    placement.minimized = (flags & SDL_WINDOW_MINIMIZED) != 0;
    placement.visible = (flags & SDL_WINDOW_SHOWN) != 0;
    return placement;
}

void restoreWindow(WindowHandle window) {
    if (!window) return;
    SDL_RestoreWindow(window);
    SDL_ShowWindow(window);
}

void maximizeWindow(WindowHandle window) {
    if (window) SDL_MaximizeWindow(window);
}

Rect getClientRect(WindowHandle window) {
    if (!window) return Rect();
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return Rect(0, 0, static_cast<float>(w), static_cast<float>(h));
}

bool setWindowIcon(WindowHandle window, const std::string& path) {
    if (!window) return false;
    SDL_Surface* icon = IMG_Load(path.c_str());
    if (!icon) {
        writeLogLine("[WindowSystem] cannot load the window icon " + path + ": " + IMG_GetError());
        return false;
    }
    SDL_SetWindowIcon(window, icon);
    // SDL keeps its own copy of the icon's pixels, so the surface can be freed at once.
    SDL_FreeSurface(icon);
    return true;
}

Point getCursorPosition() {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return Point(static_cast<float>(x), static_cast<float>(y));
}

unsigned getModifierState() {
    const SDL_Keymod mods = SDL_GetModState();
    unsigned state = 0;
    // KMOD_SHIFT, KMOD_CTRL and KMOD_ALT each combine the left and right key, so either one sets
    // the flag.
    if (mods & KMOD_SHIFT) state |= modifierShift;
    if (mods & KMOD_CTRL) state |= modifierControl;
    if (mods & KMOD_ALT) state |= modifierAlt;
    return state;
}

}  // namespace os
}  // namespace engine
