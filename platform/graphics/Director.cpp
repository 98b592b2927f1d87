/*
 * Paces the frames and owns the change from one scene to the next. runningScene and nextScene each
 * hold one reference: a request parks its scene in nextScene, and the next frame moves that
 * reference over to runningScene. Control runs from the loop into mainLoop and on to drawScene,
 * and each of them also works without a view.
 */
#include "platform/graphics/Director.h"

#include <chrono>
#include <thread>

#include "platform/base/Ref.h"
#include "platform/base/Scheduler.h"
#include "platform/graphics/ActionManager.h"
#include "platform/graphics/MatrixStack.h"
#include "platform/graphics/Scene.h"
#include "platform/graphics/opengl/GLState.h"
#include "platform/window/GLView.h"

namespace engine {

Director* Director::sharedDirector() {
    static Director director;
    return &director;
}

// The action manager registers itself with the shared scheduler, so mainLoop advances actions
// through the scheduler and does not call them itself.
Director::Director() : scheduler(Scheduler::sharedScheduler()), actionManager(ActionManager::sharedManager()) {}

void Director::setOpenGLView(GLView* value) { view = value; }

Size Director::getWinSize() const { return view ? view->getDesignResolutionSize() : Size(); }

Size Director::getVisibleSize() const { return view ? view->getVisibleSize() : Size(); }

Point Director::getVisibleOrigin() const { return view ? view->getVisibleOrigin() : Point(); }

void Director::runWithScene(Scene* scene) {
    replaceScene(scene);
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    assignRetained(nextScene, scene);
}

void Director::end() { endRequested = true; }

void Director::setNextScene() {
    // nextScene is cleared before any scene callback runs, so a replaceScene made from onExit or
    // onEnter is kept for the following frame.
    Scene* incoming = nextScene;
    nextScene = nullptr;
    // The scene already runs and holds its own reference, so the extra one is given back and
    // neither onExit nor onEnter is called.
    if (incoming == runningScene) {
        incoming->release();
        return;
    }
    if (runningScene) {
        runningScene->onExit();
        runningScene->cleanup();
        runningScene->release();
    }
    runningScene = incoming;  // takes the reference nextScene held
    runningScene->onEnter();
}

void Director::purgeScenes() {
    safeRelease(nextScene);
    nextScene = nullptr;
    if (runningScene) {
        Scene* leaving = runningScene;
        // Cleared before the callbacks, so getRunningScene already returns null while the scene
        // exits.
        runningScene = nullptr;
        leaving->onExit();
        leaving->cleanup();
        leaving->release();
    }
    AutoreleasePool::sharedPool().drain();
}

void Director::setAnimationInterval(double seconds) {
    // Zero and negative intervals are ignored and the earlier one stays.
    if (seconds > 0) animationInterval = seconds;
}

void Director::stopAnimation() { animating = false; }

void Director::startAnimation() {
    animating = true;
    // Keeps the time spent stopped out of the next dt: after a five-second stop, the first frame
    // gets 0, not 5.
    restartClock = true;
}

int Director::addFrameHook(FrameHook hook) {
    return static_cast<int>(hooks.add(std::move(hook)));
}

void Director::removeFrameHook(int id) {
    if (id > 0) hooks.remove(static_cast<CallbackList<FrameHook>::Handle>(id));
}

void Director::mainLoop(float dt) {
    deltaTime = dt;
    if (nextScene) setNextScene();
    hooks.dispatch([dt](const FrameHook& hook) { hook(dt); });
    scheduler->update(dt);
    drawScene();
    if (view) view->swapBuffers();
    // Drained after drawing, so objects autoreleased during the frame last until it has been
    // shown.
    AutoreleasePool::sharedPool().drain();
    ++totalFrames;
}

void Director::drawScene() {
    MatrixStack& stack = MatrixStack::sharedStack();
    stack.reset();
    const Size design = getWinSize();
    // Without a view the size is zero, which would make the orthographic projection divide by
    // zero. The mode returns to modelView so that the scene's transforms land there.
    if (design.width > 0 && design.height > 0) {
        stack.setMode(MatrixMode::projection);
        stack.load(Matrix4::orthographic(0, design.width, 0, design.height, -1024, 1024));
        stack.setMode(MatrixMode::modelView);
    }
    gl::resetDrawCount();
    if (view) view->beginFrame();
    gl::invalidateStateCache();
    if (runningScene) runningScene->visit();
    gl::flushPending();
}

int Director::run() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    Clock::time_point nextFrame = last;
    while (!endRequested) {
        if (view) {
            view->pollEvents();
            if (view->isCloseRequested()) break;
        }
        const auto interval = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(animationInterval));
        Clock::time_point now = Clock::now();
        if (animating) {
            if (restartClock) {
                last = now;
                nextFrame = now;
                restartClock = false;
            }
            if (now >= nextFrame) {
                const float dt = std::chrono::duration<float>(now - last).count();
                last = now;
                // Late frames do not queue up: after a long frame the next
                // one is due an interval later.
                nextFrame += interval;
                // With a 16 ms interval, a frame due at 100 but run at 105 leaves the next due at
                // 116, keeping the rhythm. Run at 150 instead, 116 has passed, so the next is due
                // at 166.
                if (nextFrame < now) nextFrame = now + interval;
                mainLoop(dt);
                continue;
            }
        } else {
            // Moves the wake-up time along while stopped; a time in the past would make the sleep
            // return at once and the loop spin.
            nextFrame = now + interval;
        }
        std::this_thread::sleep_until(nextFrame);
    }
    // Reset so that run can be called again.
    endRequested = false;
    purgeScenes();
    return 0;
}

}  // namespace engine
