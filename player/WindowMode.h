#pragma once
// The window mode: fullscreen over the window's display, or a window of 0.6
// of the display's size in its middle; and the handling of the window's
// events that keeps the frame and the design resolution in step with it.
namespace engine {
struct WindowEvent;
}

// Does nothing when not initial and the mode is the one applied. The design
// resolution is set again only when not initial (at start the application
// sets it).
void setWindowMode(bool fullscreen, bool initial);
bool isCurrentFullscreen();

// The view's event hook: the posted window-mode switch saves the progress
// and applies the mode; a resize takes the window's new size as the frame.
void windowEventHook(const engine::WindowEvent& event, bool& handled);
