/*
 * Tests GLView mostly without a window, by setting a frame size and handing it made-up events. An
 * event first passes the hook, which may stop it; otherwise the view updates its own state, calls
 * the lifecycle handlers or forwards input to the shared touch and keypad dispatchers. Other tests
 * check how resolution policies map the design onto the frame, and the last one opens a real X11
 * window with GL.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/input/KeypadDispatcher.h"
#include "platform/input/TouchDispatcher.h"
#include "platform/os/WindowSystem.h"
#include "platform/window/GLView.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using Type = WindowEvent::Type;

namespace {

// Scales such as 1280 / 1136 have no exact float value, so sizes are compared with a tolerance;
// the text names the case that failed.
void expectNear(const Size& actual, const Size& expected, const std::string& what) {
    EXPECT_NEAR(actual.width, expected.width, 1e-3) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3) << what;
}

void expectNear(const Point& actual, const Point& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

WindowEvent event(Type type) {
    WindowEvent e;
    e.type = type;
    return e;
}

WindowEvent mouse(Type type, int x, int y) {
    WindowEvent e = event(type);
    e.x = x;
    e.y = y;
    e.button = 1;
    return e;
}

TEST(GLView, PoliciesMapTheDesignOntoTheFrame) {
    struct Case {
        const char* what;
        ResolutionPolicy policy;
        float scaleX, scaleY;
        Size design, visible;
        Point visibleOrigin;
        Rect viewPort;
    };
    // A 1280 x 960 frame (4:3) and a 1136 x 640 design (16:9).
    const float sw = 1280.0f / 1136, sh = 960.0f / 640;
    // The scales are sw = 1.127 and sh = 1.5. No border takes the larger: the design becomes 1704
    // px wide, 212 px are cut off on either side, and 853.3 design units stay visible from x =
    // 141.3. Show all takes the smaller: the design is 721 px high, with bars of about 119 px. The
    // fixed policies keep one design side and recompute the other, giving 853.3 x 640 and 1136 x
    // 852.
    const Case cases[] = {
        {"exact fit", ResolutionPolicy::exactFit, sw, sh, {1136, 640}, {1136, 640}, {0, 0}, {0, 0, 1280, 960}},
        {"no border", ResolutionPolicy::noBorder, sh, sh, {1136, 640}, {1280 / sh, 640}, {(1136 - 1280 / sh) / 2, 0},
         {(1280 - 1136 * sh) / 2, 0, 1136 * sh, 960}},
        {"show all", ResolutionPolicy::showAll, sw, sw, {1136, 640}, {1136, 640}, {0, 0},
         {0, (960 - 640 * sw) / 2, 1280, 640 * sw}},
        {"fixed height", ResolutionPolicy::fixedHeight, sh, sh, {1280 / sh, 640}, {1280 / sh, 640}, {0, 0},
         {0, 0, 1280, 960}},
        {"fixed width", ResolutionPolicy::fixedWidth, sw, sw, {1136, 960 / sw}, {1136, 960 / sw}, {0, 0},
         {0, 0, 1280, 960}},
    };
    for (const Case& c : cases) {
        // Each case needs a new view, because the fixed policies change the design size itself.
        GLView view;
        view.setFrameSize(1280, 960);
        view.setDesignResolutionSize(1136, 640, c.policy);
        EXPECT_NEAR(view.getScaleX(), c.scaleX, 1e-4) << c.what;
        EXPECT_NEAR(view.getScaleY(), c.scaleY, 1e-4) << c.what;
        expectNear(view.getDesignResolutionSize(), c.design, c.what);
        expectNear(view.getVisibleSize(), c.visible, c.what);
        expectNear(view.getVisibleOrigin(), c.visibleOrigin, c.what);
        expectNear(view.getViewPortRect().origin, c.viewPort.origin, c.what);
        expectNear(view.getViewPortRect().size, c.viewPort.size, c.what);
    }
}

TEST(GLView, FramePointsMapToDesignPointsThroughZoomAndBars) {
    GLView view;
    view.setFrameSize(200, 200);
    view.setFrameZoomFactor(2);  // a 400 x 400 window
    view.setDesignResolutionSize(100, 50, ResolutionPolicy::showAll);  // bars of 50 frame px above and below
    // Points are in zoomed window pixels with y down. The scale is 400 / 100 = 4, so the design is
    // 200 px high and lies between y = 100 and y = 300.
    expectNear(view.frameToDesign(Point(0, 300)), Point(0, 0), "lower left of the design");
    expectNear(view.frameToDesign(Point(400, 100)), Point(100, 50), "upper right");
    // Points in a bar are not clamped: (300 - 0) / 4 = 75 lies above the design's height of 50.
    expectNear(view.frameToDesign(Point(200, 0)), Point(50, 75), "in the top bar");
}

TEST(GLView, WithoutADesignTheFrameIsTheDesign) {
    GLView view;
    view.setFrameSize(300, 200);
    expectNear(view.getDesignResolutionSize(), Size(300, 200), "design");
    EXPECT_FALSE(view.hasGL());
    EXPECT_EQ(view.getX11WindowId(), 0u);
}

TEST(GLView, HookSeesEveryEventAndMayStopTheViewsOwnHandling) {
    GLView view;
    view.setFrameSize(100, 100);
    view.setDesignResolutionSize(100, 100, ResolutionPolicy::showAll);
    std::vector<Type> seen;
    bool swallow = true;
    // The hook captures swallow by reference, so changing the variable later switches the same
    // hook from stopping events to letting them through.
    view.setEventHook([&](const WindowEvent& e, bool& handled) {
        seen.push_back(e.type);
        handled = swallow;
    });
    WindowEvent resize = event(Type::resized);
    resize.width = 200;
    resize.height = 100;
    view.handleEvent(resize);
    view.handleEvent(event(Type::closeRequested));
    // Both events reached the hook, yet neither the frame size nor the close flag changed.
    EXPECT_EQ(view.getFrameSize(), Size(100, 100));
    EXPECT_FALSE(view.isCloseRequested());

    swallow = false;
    view.handleEvent(resize);
    EXPECT_EQ(view.getFrameSize(), Size(200, 100));
    // Show all takes the smaller of 200 / 100 and 100 / 100.
    EXPECT_FLOAT_EQ(view.getScaleX(), 1);  // the policy applied to the new frame
    view.handleEvent(event(Type::closeRequested));
    EXPECT_TRUE(view.isCloseRequested());
    // Two swallowed events and two that went through.
    EXPECT_EQ(seen.size(), 4u);
}

TEST(GLView, PostedUserEventsArriveInOrderOnTheNextPoll) {
    GLView view;
    std::vector<std::pair<int, intptr_t>> seen;
    view.setEventHook([&](const WindowEvent& e, bool&) {
        // Other event types are skipped, so only posted events count.
        if (e.type == Type::user) seen.emplace_back(e.code, e.data);
    });
    view.postUserEvent(1, 10);
    // Posts from a second thread; joining it before the poll makes the expected order certain.
    std::thread([&] { view.postUserEvent(2, 20); }).join();
    // Posting only queues: the hook does not run until the poll.
    EXPECT_TRUE(seen.empty());
    view.pollEvents();
    EXPECT_EQ(seen, (std::vector<std::pair<int, intptr_t>>{{1, 10}, {2, 20}}));
    // A second poll must not deliver the same events again.
    view.pollEvents();
    EXPECT_EQ(seen.size(), 2u);
}

struct TouchRecorder : TouchDelegate {
    // Returning true claims the touch; without that the later phases would not be delivered to
    // this delegate.
    bool ccTouchBegan(Touch* t) override {
        log.push_back("began " + std::to_string(int(t->getLocation().x)) + "," + std::to_string(int(t->getLocation().y)));
        return true;
    }
    void ccTouchMoved(Touch*) override { log.push_back("moved"); }
    void ccTouchEnded(Touch*) override { log.push_back("ended"); }
    void ccTouchCancelled(Touch*) override { log.push_back("cancelled"); }
    std::vector<std::string> log;
};

struct BackRecorder : KeypadDelegate {
    void keyBackClicked() override { ++backs; }
    int backs = 0;
};

TEST(GLView, MouseBecomesOneTouchAndEscapeTheBackKey) {
    GLView view;
    view.setFrameSize(200, 100);
    view.setDesignResolutionSize(100, 50, ResolutionPolicy::exactFit);
    TouchRecorder touches;
    BackRecorder keys;
    TouchDispatcher::sharedDispatcher()->addTargetedDelegate(&touches, 0, true);
    KeypadDispatcher::sharedDispatcher()->addDelegate(&keys);

    // The frame is twice the design in both directions, so x = 20 becomes 10 and y = 90 becomes
    // (100 - 90) / 2 = 5.
    view.handleEvent(mouse(Type::mouseDown, 20, 90));  // y down in the frame
    view.handleEvent(mouse(Type::mouseMoved, 30, 80));
    view.handleEvent(mouse(Type::mouseUp, 30, 80));
    view.handleEvent(mouse(Type::mouseDown, 20, 90));
    // The button is still down here, so losing the focus has to cancel the touch rather than end
    // it.
    view.handleEvent(event(Type::focusLost));
    WindowEvent escape = event(Type::keyDown);
    escape.key = 41;
    view.handleEvent(escape);
    escape.key = 40;  // Return
    view.handleEvent(escape);

    EXPECT_EQ(touches.log, (std::vector<std::string>{"began 10,5", "moved", "ended", "began 10,5", "cancelled"}));
    EXPECT_EQ(keys.backs, 1);
    // Both delegates live on the stack, so the shared dispatchers must let go of them before the
    // test returns.
    TouchDispatcher::sharedDispatcher()->removeDelegate(&touches);
    KeypadDispatcher::sharedDispatcher()->removeDelegate(&keys);
    AutoreleasePool::sharedPool().drain();
}

TEST(GLView, MinimiseAndRestoreCallTheLifecycleOncePerChange) {
    GLView view;
    std::vector<std::string> calls;
    view.setLifecycleHandlers([&] { calls.push_back("background"); }, [&] { calls.push_back("foreground"); });
    // A restore with no minimise before it calls nothing, and neither does the second minimise in
    // a row: the handlers run only when the state changes.
    view.handleEvent(event(Type::restored));
    view.handleEvent(event(Type::minimized));
    view.handleEvent(event(Type::minimized));
    view.handleEvent(event(Type::restored));
    EXPECT_EQ(calls, (std::vector<std::string>{"background", "foreground"}));
}

TEST(GLViewWindow, OpensAnX11WindowWithGL) {
    REQUIRE_DISPLAY();
    GLView view;
    ASSERT_TRUE(view.openWindow("view test", 320, 240));
    EXPECT_TRUE(view.hasGL());
    EXPECT_NE(view.getX11WindowId(), 0u);
    EXPECT_EQ(os::getClientRect(view.getWindowHandle()), Rect(0, 0, 320, 240));
    // Zooming resizes the real window: 320 x 240 at 0.5 is 160 x 120. The size is read back
    // without polling in between.
    view.setFrameZoomFactor(0.5f);
    EXPECT_EQ(os::getClientRect(view.getWindowHandle()), Rect(0, 0, 160, 120));
    view.setViewName("renamed");
    view.beginFrame();
    view.swapBuffers();
    view.pollEvents();
    view.closeWindow();
    // Closing the window gives up its GL context as well.
    EXPECT_FALSE(view.hasGL());
}

}  // namespace
