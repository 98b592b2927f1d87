#pragma once
// The window and its GL surface, and the mapping from the window's frame
// (pixels) to the design space that the game is laid out in (points).
//
// The shared view starts without a window: until openWindow succeeds (it
// fails without a display) the view is headless. A headless view keeps
// every size and policy, takes posted user events and reports no GL, so
// that the director runs and nothing is drawn.
//
// Events reach the event hook first; an event the hook marks handled gets
// none of the view's own handling (resizing the frame, ending on close,
// feeding the mouse as a touch, the back key).
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/base/Geometry.h"

struct SDL_Window;

namespace engine {

class MouseTouches;

// The numbers are the policies' codes in data.
enum class ResolutionPolicy {
    exactFit = 0,     // fills the frame, stretched unevenly
    noBorder = 1,     // fills the frame, evenly scaled, cropped
    showAll = 2,      // all of the design, evenly scaled, with bars
    fixedHeight = 3,  // the design height fills the frame, the width follows
    fixedWidth = 4,   // the design width fills the frame, the height follows
};

struct WindowEvent {
    enum class Type {
        closeRequested,
        resized,    // width, height: the new frame size in pixels
        moved,      // x, y
        minimized,
        maximized,
        restored,
        focusGained,
        focusLost,
        mouseDown,  // x, y in frame pixels (y down), button 1 left, 2 middle, 3 right
        mouseUp,
        mouseMoved,
        keyDown,    // key: the key's scan code (USB usage id), name: its name
        keyUp,
        user,       // code and data as posted
    };
    Type type = Type::user;
    int width = 0, height = 0;
    int x = 0, y = 0;
    int button = 0;
    int key = 0;
    std::string name;
    int code = 0;
    intptr_t data = 0;
};

// Sets `handled` to stop the view's own handling of the event.
using WindowEventHook = std::function<void(const WindowEvent& event, bool& handled)>;

class GLView {
public:
    static GLView* sharedOpenGLView();

    GLView();
    ~GLView();
    GLView(const GLView&) = delete;
    GLView& operator=(const GLView&) = delete;

    // Opens the window at the frame size given, with a GL context. False
    // without a display: the view stays headless.
    bool openWindow(const std::string& title, int width, int height);
    // Closes the window (a headless view again).
    void closeWindow();
    bool hasWindow() const { return window != nullptr; }
    // True while GL calls may be made (a window with its context).
    bool hasGL() const { return glContext != nullptr; }

    void setViewName(const std::string& name);
    const std::string& getViewName() const { return viewName; }

    // The window's drawable size is the frame size times the zoom factor.
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frameSize; }
    void setFrameZoomFactor(float zoom);
    float getFrameZoomFactor() const { return frameZoom; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // After the policy: fixed width and height change one design dimension.
    Size getDesignResolutionSize() const { return designSize; }
    ResolutionPolicy getResolutionPolicy() const { return policy; }
    // Points to frame pixels.
    float getScaleX() const { return scaleX; }
    float getScaleY() const { return scaleY; }
    // The design area in frame pixels (beyond the frame where cropped).
    Rect getViewPortRect() const { return viewPort; }
    // The part of the design space that the frame shows.
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;
    // A point of the frame (pixels, y down) in design space (points, y up).
    Point frameToDesign(const Point& framePoint) const;

    SDL_Window* getWindowHandle() const { return window; }
    // The X11 window id (0 when headless).
    unsigned long getX11WindowId() const;

    void setEventHook(WindowEventHook hook) { eventHook = std::move(hook); }
    // Queues a user event for the next pollEvents; any thread may post.
    void postUserEvent(int code, intptr_t data = 0);
    // Takes every waiting event through the hook and the view's handling.
    void pollEvents();
    // Runs one event as if it had come from the window (tests, glue).
    void handleEvent(const WindowEvent& event);

    // Set by a close request (window or posted); the director then ends.
    bool isCloseRequested() const { return closeRequested; }
    void requestClose() { closeRequested = true; }
    void clearCloseRequest() { closeRequested = false; }

    // Called back when the window is minimised and restored.
    void setLifecycleHandlers(std::function<void()> onBackground, std::function<void()> onForeground);

    // Frame drawing: viewport and clear; the buffers shown. No-ops headless.
    void beginFrame();
    void swapBuffers();

private:
    void updateDesignMapping();
    void defaultHandling(const WindowEvent& event);
    void pollWindowEvents();

    SDL_Window* window = nullptr;
    void* glContext = nullptr;
    bool videoStarted = false;
    std::string viewName;

    Size frameSize;
    float frameZoom = 1;
    Size requestedDesign;
    Size designSize;
    ResolutionPolicy policy = ResolutionPolicy::exactFit;
    bool designSet = false;
    float scaleX = 1, scaleY = 1;
    Rect viewPort;

    WindowEventHook eventHook;
    std::mutex postedMutex;
    std::deque<WindowEvent> posted;
    bool closeRequested = false;
    bool minimized = false;
    std::function<void()> backgroundHandler, foregroundHandler;
    std::unique_ptr<MouseTouches> mouse;
};

}  // namespace engine
