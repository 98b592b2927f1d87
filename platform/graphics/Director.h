#pragma once
// The director: which scene runs, how time passes (the scheduler, the action
// manager, frame hooks) and the main loop.
//
// A frame: the scene asked for by runWithScene or replaceScene takes over
// (never in the middle of a frame); the frame hooks run; the scheduler
// advances; the running scene is visited and drawn (visit and draw run also
// without GL, only the GL calls are skipped); the autorelease pool drains.
//
// The loop (`run`) takes the window's events, runs a frame every animation
// interval while animation is on, and returns when the window is closed or
// `end` is called. Tests step frames themselves with `mainLoop(dt)`.
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/CallbackList.h"
#include "platform/base/Geometry.h"

namespace engine {

class Accelerometer;
class ActionManager;
class GLView;
class KeypadDispatcher;
class TouchDispatcher;
class Scene;
class Scheduler;

class Director {
public:
    using FrameHook = std::function<void(float dt)>;

    static Director* sharedDirector();

    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return view; }
    Scheduler* getScheduler() const { return scheduler; }
    ActionManager* getActionManager() const { return actionManager; }
    // Input dispatch: the shared dispatchers (platform/input/DirectorInput.cpp).
    TouchDispatcher* getTouchDispatcher() const;
    KeypadDispatcher* getKeypadDispatcher() const;
    Accelerometer* getAccelerometer() const;

    // The design size in points (layers and scenes take it); zero without
    // a view.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;

    // The scene takes over at the start of the next frame.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene; }
    // Ends the loop after the current frame; the running scene exits.
    void end();

    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval; }
    // While stopped the loop only takes events: no frames, no time passes.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating; }

    // Work that runs once at the start of every frame, before the scheduler
    // (input capture, audio callbacks). A hook may remove hooks, itself too.
    int addFrameHook(FrameHook hook);
    void removeFrameHook(int id);

    // One frame of dt seconds.
    void mainLoop(float dt);
    // Draws the running scene into the frame without showing it (the
    // frame's pixels can then be read).
    void drawScene();
    // Runs until the view asks to close or end() is called; returns 0.
    int run();

    unsigned getTotalFrames() const { return totalFrames; }
    float getDeltaTime() const { return deltaTime; }

    // Exits and releases the running and waiting scenes (the end of a run,
    // tests).
    void purgeScenes();

private:
    Director();
    void setNextScene();

    GLView* view = nullptr;
    Scheduler* scheduler;
    ActionManager* actionManager;
    Scene* runningScene = nullptr;
    Scene* nextScene = nullptr;
    double animationInterval = 1.0 / 60;
    bool animating = true;
    bool restartClock = true;
    bool endRequested = false;
    CallbackList<FrameHook> hooks;
    unsigned totalFrames = 0;
    float deltaTime = 0;
};

}  // namespace engine
