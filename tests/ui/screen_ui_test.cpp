#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "progress/LockStates.h"
#include "tests/ui/UiFixture.h"
#include "ui/KZPObjectButton.h"
#include "ui/KZPPlatformServices.h"

namespace {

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
        for (const char* action : {"kBackButton", "kRestartButton", "kFullscreen", "kWindowed", "kExitButton",
                                   "kResetButton", "kInputControllerActionButton", "kCharacterMoveLeftButton"})
            button(a, action, action);
        button(b, "Back", "kBackButton");
        KZNodeUIStart* start = startNode();
        KZNodeUI* nodeA = uiNode(a);
        link(start, "Load", nodeA);
        link(nodeA, "To B", uiNode(b));
        EXPECT_TRUE(navigator()->pushLinkedUi("Load"));
    }
    void TearDown() override {
        engine::GLView::sharedOpenGLView()->setEventHook(nullptr);
        engine::GLView::sharedOpenGLView()->clearCloseRequest();
        UiFixture::TearDown();
    }

    KZPScreenUi* shown() { return dynamic_cast<KZPScreenUi*>(runningScreen()); }
    // A click: press, release, activate; then the closing phase and the
    // frame in which a new scene takes over.
    void click(const std::string& action) {
        KZPObjectButton* target = shown()->getButtonByKey(action);
        ASSERT_NE(target, nullptr) << action;
        target->selected();
        target->unselected();
        target->activate();
        runFrames(8);
    }
    std::string shownKey() {
        KZPScreen* s = runningScreen();
        return s && s->getModel() ? s->getModel()->getKey() : std::string();
    }

    KZModelScreen *a, *b;
};

}  // namespace

TEST_F(ScreenUiTest, APlainButtonFollowsItsPortAndBackReturns) {
    showCurrentScene();
    ASSERT_EQ(shownKey(), "A");
    KZPObjectButton* toB = shown()->getButtonByKey("kNoAction");
    toB->activate();
    runFrames(1);
    EXPECT_EQ(shownKey(), "A") << "the closing phase runs first";
    EXPECT_EQ(shown()->getScreenState(), KZPScreen::kClosing);
    runFrames(8);
    EXPECT_EQ(shownKey(), "B");
    click("kBackButton");
    EXPECT_EQ(shownKey(), "A");
    EXPECT_EQ(navigator()->getUiStack(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(ScreenUiTest, BackWithoutHistoryAndRestartWithoutAGameChangeNothing) {
    showCurrentScene();
    KZPScreen* first = shown();
    click("kBackButton");
    click("kRestartButton");
    first->keyBackClicked();
    runFrames(8);
    EXPECT_EQ(shown(), first);
    EXPECT_EQ(navigator()->getUiStack(), (std::vector<std::string>{"A"}));
}

TEST_F(ScreenUiTest, TheLaunchScreenRunsOneLoadingStepPerFrameFromTheTenth) {
    navigator()->reset();
    int steps = 0;
    const auto saved = KZPScreenUi::setLoadingStep([&] { ++steps; });
    showCurrentScene();  // frame 1
    ASSERT_TRUE(shown()->isLaunchMode());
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
    act->selected();
    act->unselected();
    EXPECT_EQ(heard, (std::vector<std::string>{"11 from a button", "12 from a button"}));

    KZPObjectButton* left = shown()->getButtonByKey("kCharacterMoveLeftButton");
    left->selected();
    EXPECT_EQ(KZPInputController::sharedInputController()->getHeldActions(), (std::list<int>{kInputActionLeft}));
    left->unselected();
    EXPECT_TRUE(KZPInputController::sharedInputController()->getHeldActions().empty());
}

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
    view->pollEvents();
    const std::string code = std::to_string(KZPPlatformServices::kWindowModeEvent);
    EXPECT_EQ(posted, (std::vector<std::string>{code + ":1", code + ":0"}));
}

TEST_F(ScreenUiTest, TheExitButtonSaysSoAndClosesTheWindow) {
    showCurrentScene();
    testing::internal::CaptureStdout();
    shown()->getButtonByKey("kExitButton")->activate();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Doing exit...");
    EXPECT_TRUE(engine::GLView::sharedOpenGLView()->isCloseRequested());
}

TEST_F(ScreenUiTest, AConfirmedResetEmptiesTheProgressAndTellsTheLockListeners) {
    showCurrentScene();
    scoreRecords["World"].coins.add(3);
    checkpointRecords["World"].levelSectionId = 4;
    getLockState("Level 2") = false;
    int told = 0;
    addLockStateListener(this, [&] { ++told; });
    shown()->getButtonByKey("kResetButton")->activate();
    EXPECT_TRUE(scoreRecords.empty());
    EXPECT_TRUE(checkpointRecords.empty());
    EXPECT_TRUE(lockStateMap.empty());
    EXPECT_EQ(told, 1);
    removeLockStateListeners(this);
}
