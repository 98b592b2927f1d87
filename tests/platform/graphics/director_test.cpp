/*
 * Steps the shared director frame by frame, or lets it run its own loop, with scenes that write
 * their callbacks into a string log, so that tests can compare the exact order of events. A scene
 * given to the director is only queued. The next mainLoop call enters it, then runs the frame
 * hooks, the scheduled updates and the drawing, and drains the autorelease pool last. The director
 * and the scheduler outlive each test, so TearDown has to take out whatever a test put into them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/Scheduler.h"
#include "platform/graphics/Director.h"
#include "platform/graphics/Layer.h"
#include "platform/graphics/Scene.h"
#include "platform/window/Application.h"
#include "platform/window/GLView.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// Enter, exit and cleanup are logged after the base class has done its part, and the destructor
// logs too, so the log shows lifetimes as well as order. The log is held by reference and must
// outlive the scene.
class ProbeScene : public Scene {
public:
    static ProbeScene* create(const std::string& name, Log& log) {
        auto* s = new ProbeScene(name, log);
        s->init();
        return autoreleased(s);
    }
    ~ProbeScene() override { log.push_back(name + ".gone"); }
    void onEnter() override {
        Scene::onEnter();
        log.push_back(name + ".enter");
    }
    void onExit() override {
        Scene::onExit();
        log.push_back(name + ".exit");
    }
    void cleanup() override {
        Scene::cleanup();
        log.push_back(name + ".cleanup");
    }
    void update(float) override {
        log.push_back(name + ".update");
        if (onUpdate) onUpdate();
    }
    void draw() override { log.push_back(name + ".draw"); }

    std::string name;
    Log& log;
    std::function<void()> onUpdate;

private:
    ProbeScene(std::string n, Log& l) : name(std::move(n)), log(l) {}
};

// A headless view with a design size, handed to the shared director.
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.setFrameSize(480, 320);
        view.setDesignResolutionSize(240, 160, ResolutionPolicy::showAll);
        director->setOpenGLView(&view);
    }
    void TearDown() override {
        // The scenes go while log, which their destructors write to, still exists. The hooks may
        // capture locals of a test body that has already returned, so they must be out before the
        // shared director runs another frame.
        director->purgeScenes();
        director->setOpenGLView(nullptr);
        director->startAnimation();
        for (int id : hooks) director->removeFrameHook(id);
        Scheduler::sharedScheduler()->unscheduleAll();
    }
    int addHook(Director::FrameHook hook) {
        hooks.push_back(director->addFrameHook(std::move(hook)));
        return hooks.back();
    }

    Director* director = Director::sharedDirector();
    GLView view;
    Log log;
    std::vector<int> hooks;
};

TEST_F(DirectorTest, WindowSizeIsTheViewsDesignSize) {
    EXPECT_EQ(director->getWinSize(), Size(240, 160));
    EXPECT_EQ(Layer::create()->getContentSize(), Size(240, 160));
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
}

TEST_F(DirectorTest, ReplacedSceneTakesOverAtTheStartOfTheNextFrame) {
    ProbeScene* a = ProbeScene::create("a", log);
    director->runWithScene(a);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    director->mainLoop(1 / 60.0f);
    EXPECT_EQ(log, (Log{"a.enter", "a.draw"}));

    a->scheduleUpdate();
    // Both scenes are only queued here. The second request displaces b while the autorelease pool
    // still holds it, so b.gone comes at the end of this frame, after a.draw.
    a->onUpdate = [&] {
        director->replaceScene(ProbeScene::create("b", log));
        director->replaceScene(ProbeScene::create("c", log));  // the last request wins
        EXPECT_EQ(director->getRunningScene(), a);
    };
    log.clear();
    director->mainLoop(1 / 60.0f);
    EXPECT_EQ(log, (Log{"a.update", "a.draw", "b.gone"}));  // b never ran

    log.clear();
    director->mainLoop(1 / 60.0f);
    // The old scene leaves completely, destructor included, before c enters. c logs no update
    // because only a called scheduleUpdate.
    EXPECT_EQ(log, (Log{"a.exit", "a.cleanup", "a.gone", "c.enter", "c.draw"}));
    ASSERT_NE(director->getRunningScene(), nullptr);
}

TEST_F(DirectorTest, FrameHooksRunBeforeTheSchedulerAndMayRemoveHooks) {
    ProbeScene* a = ProbeScene::create("a", log);
    a->scheduleUpdate();
    director->runWithScene(a);
    // Captured by reference: the first hook is added before the second has an id and reads this
    // only once a frame runs.
    int second = 0;
    addHook([&](float) {
        log.push_back("hook1");
        director->removeFrameHook(second);
    });
    second = addHook([&](float) { log.push_back("hook2"); });
    director->mainLoop(0.1f);
    EXPECT_EQ(log, (Log{"a.enter", "hook1", "a.update", "a.draw"}));
}

TEST_F(DirectorTest, AutoreleasePoolDrainsOncePerFrame) {
    director->runWithScene(ProbeScene::create("a", log));
    director->mainLoop(0.1f);
    ProbeScene* passing = nullptr;
    addHook([&](float) {
        // Nothing retains this scene, so it lives only until the pool drains at the end of the
        // frame.
        if (!passing) passing = ProbeScene::create("temp", log);
    });
    log.clear();
    director->mainLoop(0.1f);
    EXPECT_EQ(log, (Log{"a.draw", "temp.gone"}));
}

TEST_F(DirectorTest, LoopRunsUntilCloseAndTakesEventsWhileStopped) {
    director->runWithScene(ProbeScene::create("a", log));
    view.setEventHook([&](const WindowEvent& e, bool&) {
        if (e.type == WindowEvent::Type::user) director->startAnimation();
    });
    const unsigned start = director->getTotalFrames();
    addHook([&](float dt) {
        EXPECT_GE(dt, 0.0f);
        EXPECT_LT(dt, 1.0f);
        const unsigned frame = director->getTotalFrames() - start;
        if (frame == 2) {
            // The event posted right after the stop can restart the loop only if events are still
            // taken while no frames run. Otherwise frame 5 would not come and run() would not
            // return.
            director->stopAnimation();
            view.postUserEvent(1);  // starts it again
        }
        if (frame == 5) view.postUserEvent(0), view.requestClose();
    });
    EXPECT_EQ(director->run(), 0);
    EXPECT_GE(director->getTotalFrames() - start, 6u);
    EXPECT_EQ(director->getRunningScene(), nullptr);  // exited at the end
    EXPECT_EQ(log.back(), "a.gone");
    view.clearCloseRequest();
}

class TestApplication : public Application {
public:
    bool applicationDidFinishLaunching() override {
        // The end is requested before the loop starts, so run() returns 0 without waiting for a
        // close request.
        Director::sharedDirector()->end();
        launched = true;
        return true;
    }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    bool launched = false;
    int background = 0, foreground = 0;
};

TEST_F(DirectorTest, ApplicationLaunchesThenRunsTheLoop) {
    TestApplication app;
    EXPECT_EQ(Application::sharedApplication(), &app);
    EXPECT_EQ(app.run(), 0);
    EXPECT_TRUE(app.launched);
}

}  // namespace
