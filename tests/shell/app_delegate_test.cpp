/*
 * Runs the application delegate from launch to the first game screen, on hand-made settings or on
 * a copy of the sample game. Launching sets up the view and shows a launch screen; repeated
 * loading steps, called directly or driven by frames, then read the game data until the delegate
 * reports that it is done. What appears next depends on the start target in the data or on a
 * section id set in the meantime. The last test covers stopping and restarting the frames.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/KZModelGeneralSettings.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/base/UserDefaults.h"
#include "shell/KZPAppDelegate.h"
#include "tests/ui/UiFixture.h"

namespace fs = std::filesystem;

namespace {

class AppDelegateTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Points the store at a temporary folder, so that launching neither reads nor changes
        // progress saved elsewhere.
        engine::UserDefaults::sharedUserDefaults().setDataDirectory(userData.path());
    }
    void TearDown() override {
        engine::UserDefaults::sharedUserDefaults().setDataDirectory("");
        UiFixture::TearDown();
    }

    // The general settings as a settings file gives them.
    KZModelGeneralSettings* settings(const std::string& orientation, int adjustment) {
        auto* made = create<KZModelGeneralSettings>("KZModelGeneralSettings");
        // The text repeats the id the model already has, so reading it changes only the
        // orientation and the adjustment.
        made->initWithDictionary(testsupport::viewOfText(
            "<plist version=\"1.0\"><dict><key>id</key><string>" + std::to_string(made->getId()) +
            "</string><key>orientation</key><string>" + orientation + "</string><key>screenAdjustment</key><string>" +
            std::to_string(adjustment) + "</string></dict></plist>"));
        return made;
    }

    // A copy of the sample game as the resource root, read as the player
    // reads it at start.
    void useSampleGame() {
        // Working on a copy lets a test add or remove data files without touching the sample
        // itself.
        fs::copy(fs::path(TEST_SOURCE_DIR) / ".." / "sample", data.path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        controller->clean();
        // A failed assertion here returns from this helper only; the calling test goes on.
        ASSERT_EQ(controller->loadData("data/KZModelGeneralSettings.0.attributes.xml", 0), 0);
    }

    // Loading steps until the delegate says it is done (or too many ran).
    int loadAll() {
        int steps = 0;
        // The limit of 1000 steps turns a load that never finishes into a failed check instead of
        // a hang.
        while (!delegate.isLoadingDone() && steps < 1000) {
            delegate.loadGameData();
            ++steps;
        }
        return steps;
    }

    KZPAppDelegate delegate;
    testsupport::TempDir userData;
};

}  // namespace

TEST_F(AppDelegateTest, TheDesignResolutionFollowsOrientationAndScreenAdjustment) {
    // Orientation alone picks the size, and portrait swaps width and height. Adjustment picks the
    // policy: 0 is noBorder, 1 fixedHeight, 2 fixedWidth, and 7, which is none of these, ends as
    // showAll.
    const struct {
        const char* orientation;
        int adjustment;
        engine::Size design;
        engine::ResolutionPolicy policy;
    } cases[] = {
        {"KZPScreenOrientationLandscape", 0, {1136, 640}, engine::ResolutionPolicy::noBorder},
        {"KZPScreenOrientationLandscape", 1, {1136, 640}, engine::ResolutionPolicy::fixedHeight},
        {"KZPScreenOrientationLandscape", 2, {1136, 640}, engine::ResolutionPolicy::fixedWidth},
        {"KZPScreenOrientationPortrait", 0, {640, 1136}, engine::ResolutionPolicy::noBorder},
        {"KZPScreenOrientationPortrait", 7, {640, 1136}, engine::ResolutionPolicy::showAll},
    };
    engine::GLView* view = engine::GLView::sharedOpenGLView();
    for (const auto& c : cases) {
        // Removes the settings of the previous case, so that the launch finds only the ones made
        // next.
        controller->clean();
        settings(c.orientation, c.adjustment);
        view->setFrameSize(c.design.width, c.design.height);
        engine::ScopedLogCapture log;
        ASSERT_TRUE(delegate.applicationDidFinishLaunching());
        EXPECT_EQ(view->getDesignResolutionSize(), c.design) << c.orientation << " " << c.adjustment;
        EXPECT_EQ(view->getResolutionPolicy(), c.policy) << c.orientation << " " << c.adjustment;
        EXPECT_TRUE(log.contains("[KZPAppDelegate] game loading: start"));
        EXPECT_TRUE(log.contains("[KZPAppDelegate] loading time:"));
        // Drops the launch screen of this case before the next one launches.
        engine::Director::sharedDirector()->purgeScenes();
    }
}

TEST_F(AppDelegateTest, LoadingTheSampleGameEndsOnItsMainMenu) {
    useSampleGame();
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    runFrames(1);
    ASSERT_NE(dynamic_cast<KZPScreenUi*>(runningScreen()), nullptr);
    EXPECT_TRUE(dynamic_cast<KZPScreenUi*>(runningScreen())->isLaunchMode());
    navigator()->setSectionId(12345);  // names no section: ignored
    engine::ScopedLogCapture log;
    const int steps = loadAll();
    // The bounds show that loading is spread over several steps and ended by itself, not at the
    // limit in loadAll.
    EXPECT_GT(steps, 2);
    EXPECT_LT(steps, 1000);
    runFrames(1);
    EXPECT_EQ(runningScreen()->getModel()->getKey(), "Main Menu");
    EXPECT_TRUE(log.contains("End loading XML"));
    EXPECT_TRUE(log.contains("data/atlases/atlas_ID70.plist"));
    EXPECT_TRUE(log.contains("loading screens"));
    EXPECT_FALSE(log.contains("ERROR! Failed"));
}

TEST_F(AppDelegateTest, ASectionIdLeadsToTheSceneOfThatSection) {
    useSampleGame();
    // The section 90002 names 90001 as its parent screen, and that scene has the key Field. Both
    // files must be in place before the launch, which leads to their being read.
    data.write("data/KZModelScreenScene.0.attributes.xml",
               modelFile({record(90001, "KZModelScreenScene", "<key>key</key><string>Field</string>")}));
    data.write("data/KZModelLevelSection.0.attributes.xml",
               modelFile({record(90002, "KZModelLevelSection", "<key>parentScreenId</key><string>90001</string>")}));
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    runFrames(1);
    // Set while the launch screen is up and before loading ends, because the end of loading is
    // when the first scene is chosen.
    navigator()->setSectionId(90002);
    loadAll();
    ASSERT_TRUE(delegate.isLoadingDone());
    EXPECT_EQ(navigator()->getSceneName(), "Field");
}

TEST_F(AppDelegateTest, TheLaunchScreensFramesLoadTheGameThroughTheApplication) {
    useSampleGame();
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    // Only frames are run here, so loading advances only if the launch screen itself asks the
    // delegate for the steps.
    for (int frame = 0; frame < 5000 && !delegate.isLoadingDone(); ++frame) runFrames(1);
    ASSERT_TRUE(delegate.isLoadingDone());
    runFrames(1);
    EXPECT_EQ(shownKey(), "Main Menu");
}

TEST_F(AppDelegateTest, WithoutAStartTargetLoadingStopsOnTheLaunchScreen) {
    useSampleGame();
    fs::remove(data.path() + "/data/KZNodeUI.0.attributes.xml");
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    runFrames(1);
    KZPScreen* launch = runningScreen();
    engine::ScopedLogCapture log;
    loadAll();
    // Further loading calls and frames must change nothing: the same screen stays, and neither
    // message is logged a second time.
    for (int i = 0; i < 20; ++i) delegate.loadGameData();
    runFrames(20);
    EXPECT_EQ(runningScreen(), launch);
    int errors = 0, ends = 0;
    for (const std::string& line : log.lines()) {
        // Each comparison adds 1 for a line that matches in full, which counts repeats that a
        // plain search of the log would miss.
        errors += line == "ERROR! Failed to find ScreenScene attached to Start scene";
        ends += line == "End loading XML";
    }
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(ends, 1) << "the registry is not cleaned and read again";
    EXPECT_FALSE(log.contains("-- Cleaning"));
}

TEST_F(AppDelegateTest, TheBackgroundStopsTheFramesAndTheForegroundRestartsThem) {
    engine::Director* director = engine::Director::sharedDirector();
    // Started explicitly, since the check after entering the background would prove nothing if no
    // frames had been running.
    director->startAnimation();
    delegate.applicationDidEnterBackground();
    EXPECT_FALSE(director->isAnimating());
    delegate.applicationWillEnterForeground();
    EXPECT_TRUE(director->isAnimating());
}
