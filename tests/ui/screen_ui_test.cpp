/*
 * Checks what the buttons of an interface screen do: follow a link, go back, restart, switch the
 * window mode, exit, reset progress, drive the input controller or enter a game scene. A press
 * runs the closing phase where navigation needs it, the navigator then changes its position, and
 * the new scene takes over in a following frame. One fixture links two screens in advance; the
 * other leaves linking to the test, because buttons must be on their screens first. The navigator,
 * settings, window view, score records and game screen are shared state, so tests seed, compare
 * and restore them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/graphics/Sprite.h"
#include "progress/LockStates.h"
#include "tests/ui/UiFixture.h"
#include "ui/KZPObjectButton.h"
#include "ui/KZPPlatformServices.h"
#include "ui/KZPSwitchStates.h"

namespace {

// Picks the captured lines that contain the fragment anywhere, in the order they were logged.
// Comparing the whole result with an expected list therefore also catches surplus lines and
// repeats.
std::vector<std::string> linesWith(const engine::ScopedLogCapture& log, const std::string& fragment) {
    std::vector<std::string> found;
    for (const std::string& line : log.lines())
        if (line.find(fragment) != std::string::npos) found.push_back(line);
    return found;
}

// launch -> A; A's "To B" leads to B. Both screens close in 3 frames.
class ScreenUiTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        a = screen("A");
        b = screen("B");
        frames(a, 0, 40, 3);
        frames(b, 0, 40, 3);
        button(a, "To B");
        // Here the action key doubles as the button's name, so getButtonByKey can find each of
        // them. "To B" gets no key and is found under "kNoAction".
        for (const char* action : {"kBackButton", "kRestartButton", "kFullscreen", "kWindowed", "kExitButton",
                                   "kResetButton", "kInputControllerActionButton", "kCharacterMoveLeftButton"})
            button(a, action, action);
        button(b, "Back", "kBackButton");
        KZNodeUIStart* start = startNode();
        KZNodeUI* nodeA = uiNode(a);
        link(start, "Load", nodeA);
        link(nodeA, "To B", uiNode(b));
        // Moves past the launch screen, so a test starts with A as the current screen although
        // nothing is shown yet.
        EXPECT_TRUE(navigator()->pushLinkedUi("Load"));
    }
    // The view is shared between tests. A hook left in place would refer to locals of a finished
    // test, and a close request would still be set for the next one.
    void TearDown() override {
        engine::GLView::sharedOpenGLView()->setEventHook(nullptr);
        engine::GLView::sharedOpenGLView()->clearCloseRequest();
        UiFixture::TearDown();
    }

    // Looks the screen up anew on each call, so after a navigation it gives the new screen; a
    // button pointer taken earlier still belongs to the old one.
    KZPScreenUi* shown() { return dynamic_cast<KZPScreenUi*>(runningScreen()); }
    // A click: press, release, activate; then the closing phase and the
    // frame in which a new scene takes over.
    void click(const std::string& action) {
        KZPObjectButton* target = shown()->getButtonByKey(action);
        // A failed ASSERT returns from click() alone; the calling test carries on.
        ASSERT_NE(target, nullptr) << action;
        tap(target);
        // 3 closing frames at 30 a second are 0.1 s, or 6 frames at 60 a second. The remaining 2
        // leave room for the change of scene.
        runFrames(8);
    }

    KZModelScreen *a, *b;
};

// The launch screen loads into "Menu"; Menu's "Play" leads to "Second",
// its "Go" to the scene "World" (whose UI is "Hud"); Hud's "Options" leads
// to "Options".
class ScreenUiFlowTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The lock button is created by class name in a test, so its kind is registered first.
        registerPlainButtonKinds({"KZModelObjectLockButton"});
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
        // Links just the buttons that Menu has at this moment, matched by name. A button added or
        // renamed after this call has no destination.
        for (KZModel* child : menu->getChildren()) {
            if (child->getName() == "Play" || child->getName() == "Lock") link(menuNode, child->getName(), uiNode(second));
            if (child->getName() == "Go" || child->getName() == "Checkpoint") link(menuNode, child->getName(), worldNode);
        }
        link(worldNode, "UI", hudNode);
        optionsNode = uiNode(options);
        link(hudNode, "Options", optionsNode);
    }

    // Options gets a button back to Hud in World, then the flow is linked.
    KZModelObjectButton* linkFlowWithBackToHud() {
        KZModelObjectButton* backTo = button(options, "Back to hud", "kBackToButton");
        backTo->getBackToAttribute()->setValue("Hud");
        linkFlow();
        // Comes after linking, because the world of the target is found through the links: Options
        // is reached from Hud, and Hud is the UI of World. Choosing "Hud" thus yields the pair Hud
        // and World.
        backTo->refreshBackToOptions(optionsNode);
        EXPECT_EQ(backTo->getBackToScreen(), "Hud");
        EXPECT_EQ(backTo->getBackToWorld(), "World");
        return backTo;
    }

    static KZPScreenUi* show() { return dynamic_cast<KZPScreenUi*>(showCurrentScene()); }
    // Loads past the launch screen into Menu and shows it.
    KZPScreenUi* showMenu() {
        linkFlow();
        EXPECT_TRUE(navigator()->pushLinkedUi("Load"));
        return show();
    }
    static KZPScreenUi* running() { return dynamic_cast<KZPScreenUi*>(runningScreen()); }

    KZModelScreen *menu, *second, *world, *hud, *options;
    KZModelObjectButton *play, *go, *back;
    KZNodeUI* hudNode = nullptr;
    KZNodeUI* optionsNode = nullptr;
};

}  // namespace

TEST_F(ScreenUiTest, APlainButtonFollowsItsPortAndBackReturns) {
    showCurrentScene();
    ASSERT_EQ(shownKey(), "A");
    KZPObjectButton* toB = shown()->getButtonByKey("kNoAction");
    toB->activate();
    // One frame is 0.017 s of the 0.1 s closing phase, so A must still be showing.
    runFrames(1);
    EXPECT_EQ(shownKey(), "A") << "the closing phase runs first";
    EXPECT_EQ(shown()->getScreenState(), KZPScreen::kClosing);
    runFrames(8);
    EXPECT_EQ(shownKey(), "B");
    click("kBackButton");
    EXPECT_EQ(shownKey(), "A");
    // Going back changes the current screen but leaves B in the stack. The launch screen has no
    // entry.
    EXPECT_EQ(navigator()->getUiStack(), (std::vector<std::string>{"A", "B"}));
}

// The stack holds A alone, so there is nothing to return to, and no game is running that could
// restart. Comparing the screen pointer, not just the key, shows that A was not rebuilt either.
TEST_F(ScreenUiTest, BackWithoutHistoryAndRestartWithoutAGameChangeNothing) {
    showCurrentScene();
    KZPScreen* first = shown();
    click("kBackButton");
    click("kRestartButton");
    // The same request made through the back key instead of a button.
    first->keyBackClicked();
    runFrames(8);
    EXPECT_EQ(shown(), first);
    EXPECT_EQ(navigator()->getUiStack(), (std::vector<std::string>{"A"}));
}

TEST_F(ScreenUiTest, TheLaunchScreenRunsOneLoadingStepPerFrameFromTheTenth) {
    // Undoes the push from SetUp, which makes the launch screen current again.
    navigator()->reset();
    int steps = 0;
    // The setter returns the previous step, which is put back at the end because this one refers
    // to a local counter.
    const auto saved = KZPScreenUi::setLoadingStep([&] { ++steps; });
    showCurrentScene();  // frame 1
    ASSERT_TRUE(shown()->isLaunchMode());
    // Frame 1 and these 8 make 9 frames without a step. The tenth runs the first one, and 5 more
    // frames bring the count to 6.
    runFrames(8);
    EXPECT_EQ(steps, 0);
    runFrames(1);
    EXPECT_EQ(steps, 1);
    runFrames(5);
    EXPECT_EQ(steps, 6);
    KZPScreenUi::setLoadingStep(saved);
}

TEST_F(ScreenUiTest, ControlButtonsReachTheInputControllerOfTheMomentOfThePress) {
    showCurrentScene();
    // The buttons are already bound when the controller is purged, and the subscriptions below go
    // to its successor. They hear the press only if a button looks up the shared controller when
    // pressed.
    KZPInputController::purgeSharedController();  // the one a game field had is gone
    std::vector<std::string> heard;
    for (int action : {kInputActionButtonPress, kInputActionButtonRelease}) {
        KZPActionSubscription subscription;
        subscription.action = action;
        subscription.target = this;
        subscription.callback = [&heard, action](engine::Ref* sender) {
            heard.push_back(std::to_string(action) + (sender ? " from a button" : ""));
        };
        KZPInputController::sharedInputController()->subscribeAction(subscription);
    }
    KZPObjectButton* act = shown()->getButtonByKey("kInputControllerActionButton");
    // Selecting and unselecting stand for finger down and finger up. These buttons report both
    // moments, without an activate.
    act->selected();
    act->unselected();
    EXPECT_EQ(heard, (std::vector<std::string>{"11 from a button", "12 from a button"}));

    KZPObjectButton* left = shown()->getButtonByKey("kCharacterMoveLeftButton");
    left->selected();
    // A direction is a held action: it stays in the list from press to release, while the action
    // button sends two separate events.
    EXPECT_EQ(KZPInputController::sharedInputController()->getHeldActions(), (std::list<int>{kInputActionLeft}));
    left->unselected();
    EXPECT_TRUE(KZPInputController::sharedInputController()->getHeldActions().empty());
}

TEST_F(ScreenUiTest, InitBindsTheActionButtonsSilentlyAndTheRebindingLogsEach) {
    KZModelObjectButton* second = button(a, "Second action", "kInputControllerActionButton");
    // Opened before the screen is created, so that any line logged by init would be caught.
    engine::ScopedLogCapture log;
    KZPScreenUi* made = KZPScreenUi::create();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(linesWith(log, "register button"), std::vector<std::string>{}) << "init binds quietly";

    std::vector<int> heard;
    KZPActionSubscription subscription;
    subscription.action = kInputActionButtonPress;
    subscription.target = this;
    subscription.callback = [&heard](engine::Ref*) { heard.push_back(kInputActionButtonPress); };
    KZPInputController::sharedInputController()->subscribeAction(subscription);
    const std::vector<KZPObjectButton*> acts = made->getButtonsByKey("kInputControllerActionButton");
    ASSERT_EQ(acts.size(), 2u);
    ASSERT_EQ(acts[1]->getModel(), second);
    // Replaces the binding made by init with one that does nothing. The presses at the end can
    // then be heard only if the rebinding took effect.
    for (KZPObjectButton* act : acts) act->setTarget(made, [](engine::Ref*) {});  // bound elsewhere meanwhile

    made->bindInputActionButtons();
    // One line for each button, in children order, with the id of its model. As init logged none,
    // these come from the rebinding.
    EXPECT_EQ(linesWith(log, "register button"),
              (std::vector<std::string>{
                  "---------- register button with ID: " + std::to_string(acts[0]->getModel()->getId()),
                  "---------- register button with ID: " + std::to_string(second->getId())}));
    for (KZPObjectButton* act : acts) act->selected();
    EXPECT_EQ(heard, (std::vector<int>{kInputActionButtonPress, kInputActionButtonPress}));
}

// Starts windowed, so the fullscreen button is the visible one. A press swaps the two buttons and
// changes the setting at once, whereas the window learns of it through a posted event.
TEST_F(ScreenUiTest, TheWindowModeButtonsShowTheOtherModeAndAskTheWindowForIt) {
    showCurrentScene();
    KZPObjectButton* full = shown()->getButtonByKey("kFullscreen");
    KZPObjectButton* windowed = shown()->getButtonByKey("kWindowed");
    EXPECT_TRUE(full->isVisible());
    EXPECT_FALSE(windowed->isVisible());
    std::vector<std::string> posted;
    engine::GLView* view = engine::GLView::sharedOpenGLView();
    view->setEventHook([&](const engine::WindowEvent& event, bool&) {
        if (event.type == engine::WindowEvent::Type::user)
            posted.push_back(std::to_string(event.code) + ":" + std::to_string(event.data));
    });

    full->activate();
    EXPECT_FALSE(full->isVisible());
    EXPECT_TRUE(windowed->isVisible());
    EXPECT_TRUE(KZPSettingsController::sharedSettingsController()->isFullscreen());
    windowed->activate();
    EXPECT_FALSE(KZPSettingsController::sharedSettingsController()->isFullscreen());
    // The posted events reach the hook here, in the order of the presses: data 1 asks for
    // fullscreen, 0 for a window.
    view->pollEvents();
    const std::string code = std::to_string(KZPPlatformServices::kWindowModeEvent);
    EXPECT_EQ(posted, (std::vector<std::string>{code + ":1", code + ":0"}));
}

TEST_F(ScreenUiTest, TheExitButtonSaysSoAndClosesTheWindow) {
    showCurrentScene();
    testing::internal::CaptureStdout();
    // No frame runs between the press and the checks, so the 3 closing frames of A do not delay an
    // exit.
    shown()->getButtonByKey("kExitButton")->activate();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Doing exit...");
    EXPECT_TRUE(engine::GLView::sharedOpenGLView()->isCloseRequested());
}

TEST_F(ScreenUiTest, AConfirmedResetEmptiesTheProgressAndTellsTheLockListeners) {
    showCurrentScene();
    // Puts an entry into each of the three stores, so finding them empty afterwards proves
    // something. The lock state is written through the reference that getLockState returns.
    scoreRecords["World"].coins.add(3);
    checkpointRecords["World"].levelSectionId = 4;
    getLockState("Level 2") = false;
    int told = 0;
    addLockStateListener(this, [&] { ++told; });
    shown()->getButtonByKey("kResetButton")->activate();
    EXPECT_TRUE(scoreRecords.empty());
    EXPECT_TRUE(checkpointRecords.empty());
    EXPECT_TRUE(lockStateMap.empty());
    // The listener is told once for the whole reset, not once for each store.
    EXPECT_EQ(told, 1);
    // The callback refers to a local counter, so it must be gone before the test ends.
    removeLockStateListeners(this);
}

// To cover the frame, the larger of the width and height ratios is taken. A 4 x 4 image in 1136 x
// 640 gives 284 and 160, so 284; a 48 x 16 one gives 23.7 and 40, so 40.
TEST_F(ScreenUiFlowTest, TheLaunchImageCoversTheFrame) {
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
        data.write("Default.png", testsupport::readFile(std::string(TEST_SOURCE_DIR) + "/model/data/" + c.image));
        // The three cases write different pictures under the same file name. Without emptying the
        // cache a later case could be measured with an earlier texture.
        engine::TextureCache::sharedTextureCache()->removeAllTextures();
        view->setFrameSize(c.frameWidth, c.frameHeight);
        view->setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::showAll);
        navigator()->reset();
        KZPScreenUi* launch = show();
        engine::Sprite* image = nullptr;
        for (engine::Node* child : launch->getChildren())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) image = sprite;
        ASSERT_NE(image, nullptr) << c.image;
        EXPECT_FLOAT_EQ(image->getScaleX(), c.scale) << c.image << " in " << c.frameWidth;
        EXPECT_FLOAT_EQ(image->getScaleY(), c.scale);
        // The middle of the 1136 x 640 design area, also when the frame has two pixels a point.
        EXPECT_EQ(image->getPosition(), engine::Point(568, 320));
    }
    // The last case doubled the frame of the shared view; later tests expect the usual size.
    view->setFrameSize(1136, 640);
    view->setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::showAll);
}
TEST_F(ScreenUiFlowTest, WithoutALaunchImageTheLaunchScreenStillLoads) {
    int steps = 0;
    const auto saved = KZPScreenUi::setLoadingStep([&] { ++steps; });
    KZPScreenUi* launch = show();
    for (engine::Node* child : launch->getChildren()) EXPECT_EQ(dynamic_cast<engine::Sprite*>(child), nullptr);
    // 11 frames with the one from show(). Loading steps run from the tenth on, which makes 2.
    runFrames(10);
    EXPECT_EQ(steps, 2);
    KZPScreenUi::setLoadingStep(saved);
}
TEST_F(ScreenUiFlowTest, ToAGameSceneWithOrWithoutARestart) {
    // Added before linkFlow(), which links Menu's children as it finds them.
    KZModelObjectButton* checkpoint = button(menu, "Checkpoint", "kStartCheckpointButton");
    const struct {
        KZModelObjectButton* pressed;
        // What the game screen is expected to have been asked: the plain button restarts the
        // scene, the checkpoint button enters it without a restart.
        std::vector<std::string> calls;
    } cases[] = {{go, {"restart"}}, {checkpoint, {}}};
    linkFlow();
    for (const auto& c : cases) {
        navigator()->reset();
        ASSERT_TRUE(navigator()->pushLinkedUi("Load"));
        KZPScreenUi* shown = show();
        tap(buttonFor(shown, c.pressed));
        // Menu has no closing frames, so the navigator has moved by the time tap() returns. The
        // running scene changes one frame later.
        EXPECT_EQ(navigator()->getSceneName(), "World") << c.pressed->getName();
        EXPECT_EQ(navigator()->getCurrentUiName(), "Hud");
        ASSERT_NE(gameScreen, nullptr);
        EXPECT_EQ(gameScreen->calls, c.calls) << c.pressed->getName();
        runFrames(1);
        EXPECT_EQ(engine::Director::sharedDirector()->getRunningScene()->getChildByTag(0), gameScreen);
        // Cleared so that the null check in the next pass can be met only by a newly built game
        // screen.
        gameScreen = nullptr;
    }
}
TEST_F(ScreenUiFlowTest, ALockButtonKeepsTheSectionIdAndAPlainButtonClearsIt) {
    auto* lock = create<KZModelObjectButton>("KZModelObjectLockButton");
    // linkFlow() finds the button by this name, so it must be set before the linking.
    lock->getNameAttribute()->setValue("Lock");
    menu->appendChild(lock);
    linkFlow();
    for (KZModelObjectButton* pressed : {lock, play}) {
        navigator()->reset();
        ASSERT_TRUE(navigator()->pushLinkedUi("Load"));
        KZPScreenUi* shown = show();
        // Set after the screen is shown and right before the press, so the press alone decides
        // whether 7 survives.
        navigator()->setSectionId(7);
        tap(buttonFor(shown, pressed));
        EXPECT_EQ(navigator()->getCurrentUiName(), "Second");
        EXPECT_EQ(navigator()->getSectionId(), pressed == lock ? 7 : 0) << pressed->getName();
    }
}
TEST_F(ScreenUiFlowTest, OverAGameTheButtonsActOnTheGameScreen) {
    for (const char* key : {"kPauseButton", "kRestartButton", "kRestartCheckpointButton", "kBackButton"})
        button(hud, key, key);
    linkFlow();
    navigator()->setCurrentScene("World");
    ASSERT_NE(navigator()->getCurrentScene(), nullptr);
    // Built straight from the navigator's current interface, which is Hud once World is the scene.
    // The layer is not put on a stage, as the taps need none.
    KZPScreenUi* layer = KZPScreenUi::create();
    ASSERT_EQ(layer->getModel(), hud);
    // Seeds the two states that the restarts are expected to clear: the game over flag and a
    // stored switch state.
    gameScreen->setGameOver(true);
    switchStateMap[hud] = false;
    for (const char* key : {"kPauseButton", "kRestartButton", "kRestartCheckpointButton", "kBackButton"})
        tap(layer->getButtonByKey(key));
    // One call per tap, in tap order. The checkpoint restart and the back button both end in "go
    // back"; what tells them apart is that the former also ends the game over.
    EXPECT_EQ(gameScreen->calls, (std::vector<std::string>{"pause", "restart now", "go back", "go back"}));
    EXPECT_FALSE(gameScreen->isGameOver()) << "restarting from the checkpoint ends the game over";
    EXPECT_TRUE(switchStateMap.empty());
}
TEST_F(ScreenUiFlowTest, BackToAScreenOfTheRunningWorldReloadsItsUiLayer) {
    KZModelObjectButton* backTo = linkFlowWithBackToHud();

    navigator()->setCurrentScene("World");
    ASSERT_NE(navigator()->getCurrentScene(), nullptr);
    // Moves from Hud to Options inside World, so the button's target lies in the scene that is
    // already running.
    ASSERT_TRUE(navigator()->pushLinkedUi("Options"));
    gameScreen->setGameOver(true);
    navigator()->setSectionId(3);
    KZPScreenUi* layer = KZPScreenUi::create();
    tap(buttonFor(layer, backTo));
    EXPECT_EQ(navigator()->getCurrentUiName(), "Hud");
    EXPECT_EQ(navigator()->getSectionId(), 0);
    // The scene is kept: the existing game screen reloads its interface layer and is asked for a
    // restart, and no new one is built.
    EXPECT_EQ(gameScreen->calls, (std::vector<std::string>{"reload ui", "request restart"}));

    // Hud is current by now, so the second press finds itself at its target and adds no calls.
    tap(buttonFor(layer, backTo));
    EXPECT_EQ(gameScreen->calls.size(), 2u) << "already there: nothing changes";
}
// Covers two ways into World, a link from Menu and a back-to button on Options. A refused move
// must leave the screen, navigator and scores as they were, and the same button must work once the
// scene can be built.
TEST_F(ScreenUiFlowTest, AButtonToASceneThatCannotBeBuiltLeavesTheScreenWorking) {
    KZModelObjectButton* backTo = linkFlowWithBackToHud();
    const struct {
        const char* from;
        KZModelObjectButton* pressed;
    } cases[] = {{"Menu", go}, {"Options", backTo}};
    for (const auto& c : cases) {
        navigator()->reset();
        // Menu is one link away from the launch screen. Options lies behind World, so it is opened
        // by name instead.
        if (c.pressed == go)
            ASSERT_TRUE(navigator()->pushLinkedUi("Load"));
        else
            ASSERT_EQ(navigator()->navigateTo("", "Options", true), 1);
        KZPScreenUi* shown = show();
        ASSERT_EQ(shownKey(), c.from);
        // Copied before the press, to be compared with the stack after the refusal.
        const std::vector<std::string> stack = navigator()->getUiStack();
        scoreRecords.clear();
        scoreRecords[""].coins.current = 5;
        // Supplies a builder for interface scenes but none for a game field, which is what makes
        // World impossible to build.
        KZPScreenNavigator::SceneBuilders noGameField;
        noGameField.ui = [](bool launch) { return KZPScreenUi::createScene(launch); };
        const KZPScreenNavigator::SceneBuilders builders = KZPScreenNavigator::setSceneBuilders(noGameField);

        engine::ScopedLogCapture log;
        tap(buttonFor(shown, c.pressed));
        runFrames(2);
        EXPECT_EQ(running(), shown) << c.from;
        EXPECT_EQ(navigator()->getSceneName(), "") << c.from;
        EXPECT_EQ(navigator()->getUiStack(), stack) << c.from;
        EXPECT_EQ(navigator()->getUiScreen(), shown) << c.from;
        EXPECT_EQ(scoreRecords[""].coins.current, 5) << c.from << ": the scores stay";
        const std::string refusal = "[KZPScreenNavigator] no game field for the scene World; the navigator stays";
        // Exactly one navigator line is expected, so a refusal reported twice would fail as well.
        EXPECT_EQ(linesWith(log, "[KZPScreenNavigator]"), std::vector<std::string>{refusal}) << c.from;

        // Puts the real builders back before the second press. The button and screen are the same
        // ones as before, so success shows that the refusal left neither of them disabled.
        KZPScreenNavigator::setSceneBuilders(builders);
        tap(buttonFor(shown, c.pressed));
        runFrames(2);
        EXPECT_EQ(navigator()->getSceneName(), "World") << c.from << ": the same button works";
        EXPECT_EQ(navigator()->getCurrentUiName(), "Hud") << c.from;
        ASSERT_NE(gameScreen, nullptr);
        EXPECT_EQ(engine::Director::sharedDirector()->getRunningScene()->getChildByTag(0), gameScreen) << c.from;
        gameScreen = nullptr;
    }
}

TEST_F(ScreenUiFlowTest, KeyBoundButtonsOfTheTopScreenTakeTheirKey) {
    constexpr int kKeyP = 'P';
    dynamic_cast<KZPAttributeKey*>(play->getAttributeByName("Keyboard Key"))->setValue(kKeyP);
    KZPScreenUi* shown = showMenu();
    // Another screen with a button bound to the same key, not on the stage.
    KZPScreenUi* aside = KZPScreenUi::create();
    // This screen has no parent to hold it, so the test keeps a reference of its own across the
    // frame below and gives it back at the end.
    aside->retain();

    EXPECT_FALSE(pressKeyButtons(0, getTopScreen())) << "an unmapped key matches nothing";
    EXPECT_FALSE(pressKeyButtons('Q', getTopScreen()));
    // Returns whether a button took the key. The press merely selects Play; the release completes
    // the click, and the navigation follows from that.
    ASSERT_TRUE(pressKeyButtons(kKeyP, getTopScreen()));
    EXPECT_TRUE(buttonFor(shown, play)->isSelected());
    EXPECT_FALSE(buttonFor(aside, play)->isSelected()) << "only the top screen's buttons";
    ASSERT_TRUE(releaseKeyButtons(kKeyP, getTopScreen()));
    EXPECT_FALSE(buttonFor(shown, play)->isSelected());
    runFrames(1);
    EXPECT_EQ(shownKey(), "Second");
    aside->release();
}
TEST_F(ScreenUiFlowTest, TheButtonsCanBeDisabledTogether) {
    KZPScreenUi* shown = showMenu();
    shown->setButtonsEnabled(false);
    EXPECT_FALSE(shown->areButtonsEnabled());
    EXPECT_FALSE(buttonFor(shown, play)->isEnabled());
    EXPECT_FALSE(buttonFor(shown, go)->isEnabled());
    // A disabled button ignores the whole tap. One frame is enough to tell, since an enabled Play
    // would have brought up Second by then.
    tap(buttonFor(shown, play));
    runFrames(1);
    EXPECT_EQ(running(), shown);
    shown->setButtonsEnabled(true);
    EXPECT_TRUE(buttonFor(shown, play)->isEnabled());
}
