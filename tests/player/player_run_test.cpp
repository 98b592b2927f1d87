// The built player, end to end: launch, the main menu, its buttons and keys,
// the window mode, and data that leads nowhere.
#include "tests/player/PlayerRun.h"

namespace fs = std::filesystem;
using playerrun::PlayerRun;
using playerrun::Rgb;
using playerrun::Shot;

namespace {

// Colours of the sample game.
const Rgb launchBlue{24, 24, 96}, menuTeal{0, 128, 128}, titleYellow{255, 200, 0}, settingsGreen{0, 200, 0},
    fullscreenPurple{200, 0, 200}, windowedViolet{120, 0, 160}, exitRed{200, 0, 0}, settingsBrown{128, 64, 0},
    panelWhite{255, 255, 255}, backOrange{255, 128, 0};

// Places are in design coordinates, so the check holds in the window 768 pixels wide as well as at
// the full 1280.
bool showsMainMenu(const Shot& s) {
    return s.atDesign(568, 440).near(titleYellow) && s.atDesign(568, 310).near(settingsGreen);
}
bool showsSettings(const Shot& s) {
    return s.atDesign(568, 380).near(panelWhite) && s.atDesign(568, 210).near(backOrange);
}

}  // namespace

TEST_F(PlayerRun, StartsIntoTheMainMenuAndEndsWhenTheWindowCloses) {
    REQUIRE_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForShot(showsMainMenu)) << log();
    const Shot& menu = last;
    EXPECT_TRUE(menu.atDesign(300, 560).near(menuTeal)) << menu.atDesign(300, 560);
    EXPECT_TRUE(menu.atDesign(448, 210).near(fullscreenPurple)) << "windowed: the fullscreen button shows";
    EXPECT_TRUE(menu.atDesign(688, 210).near(exitRed)) << menu.atDesign(688, 210);
    // 1280 * 0.6 is 768, and 1024 * 0.6 is 614.4, of which the fraction is dropped.
    EXPECT_EQ(menu.width, 768) << "0.6 of the 1280 x 1024 display";
    EXPECT_EQ(menu.height, 614);

    const std::string text = log();
    EXPECT_NE(text.find("[KZPAppDelegate] game loading: start"), std::string::npos);
    EXPECT_NE(text.find("End loading XML"), std::string::npos);
    EXPECT_NE(text.find("loading screens"), std::string::npos);
    EXPECT_EQ(testsupport::commandOutput("xdotool getwindowname " + windowId()), "KZ Sample\n");

    closeWindow();
    EXPECT_EQ(waitForExit(), 0) << log();
    // The whole output is compared: closing the window adds nothing to it, while the Exit button
    // adds its own text, as the window mode test shows.
    EXPECT_EQ(standardOutput(), "Steam Started: 0");
}

TEST_F(PlayerRun, AClickAndTheBoundKeyReachTheSecondScreenAndBackReturns) {
    REQUIRE_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForShot(showsMainMenu)) << log();

    click(568, 310);
    // Each step waits for the screen it leads to, since an input sent too early would go to the
    // screen before it.
    ASSERT_TRUE(waitForShot(showsSettings)) << log();
    EXPECT_TRUE(last.atDesign(200, 100).near(settingsBrown)) << last.atDesign(200, 100);
    click(568, 210);
    ASSERT_TRUE(waitForShot(showsMainMenu)) << log();

    press("s");
    ASSERT_TRUE(waitForShot(showsSettings)) << log();
    press("b");
    ASSERT_TRUE(waitForShot(showsMainMenu)) << log();
    const std::string text = log();
    EXPECT_NE(text.find("KeyPressed {31, s}"), std::string::npos) << text;
    EXPECT_NE(text.find("KeyReleased {b}"), std::string::npos);
}

