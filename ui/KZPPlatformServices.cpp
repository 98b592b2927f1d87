/*
 * Passes exit and window-mode requests to the window and answers an alert with an immediate yes,
 * so an alert's callback has already run when showAlert() returns.
 */
#include "ui/KZPPlatformServices.h"

#include <cstdio>

#include "model/KZHelpers.h"
#include "platform/window/GLView.h"

KZPPlatformServices* KZPPlatformServices::sharedPlatformServices() {
    static KZPPlatformServices services;
    return &services;
}

void KZPPlatformServices::exitGame() {
    debugLog("Exit");
    std::fputs("Doing exit...", stdout);
    std::fflush(stdout);
    engine::GLView::sharedOpenGLView()->requestClose();
}

void KZPPlatformServices::setFullscreen(bool fullscreen) {
    engine::GLView::sharedOpenGLView()->postUserEvent(kWindowModeEvent, fullscreen ? 1 : 0);
}

void KZPPlatformServices::showAlert(const std::string& /*text*/, std::function<void(bool)> callback) {
    alertCallback = std::move(callback);
    if (!alertCallback) return;
    // Called through a copy, because a nested showAlert() assigns alertCallback and would destroy
    // the closure while it runs.
    const std::function<void(bool)> confirm = alertCallback;  // may store another
    confirm(true);
}

void KZPPlatformServices::openUrl(const std::string& /*address*/) {}

void KZPPlatformServices::openFacebookPage(const std::string& /*address*/, const std::string& /*pageId*/) {}

void KZPPlatformServices::showGameServices() {}
