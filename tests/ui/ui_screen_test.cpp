/*
 * Drives the UI screens through a small flow of menus and one game world, and checks where each
 * kind of button leads. SetUp builds screens and buttons without links; linkFlow then joins them
 * by button name, so a test adds its extra buttons first. A click changes the navigator at once,
 * while the running scene follows with the next frame, which is why tests run a frame before they
 * look at the running screen. Game calls are recorded by the fixture's game screen, and shared
 * state that a test changes, such as hooks and listeners, is put back before its locals go.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/TextureCache.h"
#include "progress/LockStates.h"
#include "tests/ui/UiFixture.h"
#include "ui/KZPPlatformServices.h"
#include "ui/KZPSwitchStates.h"

namespace {

// The launch screen loads into "Menu"; Menu's "Play" leads to "Second",
// its "Go" to the scene "World" (whose UI is "Hud"); Hud's "Options" leads
// to "Options".
class UiScreenTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The lock button is the same model class under another key. The factory must be known
        // before a test creates an object by that key.
        controller->registerFactory("KZModelObjectLockButton",
                                    [] { return new KZModelObjectButton("KZModelObjectLockButton"); });
        menu = screen("Menu");
        second = screen("Second");
        world = screen("World", "KZModelScreenScene");
        hud = screen("Hud");
        options = screen("Options");
        play = button(menu, "Play");
        go = button(menu, "Go");
        back = button(second, "Back", "kBackButton");
        button(hud, "Options");
    }

    // Links the flow once every button is on its screen.
    void linkFlow() {
        KZNodeUIStart* start = startNode();
        KZNodeUI* menuNode = uiNode(menu);
        KZNodeScene* worldNode = sceneNode(world);
        hudNode = uiNode(hud);
        link(start, "Load", menuNode);
        // Only children present now get a link, so a button added to the menu later leads nowhere.
        // "Play" and "Lock" share one target, as do "Go" and "Checkpoint", which lets tests
        // compare two kinds of button on the same way.
        for (KZModel* child : menu->getChildren()) {
            if (child->getName() == "Play" || child->getName() == "Lock") link(menuNode, child->getName(), uiNode(second));
            if (child->getName() == "Go" || child->getName() == "Checkpoint") link(menuNode, child->getName(), worldNode);
        }
        link(worldNode, "UI", hudNode);
        optionsNode = uiNode(options);
        link(hudNode, "Options", optionsNode);
    }

    static KZPScreenUi* show() { return dynamic_cast<KZPScreenUi*>(showCurrentScene()); }
    // Loads past the launch screen into Menu and shows it.
    KZPScreenUi* showMenu() {
        // Links the flow itself, so a test calls either this or linkFlow, and only after its own
        // buttons are on their screens.
        linkFlow();
        EXPECT_TRUE(navigator()->pushLinkedUi("Load"));
        return show();
    }
    static KZPScreenUi* running() { return dynamic_cast<KZPScreenUi*>(runningScreen()); }
    // As a touch on the button through its menu.
    static void click(KZPObjectButton* pressed) {
        // The assertion returns from click alone: a null button fails the test, but the caller
        // goes on with its next line.
        ASSERT_NE(pressed, nullptr);
        pressed->selected();
        pressed->unselected();
        pressed->activate();
    }
    // Gives a text when there is no UI screen or model, so a comparison fails with a readable
    // value instead of crashing.
    static std::string shownKey() {
        KZPScreenUi* shown = running();
        return shown && shown->getModel() ? shown->getModel()->getKey() : std::string("(none)");
    }

    KZModelScreen *menu, *second, *world, *hud, *options;
    KZModelObjectButton *play, *go, *back;
    // Both stay null until linkFlow has run.
    KZNodeUI* hudNode = nullptr;
    KZNodeUI* optionsNode = nullptr;
};

}  // namespace

TEST_F(UiScreenTest, TheLaunchScreenLoadsOneStepPerFrameFromItsTenthFrame) {
    int steps = 0;
    // The step counts into a local by reference, so the former step is put back at the end of the
    // test.
    const auto saved = KZPScreenUi::setLoadingStep([&] { ++steps; });
    KZPScreenUi* launch = show();
    ASSERT_NE(launch, nullptr);
    EXPECT_TRUE(launch->isLaunchMode());
    // Showing the screen already counts as one frame: 8 more make 9 and no step yet. The next is
    // the tenth and runs step 1, and three more bring the count to 4.
    runFrames(8);
    EXPECT_EQ(launch->getLaunchFrameCount(), 9);
    EXPECT_EQ(steps, 0);
    runFrames(1);
    EXPECT_EQ(steps, 1);
    runFrames(3);
    EXPECT_EQ(steps, 4);

    linkFlow();
    ASSERT_TRUE(navigator()->pushLinkedUi("Load"));
    KZPScreenUi* shown = show();
    EXPECT_FALSE(shown->isLaunchMode());
    runFrames(20);
    EXPECT_EQ(steps, 4) << "the new scene takes over before drawing; Menu loads nothing";
    KZPScreenUi::setLoadingStep(saved);
}

TEST_F(UiScreenTest, TheLaunchImageCoversTheFrame) {
    // The expected scale is the larger of frame width / image width and frame height / image
    // height, in points. For 48 x 16 that is 640 / 16 = 40 against 1136 / 48, about 23.7. For the
    // doubled frame, 2272 / 4 = 568 pixels are halved to 284 points.
    const struct {
        const char* image;
        float frameWidth, frameHeight, scale;
    } cases[] = {
        {"effect4.png", 1136, 640, 1136 / 4.0f},      // 4 x 4: the frame is wider, its width decides
        {"atlas_ID5.png", 1136, 640, 640 / 16.0f},    // 48 x 16: the image is wider, the height decides
        {"effect4.png", 2272, 1280, 2272 / 4.0f / 2}, // two pixels a point
    };
    engine::GLView* view = engine::GLView::sharedOpenGLView();
    for (const auto& c : cases) {
        // Each case writes its image under the same name, so the texture cache has to be emptied
        // or an earlier case's picture could be shown again. The navigator's reset leads back to
        // the launch screen.
        data.write("Default.png", testsupport::readFile(std::string(TEST_SOURCE_DIR) + "/model/data/" + c.image));
        engine::TextureCache::sharedTextureCache()->removeAllTextures();
        view->setFrameSize(c.frameWidth, c.frameHeight);
        view->setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::showAll);
        navigator()->reset();
        KZPScreenUi* launch = show();
        engine::Sprite* image = nullptr;
        // The launch image is found by its type, as it is a plain sprite among the screen's
        // children.
        for (engine::Node* child : launch->getChildren())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) image = sprite;
        ASSERT_NE(image, nullptr) << c.image;
        EXPECT_FLOAT_EQ(image->getScaleX(), c.scale) << c.image << " in " << c.frameWidth;
        EXPECT_FLOAT_EQ(image->getScaleY(), c.scale);
        // The middle of the 1136 x 640 design, the same for each frame size because positions are
        // in points.
        EXPECT_EQ(image->getPosition(), engine::Point(568, 320));
    }
    // The view is shared beyond this test, so it gets the plain frame of one pixel a point again.
    view->setFrameSize(1136, 640);
    view->setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::showAll);
}

TEST_F(UiScreenTest, WithoutALaunchImageTheLaunchScreenStillLoads) {
    int steps = 0;
    const auto saved = KZPScreenUi::setLoadingStep([&] { ++steps; });
    KZPScreenUi* launch = show();
    for (engine::Node* child : launch->getChildren()) EXPECT_EQ(dynamic_cast<engine::Sprite*>(child), nullptr);
    // With the frame from showing it, these make 11 frames; the tenth and eleventh each load a
    // step, hence 2.
    runFrames(10);
    EXPECT_EQ(steps, 2);
    KZPScreenUi::setLoadingStep(saved);
}

TEST_F(UiScreenTest, APlainButtonLeadsThroughThePortNamedAfterIt) {
    KZPScreenUi* shown = showMenu();
    EXPECT_EQ(shownKey(), "Menu");
    // The press goes through the port "Play" that linkFlow made. The running screen is replaced
    // only with the next frame, so shownKey is read after runFrames.
    click(buttonFor(shown, play));
    runFrames(1);
    EXPECT_EQ(shownKey(), "Second");
    EXPECT_EQ(navigator()->getUiStack(), (std::vector<std::string>{"Menu", "Second"}));

    click(buttonFor(running(), back));
    runFrames(1);
    EXPECT_EQ(shownKey(), "Menu");
    EXPECT_EQ(navigator()->getCurrentUiName(), "Menu");
}

TEST_F(UiScreenTest, BackWithoutHistoryDoesNothingAndBackKeyActsAsTheButton) {
    // Added before showMenu, since the screen makes its buttons from the model's children. With
    // "Menu" alone on the stack, neither the key nor the button has anywhere to go back to.
    button(menu, "Back", "kBackButton");
    KZPScreenUi* shown = showMenu();
    shown->keyBackClicked();
    click(shown->getButtonByKey("kBackButton"));
    runFrames(1);
    EXPECT_EQ(running(), shown);

    click(buttonFor(shown, play));
    runFrames(1);
    // Captures from here on, so the message found must come from the second press of the back key,
    // the one that does lead back to Menu.
    engine::ScopedLogCapture log;
    running()->keyBackClicked();
    runFrames(1);
    EXPECT_EQ(shownKey(), "Menu");
    EXPECT_TRUE(log.contains("[KZPScreenUi] keyBackClicked"));
}

TEST_F(UiScreenTest, ToAGameSceneWithOrWithoutARestart) {
    KZModelObjectButton* checkpoint = button(menu, "Checkpoint", "kStartCheckpointButton");
    // Both buttons lead to "World"; only the key differs. The plain one asks the new game screen
    // for a restart, while the checkpoint one makes no call on it.
    const struct {
        KZModelObjectButton* pressed;
        std::vector<std::string> calls;
    } cases[] = {{go, {"restart"}}, {checkpoint, {}}};
    linkFlow();
    for (const auto& c : cases) {
        navigator()->reset();
        ASSERT_TRUE(navigator()->pushLinkedUi("Load"));
        KZPScreenUi* shown = show();
        click(buttonFor(shown, c.pressed));
        // The navigator names the new scene and its UI as soon as the click returns; the director
        // swaps scenes in the frame that follows.
        EXPECT_EQ(navigator()->getSceneName(), "World") << c.pressed->getName();
        EXPECT_EQ(navigator()->getCurrentUiName(), "Hud");
        ASSERT_NE(gameScreen, nullptr);
        EXPECT_EQ(gameScreen->calls, c.calls) << c.pressed->getName();
        runFrames(1);
        EXPECT_EQ(engine::Director::sharedDirector()->getRunningScene()->getChildByTag(0), gameScreen);
        // Cleared so that the next case's null check proves that its own click made a game screen.
        gameScreen = nullptr;
    }
}

TEST_F(UiScreenTest, ALockButtonKeepsTheSectionIdAndAPlainButtonClearsIt) {
    // Made through the factory that SetUp registered. The name "Lock" is what linkFlow looks for,
    // so the button must be named and appended before the flow is linked.
    auto* lock = create<KZModelObjectButton>("KZModelObjectLockButton");
    lock->getNameAttribute()->setValue("Lock");
    menu->appendChild(lock);
    linkFlow();
    for (KZModelObjectButton* pressed : {lock, play}) {
        navigator()->reset();
        ASSERT_TRUE(navigator()->pushLinkedUi("Load"));
        KZPScreenUi* shown = show();
        // Set after the menu is shown, so that what is read below is the effect of the click
        // alone: 7 stays after the lock button and becomes 0 after the plain one, though both lead
        // to "Second".
        navigator()->setSectionId(7);
        click(buttonFor(shown, pressed));
        EXPECT_EQ(navigator()->getCurrentUiName(), "Second");
        EXPECT_EQ(navigator()->getSectionId(), pressed == lock ? 7 : 0) << pressed->getName();
    }
}

TEST_F(UiScreenTest, GameButtonsOnAUiOnlySceneChangeNothing) {
    for (const char* key : {"kPauseButton", "kRestartButton", "kRestartCheckpointButton"})
        button(menu, key, key);
    // No game field runs here, so these buttons have nothing to act on: the screen and the stack
    // of one must both stay as they were.
    KZPScreenUi* shown = showMenu();
    for (const char* key : {"kPauseButton", "kRestartButton", "kRestartCheckpointButton"})
        click(shown->getButtonByKey(key));
    runFrames(1);
    EXPECT_EQ(running(), shown);
    EXPECT_EQ(navigator()->getUiStack(), (std::vector<std::string>{"Menu"}));
}

TEST_F(UiScreenTest, OverAGameTheButtonsActOnTheGameScreen) {
    for (const char* key : {"kPauseButton", "kRestartButton", "kRestartCheckpointButton", "kBackButton"})
        button(hud, key, key);
    linkFlow();
    // Entering the world makes the fixture's game screen and puts "Hud" up as the current UI,
    // which is why the layer created next takes the hud model. The layer is never shown; its
    // buttons are pressed directly.
    navigator()->setCurrentScene("World");
    ASSERT_NE(navigator()->getCurrentScene(), nullptr);
    KZPScreenUi* layer = KZPScreenUi::create();
    ASSERT_EQ(layer->getModel(), hud);
    gameScreen->setGameOver(true);
    switchStateMap[hud] = false;
    for (const char* key : {"kPauseButton", "kRestartButton", "kRestartCheckpointButton", "kBackButton"})
        click(layer->getButtonByKey(key));
    // One call for each click in order: pause, restart, restart from the checkpoint, back. The
    // last two both reach the game screen as "go back", and only the checkpoint one is meant to
    // end the game over.
    EXPECT_EQ(gameScreen->calls, (std::vector<std::string>{"pause", "restart now", "go back", "go back"}));
    EXPECT_FALSE(gameScreen->isGameOver()) << "restarting from the checkpoint ends the game over";
    EXPECT_TRUE(switchStateMap.empty());
}

TEST_F(UiScreenTest, BackToAScreenOfTheRunningWorldReloadsItsUiLayer) {
    KZModelObjectButton* backTo = button(options, "Back to hud", "kBackToButton");
    backTo->getBackToAttribute()->setValue("Hud");
    linkFlow();
    // Works out the target screen and its world from the linked graph, so it has to follow
    // linkFlow, which also sets optionsNode. "Hud" hangs on the world's "UI" port, hence the world
    // "World".
    backTo->refreshBackToOptions(optionsNode);
    ASSERT_EQ(backTo->getBackToScreen(), "Hud");
    ASSERT_EQ(backTo->getBackToWorld(), "World");

    navigator()->setCurrentScene("World");
    ASSERT_NE(navigator()->getCurrentScene(), nullptr);
    ASSERT_TRUE(navigator()->pushLinkedUi("Options"));
    gameScreen->setGameOver(true);
    navigator()->setSectionId(3);
    KZPScreenUi* layer = KZPScreenUi::create();
    // The target's world is already running, so the same game screen is kept and told to reload
    // its UI layer and then to restart, rather than being replaced by a new one.
    click(buttonFor(layer, backTo));
    EXPECT_EQ(navigator()->getCurrentUiName(), "Hud");
    EXPECT_EQ(navigator()->getSectionId(), 0);
    EXPECT_EQ(gameScreen->calls, (std::vector<std::string>{"reload ui", "request restart"}));

    // "Hud" is current by now, so a second press adds no call and the count stays at 2.
    click(buttonFor(layer, backTo));
    EXPECT_EQ(gameScreen->calls.size(), 2u) << "already there: nothing changes";
}

TEST_F(UiScreenTest, ResettingTheProgressEmptiesScoresAndLockStatesAndTellsTheListeners) {
    button(menu, "Reset", "kResetButton");
    KZPScreenUi* shown = showMenu();
    // These two lines insert entries, so that finding the maps empty after the click shows that
    // the reset cleared them.
    scoreRecords["World"].coins.current = 4;
    getLockState("World") = false;
    int heard = 0;
    // The listener is keyed by this test object and counts into a local, so it is removed under
    // the same key right after the click.
    addLockStateListener(this, [&] { ++heard; });
    click(shown->getButtonByKey("kResetButton"));
    removeLockStateListeners(this);
    EXPECT_TRUE(scoreRecords.empty());
    EXPECT_TRUE(checkpointRecords.empty());
    EXPECT_TRUE(lockStateMap.empty());
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(running(), shown) << "the reset leaves the screen where it is";
}

TEST_F(UiScreenTest, TheWindowModeButtonsSwapAndPostTheSwitchToTheWindow) {
    button(menu, "Full", "kFullscreen");
    button(menu, "Window", "kWindowed");
    // Set before the menu is shown because the screen picks the visible one of the two buttons
    // from this setting: windowed now, so "Full" shows and "Window" hides.
    KZPSettingsController::sharedSettingsController()->setFullscreen(false);
    KZPScreenUi* shown = showMenu();
    KZPObjectButton* full = shown->getButtonByKey("kFullscreen");
    KZPObjectButton* windowed = shown->getButtonByKey("kWindowed");
    EXPECT_TRUE(full->isVisible());
    EXPECT_FALSE(windowed->isVisible());

    std::vector<intptr_t> posted;
    engine::GLView* view = engine::GLView::sharedOpenGLView();
    // Collects the posted data, 1 for full screen and 0 for windowed, and marks the event as
    // handled so that the window itself is not switched.
    view->setEventHook([&](const engine::WindowEvent& event, bool& handled) {
        if (event.type == engine::WindowEvent::Type::user && event.code == KZPPlatformServices::kWindowModeEvent) {
            posted.push_back(event.data);
            handled = true;
        }
    });
    click(full);
    EXPECT_FALSE(full->isVisible());
    EXPECT_TRUE(windowed->isVisible());
    EXPECT_TRUE(KZPSettingsController::sharedSettingsController()->isFullscreen());
    click(windowed);
    EXPECT_TRUE(full->isVisible());
    EXPECT_FALSE(KZPSettingsController::sharedSettingsController()->isFullscreen());
    // Both clicks only queued their events; this delivers them to the hook in the order posted.
    // The hook refers to locals, so it is taken off right after.
    view->pollEvents();
    view->setEventHook(nullptr);
    EXPECT_EQ(posted, (std::vector<intptr_t>{1, 0}));
    EXPECT_EQ(running(), shown) << "the switch is no navigation";
}

TEST_F(UiScreenTest, ControlButtonsReachTheControllerThatIsSharedWhenPressed) {
    KZModelObjectButton* action = button(menu, "Action", "kInputControllerActionButton");
    KZModelObjectButton* left = button(menu, "Left", "kCharacterMoveLeftButton");
    KZPScreenUi* shown = showMenu();
    // A game field made since then has its own shared controller.
    KZPInputController::purgeSharedController();
    // The constructor makes the new object the shared controller, so no further call is needed.
    // The menu's buttons were built before it, which shows that they look the controller up at
    // each press.
    auto* current = new KZPInputController();
    std::vector<int> heard;
    // The last field is the model filter; 0 hears the action from whatever button sends it.
    for (int code : {kInputActionButtonPress, kInputActionButtonRelease})
        current->subscribeAction({code, this, [&heard, code](engine::Ref*) { heard.push_back(code); }, 0});

    KZPObjectButton* actionButton = buttonFor(shown, action);
    actionButton->selected();
    EXPECT_EQ(heard, (std::vector<int>{kInputActionButtonPress}));
    actionButton->unselected();
    // A full press gives one release: unselected and activate together must not report it twice.
    actionButton->activate();
    EXPECT_EQ(heard, (std::vector<int>{kInputActionButtonPress, kInputActionButtonRelease}));

    // A move action is held from selected to unselected, so it stands in the list exactly as long
    // as the button is down.
    buttonFor(shown, left)->selected();
    EXPECT_EQ(current->getHeldActions(), (std::list<int>{kInputActionLeft}));
    buttonFor(shown, left)->unselected();
    EXPECT_TRUE(current->getHeldActions().empty());
    runFrames(1);
    EXPECT_EQ(running(), shown) << "control buttons do not leave the screen";
}

TEST_F(UiScreenTest, KeyBoundButtonsOfTheTopScreenTakeTheirKey) {
    constexpr int kKeyP = 'P';
    // The key goes on the model before either screen is made, so both screens get a button bound
    // to it.
    dynamic_cast<KZPAttributeKey*>(play->getAttributeByName("Keyboard Key"))->setValue(kKeyP);
    KZPScreenUi* shown = showMenu();
    // Another screen with a button bound to the same key, not on the stage.
    KZPScreenUi* aside = KZPScreenUi::create();
    // No parent holds this screen, so the test keeps its own reference across runFrames and gives
    // it back at the end.
    aside->retain();

    EXPECT_FALSE(pressKeyButtons(0, getTopScreen())) << "an unmapped key matches nothing";
    EXPECT_FALSE(pressKeyButtons('Q', getTopScreen()));
    ASSERT_TRUE(pressKeyButtons(kKeyP, getTopScreen()));
    EXPECT_TRUE(buttonFor(shown, play)->isSelected());
    EXPECT_FALSE(buttonFor(aside, play)->isSelected()) << "only the top screen's buttons";
    // Releasing the key also activates the button, which is what leads to "Second" in the next
    // frame.
    ASSERT_TRUE(releaseKeyButtons(kKeyP, getTopScreen()));
    EXPECT_FALSE(buttonFor(shown, play)->isSelected());
    runFrames(1);
    EXPECT_EQ(shownKey(), "Second");
    aside->release();
}

TEST_F(UiScreenTest, TheButtonsCanBeDisabledTogether) {
    KZPScreenUi* shown = showMenu();
    shown->setButtonsEnabled(false);
    EXPECT_FALSE(shown->areButtonsEnabled());
    EXPECT_FALSE(buttonFor(shown, play)->isEnabled());
    EXPECT_FALSE(buttonFor(shown, go)->isEnabled());
    // click calls the button's methods directly, past the menu's touch handling, so the disabled
    // button itself has to refuse to activate.
    click(buttonFor(shown, play));
    runFrames(1);
    EXPECT_EQ(running(), shown);
    shown->setButtonsEnabled(true);
    EXPECT_TRUE(buttonFor(shown, play)->isEnabled());
}