TEST_F(PlayerRun, EscapeIsTheBackKeyOfAScreenWithoutAButtonForIt) {
    REQUIRE_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForShot(showsMainMenu)) << log();
    press("s");
    ASSERT_TRUE(waitForShot(showsSettings)) << log();

    // The settings screen has a button for b but none for Escape, so the key falls through to the
    // screen itself.
    press("Escape");
    ASSERT_TRUE(waitForLog("key Back CLCIKED")) << log();
    ASSERT_TRUE(waitForShot(showsMainMenu)) << log();
    EXPECT_NE(log().find("[KZPScreenUi] keyBackClicked"), std::string::npos);
}

// Nothing is set up anew between the two launches, so the second finds the mode the first one
// saved.
TEST_F(PlayerRun, TheWindowModeIsSavedAndTheNextLaunchStartsInIt) {
    REQUIRE_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForShot(showsMainMenu)) << log();
    EXPECT_EQ(windowSize(), "768x614");

    click(448, 210);  // Fullscreen
    // The width is part of the check because the menu is already showing: showsMainMenu alone
    // would pass at once on a shot of the window before it grew.
    ASSERT_TRUE(waitForShot([](const Shot& s) { return s.width == 1280 && showsMainMenu(s); })) << log();
    EXPECT_EQ(windowSize(), "1280x1024");
    EXPECT_TRUE(last.atDesign(448, 210).near(windowedViolet)) << last.atDesign(448, 210);
    closeWindow();
    // The first player has to be gone before the second starts, so that its saved mode is
    // complete.
    ASSERT_EQ(waitForExit(), 0) << log();

    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForShot(showsMainMenu)) << log();
    EXPECT_EQ(windowSize(), "1280x1024") << "the saved mode";
    EXPECT_TRUE(last.atDesign(448, 210).near(windowedViolet));
    click(448, 210);  // Windowed
    ASSERT_TRUE(waitForShot([](const Shot& s) { return s.width == 768 && showsMainMenu(s); })) << log();
    EXPECT_TRUE(last.atDesign(448, 210).near(fullscreenPurple));

    click(688, 210);  // Exit
    EXPECT_EQ(waitForExit(), 0) << log();
    // This is the second run's output alone: the start text appears once although the player was
    // started twice.
    EXPECT_EQ(standardOutput(), "Steam Started: 0Doing exit...");
}

TEST_F(PlayerRun, DataThatLeadsNowhereKeepsTheLaunchScreen) {
    REQUIRE_DISPLAY();
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* logged;
    };
    // The logged texts differ because a broken file is reported by the loading itself, while a
    // missing node shows only when the start's target is looked up.
    const Case cases[] = {
        {"a broken screen file",
         [&] { game.write("data/KZModelScreen.0.attributes.xml", "<plist><dict>"); },
         "load data - fail"},
        {"no node for the start's target",
         [&] {
             fs::remove(gameFile("data/KZNodeUI.0.attributes.xml"));
             fs::remove(gameFile("data/KZNodeUI.0.connections.xml"));
         },
         "End loading XML"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest has already called this once; calling it again keeps the first case's broken file
        // out of the second. spoil comes after it, as a fresh copy would undo the damage, and
        // before start, so that the player loads the spoiled data.
        SetUp();  // a fresh copy of the game
        c.spoil();
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_TRUE(waitForShot([](const Shot& s) { return s.atDesign(300, 600).near(launchBlue); })) << log();
        ASSERT_TRUE(waitForLog("ERROR! Failed")) << log();
        // Loading would start over on a following frame: let frames run.
        ASSERT_TRUE(letFramesRun()) << log();
        const std::string text = log();
        EXPECT_NE(text.find(c.logged), std::string::npos) << text;
        EXPECT_EQ(count(text, "ERROR! Failed to find ScreenScene attached to Start scene"), 1) << text;
        // Counted only after frames have run: a second loading would make this 2.
        EXPECT_EQ(count(text, "End loading XML"), 1) << "loading does not start over";
        EXPECT_TRUE(running());
        // A new shot, because last was taken before those frames and could not show a change.
        const Shot still = shot();
        EXPECT_TRUE(still.atDesign(300, 600).near(launchBlue)) << still.atDesign(300, 600);
        closeWindow();
        // The player must also have ended before the next case starts its own.
        EXPECT_EQ(waitForExit(), 0) << log();
    }
}
