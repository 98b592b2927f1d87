/*
 * Ties the application object to the shared view and director: run() installs the lifecycle
 * handlers, launches, loops and removes the handlers again.
 */
#include "platform/window/Application.h"

#include "platform/graphics/Director.h"
#include "platform/window/GLView.h"

namespace engine {

namespace {
Application* current = nullptr;
}

Application* Application::sharedApplication() { return current; }

Application::Application() { current = this; }

Application::~Application() {
    if (current == this) current = nullptr;
}

int Application::run() {
    GLView* view = GLView::sharedOpenGLView();
    view->setLifecycleHandlers([this] { applicationDidEnterBackground(); },
                               [this] { applicationWillEnterForeground(); });
    Director* director = Director::sharedDirector();
    if (!director->getOpenGLView()) director->setOpenGLView(view);
    const int result = applicationDidFinishLaunching() ? director->run() : 1;
    // The handlers capture this, and the view is a static that may outlive it.
    view->setLifecycleHandlers(nullptr, nullptr);
    return result;
}

}  // namespace engine
