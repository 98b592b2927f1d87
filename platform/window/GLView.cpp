/*
 * Keeps the view's sizes, the frame-to-design mapping and the handling of events, none of which
 * needs a window. Changes to the frame size, zoom or design resolution end in updateDesignMapping,
 * which derives the scales and the viewport that the coordinate conversions read. Window events
 * and posted user events both pass through handleEvent, first to the hook and then, if not
 * handled, to defaultHandling. Only the posted queue is guarded by a mutex; the rest of the state
 * has no lock.
 */
#include "platform/window/GLView.h"

#include <algorithm>

#include "platform/input/KeypadDispatcher.h"
#include "platform/input/MouseTouches.h"
#include "platform/input/TouchDispatcher.h"

namespace engine {

namespace {
constexpr int escapeScanCode = 41;  // USB usage id of Escape
}

GLView* GLView::sharedOpenGLView() {
    static GLView view;
    return &view;
}

GLView::GLView() : mouse(std::make_unique<MouseTouches>(TouchDispatcher::sharedDispatcher())) {}

GLView::~GLView() { closeWindow(); }

void GLView::setFrameZoomFactor(float zoom) {
    // Written as a negation so that NaN is refused along with zero and negative factors.
    if (!(zoom > 0)) return;
    frameZoom = zoom;
    setFrameSize(frameSize.width, frameSize.height);
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy newPolicy) {
    requestedDesign = Size(width, height);
    policy = newPolicy;
    designSet = true;
    updateDesignMapping();
}

// With a 1280x720 frame and a 960x640 design the raw scales are 1.333 and 1.125. showAll takes
// 1.125, giving a 1080x720 viewport at x 100; noBorder takes 1.333, giving 1280x853.3 at y -66.7;
// fixedHeight keeps 1.125 and widens the design to 1137.8. If any dimension is not positive the
// scales stay 1, so later divisions by them are valid.
void GLView::updateDesignMapping() {
    const float fw = frameSize.width, fh = frameSize.height;
    float dw = designSet ? requestedDesign.width : fw;
    float dh = designSet ? requestedDesign.height : fh;
    scaleX = scaleY = 1;
    if (dw > 0 && dh > 0 && fw > 0 && fh > 0) {
        scaleX = fw / dw;
        scaleY = fh / dh;
        switch (policy) {
        case ResolutionPolicy::exactFit:
            break;
        case ResolutionPolicy::noBorder:
            scaleX = scaleY = std::max(scaleX, scaleY);
            break;
        case ResolutionPolicy::showAll:
            scaleX = scaleY = std::min(scaleX, scaleY);
            break;
        case ResolutionPolicy::fixedHeight:
            scaleX = scaleY;
            dw = fw / scaleX;
            break;
        case ResolutionPolicy::fixedWidth:
            scaleY = scaleX;
            dh = fh / scaleY;
            break;
        }
    }
    designSize = Size(dw, dh);
    const float vw = dw * scaleX, vh = dh * scaleY;
    viewPort = Rect((fw - vw) / 2, (fh - vh) / 2, vw, vh);
}

Size GLView::getVisibleSize() const {
    // Only noBorder crops. In the 1280x720 example above it shows 960x540 of the 960x640 design,
    // with the visible origin at (0, 50).
    if (policy != ResolutionPolicy::noBorder || !designSet) return designSize;
    return Size(frameSize.width / scaleX, frameSize.height / scaleY);
}

Point GLView::getVisibleOrigin() const {
    const Size visible = getVisibleSize();
    return Point((designSize.width - visible.width) / 2, (designSize.height - visible.height) / 2);
}

// Undoes the zoom, flips y against the frame height, then removes the viewport's offset and scale.
// With showAll in the same example and zoom 1, pixel (100, 720) is design point (0, 0).
Point GLView::frameToDesign(const Point& p) const {
    const float x = p.x / frameZoom;
    const float y = frameSize.height - p.y / frameZoom;
    return Point((x - viewPort.origin.x) / scaleX, (y - viewPort.origin.y) / scaleY);
}

void GLView::postUserEvent(int code, intptr_t data) {
    WindowEvent event;
    event.type = WindowEvent::Type::user;
    event.code = code;
    event.data = data;
    std::lock_guard<std::mutex> lock(postedMutex);
    posted.push_back(event);
}

void GLView::pollEvents() {
    pollWindowEvents();
    std::deque<WindowEvent> batch;
    {
        std::lock_guard<std::mutex> lock(postedMutex);
        // Swapping the queue out lets handlers run without the lock, so a handler may post; its
        // event waits for the next poll.
        batch.swap(posted);
    }
    for (const WindowEvent& event : batch) handleEvent(event);
}

void GLView::handleEvent(const WindowEvent& event) {
    bool handled = false;
    if (eventHook) {
        WindowEventHook hook = eventHook;  // may replace itself
        hook(event, handled);
    }
    if (!handled) defaultHandling(event);
}

void GLView::setLifecycleHandlers(std::function<void()> onBackground, std::function<void()> onForeground) {
    backgroundHandler = std::move(onBackground);
    foregroundHandler = std::move(onForeground);
}

void GLView::defaultHandling(const WindowEvent& event) {
    using Type = WindowEvent::Type;
    const Point framePoint(static_cast<float>(event.x), static_cast<float>(event.y));
    switch (event.type) {
    case Type::closeRequested:
        closeRequested = true;
        break;
    case Type::resized:
        // The event carries window pixels, while frameSize is kept without the zoom.
        frameSize = Size(event.width / frameZoom, event.height / frameZoom);
        updateDesignMapping();
        break;
    case Type::minimized:
        if (!minimized && backgroundHandler) backgroundHandler();
        minimized = true;
        break;
    case Type::restored:
    case Type::maximized:
        // The flag pairs the callbacks: a restore from the maximised state does not count as a
        // return to the foreground, while going from minimised straight to maximised does.
        if (minimized && foregroundHandler) foregroundHandler();
        minimized = false;
        break;
    case Type::focusLost:
        mouse->cancel();
        break;
    case Type::mouseDown:
        if (event.button == 1) mouse->buttonDown(framePoint, frameToDesign(framePoint));
        break;
    case Type::mouseMoved:
        mouse->moved(framePoint, frameToDesign(framePoint));
        break;
    case Type::mouseUp:
        if (event.button == 1) mouse->buttonUp(framePoint, frameToDesign(framePoint));
        break;
    case Type::keyDown:
        if (event.key == escapeScanCode) KeypadDispatcher::sharedDispatcher()->dispatchBackClicked();
        break;
    default:
        break;
    }
}

}  // namespace engine
