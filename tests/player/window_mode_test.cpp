// The window mode on a real window under the test's X server (1280 x 1024).
#include <gtest/gtest.h>

#include <functional>

#include "model/KZModelGeneralSettings.h"
#include "platform/base/Log.h"
#include "platform/os/WindowSystem.h"
#include "player/WindowMode.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/UiFixture.h"
#include "ui/KZPPlatformServices.h"

namespace {

// The view is the process-wide shared one and outlives each test, so whatever a test does to it
// has to be undone in TearDown.
class WindowModeTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Without a display neither the settings model nor the window is made, which is why each
        // test starts with REQUIRE_DISPLAY before it touches the view.
        if (!testsupport::haveDisplay()) return;
        // Portrait: the design the switches must keep.
        create<KZModelGeneralSettings>("KZModelGeneralSettings");
        ASSERT_TRUE(view->openWindow("mode", 300, 200));
        view->setEventHook(windowEventHook);
    }
    void TearDown() override {
        // The hook comes off before the window closes, so events of the closing no longer reach
        // windowEventHook.
        view->setEventHook(nullptr);
        view->closeWindow();
        UiFixture::TearDown();
    }
    engine::Rect placement() const { return engine::os::getWindowPlacement(view->getWindowHandle()).rect; }
    // Takes the window's events until the condition holds.
    bool pumpUntil(const std::function<bool()>& condition) {
        return testsupport::waitUntil([&] {
            view->pollEvents();
            return condition();
        });
    }

    engine::GLView* view = engine::GLView::sharedOpenGLView();
};

}  // namespace

TEST_F(WindowModeTest, AWindowIsCentredAtSixTenthsOfTheDisplayAndFullscreenCoversIt) {
    REQUIRE_DISPLAY();
    // A design of 100 x 100, unlike the game's 640 x 1136, shows which of the calls below set the
    // design and which leave it alone.
    view->setDesignResolutionSize(100, 100, engine::ResolutionPolicy::showAll);
    setWindowMode(false, true);
    // 1280 x 0.6 = 768 and 1024 x 0.6 = 614.4, kept as 614. Centred, that leaves (1280 - 768) / 2
    // = 256 at the side and (1024 - 614) / 2 = 205 above.
    EXPECT_EQ(view->getFrameSize(), engine::Size(768, 614));
    EXPECT_EQ(placement(), engine::Rect(256, 205, 768, 614));
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(100, 100)) << "at start the application sets it";
    EXPECT_FALSE(isCurrentFullscreen());

    setWindowMode(false, false);
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(100, 100)) << "the mode applied already: nothing";

    setWindowMode(true, false);
    EXPECT_TRUE(isCurrentFullscreen());
    EXPECT_EQ(view->getFrameSize(), engine::Size(1280, 1024));
    EXPECT_EQ(placement(), engine::Rect(0, 0, 1280, 1024));
    EXPECT_EQ(engine::os::getWindowStyle(view->getWindowHandle()), engine::os::WindowStyle::fullscreen);
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(640, 1136)) << "the game's design again";
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::showAll) << "with the view's policy";
}

TEST_F(WindowModeTest, ThePostedSwitchSavesAndAResizeKeepsThePortraitDesign) {
    REQUIRE_DISPLAY();
    setWindowMode(false, true);
    // Set by hand, because setWindowMode with true as its second argument leaves the design as it
    // finds it.
    view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::showAll);
    engine::ScopedLogCapture log;
    // The switch is posted, so the mode changes only while events are taken: a check straight
    // after this call would be too early.
    KZPPlatformServices::sharedPlatformServices()->setFullscreen(true);
    EXPECT_TRUE(pumpUntil([] { return isCurrentFullscreen(); }));
    EXPECT_TRUE(log.contains("[KZPSettingsController] - save"));
    KZPPlatformServices::sharedPlatformServices()->setFullscreen(false);
    // Both are awaited, as the mode and the frame size need not change in the same round of
    // events.
    EXPECT_TRUE(pumpUntil([&] { return !isCurrentFullscreen() && view->getFrameSize() == engine::Size(768, 614); }));

    // This resize goes past setWindowMode and reaches the view as a window event.
    engine::os::setWindowPlacement(view->getWindowHandle(), engine::Rect(10, 10, 500, 400), true);
    EXPECT_TRUE(pumpUntil([&] { return view->getFrameSize() == engine::Size(500, 400); }));
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(640, 1136));
}
