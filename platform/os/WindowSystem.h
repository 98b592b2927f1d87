#pragma once
// What the desktop tells about and does to the player's window: the display
// it is on, its style and placement, its client area and icon, the cursor
// and the modifier keys. Coordinates are the desktop's, in pixels, y down.
// Every call accepts a null window and then does nothing (or reports zeros).
#include <string>

#include "platform/base/Geometry.h"

struct SDL_Window;

namespace engine {
namespace os {

using WindowHandle = SDL_Window*;

struct MonitorInfo {
    Rect monitor;   // the whole display
    Rect workArea;  // the display less the desktop's panels
};

// The display that holds the window (the nearest one when it straddles).
bool getMonitorInfo(WindowHandle window, MonitorInfo& info);

enum class WindowStyle {
    windowed,   // title bar and frame, resizable
    fullscreen  // no frame; the caller places it over the whole display
};
void setWindowStyle(WindowHandle window, WindowStyle style);
WindowStyle getWindowStyle(WindowHandle window);

struct WindowPlacement {
    Rect rect;  // client area in desktop coordinates
    bool maximized = false;
    bool minimized = false;
    bool visible = false;
};
// Moves and resizes the client area; `show` also makes the window visible.
void setWindowPlacement(WindowHandle window, const Rect& rect, bool show);
WindowPlacement getWindowPlacement(WindowHandle window);

// Shows the window normally (neither minimised nor maximised), or maximised.
void restoreWindow(WindowHandle window);
void maximizeWindow(WindowHandle window);

// The drawable area: origin (0, 0), the window's inner size.
Rect getClientRect(WindowHandle window);

// Loads an image file (ICO, PNG, ...) and makes it the window's icon.
bool setWindowIcon(WindowHandle window, const std::string& path);

// The mouse pointer in desktop coordinates.
Point getCursorPosition();

enum Modifier : unsigned { modifierShift = 1, modifierControl = 2, modifierAlt = 4 };
// The modifier keys held now, as Modifier flags.
unsigned getModifierState();

}  // namespace os
}  // namespace engine
