#include "player/WindowMode.h"

#include "model/KZModelGeneralSettings.h"
#include "platform/os/WindowSystem.h"
#include "platform/window/GLView.h"
#include "progress/SettingsController.h"
#include "ui/KZPPlatformServices.h"

namespace {

bool currentFullscreen = false;

engine::GLView* view() { return engine::GLView::sharedOpenGLView(); }

// The general settings' design size with the view's current policy, which
// keeps a portrait game portrait after any change of the frame.
void resetDesignResolution() {
    const KZModelGeneralSettings* settings = KZModelGeneralSettings::sharedGeneralSettings();
    if (!settings) return;
    const engine::Size design = settings->getDesignSize();
    view()->setDesignResolutionSize(design.width, design.height, view()->getResolutionPolicy());
}

void resize() {
    const engine::Rect client = engine::os::getClientRect(view()->getWindowHandle());
    view()->setFrameSize(client.size.width, client.size.height);
    view()->setFrameZoomFactor(1);
    resetDesignResolution();
}

}  // namespace

bool isCurrentFullscreen() { return currentFullscreen; }

void setWindowMode(bool fullscreen, bool initial) {
    if (!initial && fullscreen == currentFullscreen) return;
    currentFullscreen = fullscreen;
    engine::os::WindowHandle window = view()->getWindowHandle();
    engine::os::MonitorInfo info;
    if (!engine::os::getMonitorInfo(window, info)) return;
    const engine::Rect& monitor = info.monitor;
    const int w = static_cast<int>(monitor.size.width), h = static_cast<int>(monitor.size.height);
    engine::Size frame;
    if (fullscreen) {
        engine::os::setWindowStyle(window, engine::os::WindowStyle::fullscreen);
        engine::os::setWindowPlacement(window, monitor, true);
        frame = engine::Size(static_cast<float>(w), static_cast<float>(h));
    } else {
        engine::os::setWindowStyle(window, engine::os::WindowStyle::windowed);
        const int fw = static_cast<int>(w * 0.6), fh = static_cast<int>(h * 0.6);
        const int x = static_cast<int>(monitor.origin.x) + w / 2 - fw / 2;
        const int y = static_cast<int>(monitor.origin.y) + h / 2 - fh / 2;
        frame = engine::Size(static_cast<float>(fw), static_cast<float>(fh));
        engine::os::setWindowPlacement(window, engine::Rect(static_cast<float>(x), static_cast<float>(y), frame.width,
                                                             frame.height),
                                       true);
    }
    view()->setFrameSize(frame.width, frame.height);
    view()->setFrameZoomFactor(1);
    if (!initial) resetDesignResolution();
}

void windowEventHook(const engine::WindowEvent& event, bool& handled) {
    using Type = engine::WindowEvent::Type;
    if (event.type == Type::user && event.code == KZPPlatformServices::kWindowModeEvent) {
        KZPSettingsController::sharedSettingsController()->save();
        setWindowMode(event.data != 0, false);
    } else if (event.type == Type::resized) {
        resize();
        handled = true;
    }
}
