/*
 * Feeds raw key codes to the key handlers and checks who gets each key: a button of the top screen
 * bound to it, the input controller's held actions or, for Escape, the running screen's back key.
 * Input codes are first translated through the key table, and inputActionForKey matches the result
 * against the keys in the general settings. The fixture creates those settings before each test,
 * since the default bindings come from them. A press is followed by its release, because the held
 * list lives in a shared controller.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/KZModelGeneralSettings.h"
#include "model/attributes/KZPAttributeKey.h"
#include "platform/base/Log.h"
#include "player/EventHandler.h"
#include "player/KeyCodeTable.h"
#include "tests/ui/UiFixture.h"
#include "ui/KZPObjectButton.h"

namespace {

// The key table's results for the arrow keys: input code 200 translates to 16777235 and 203 to
// 16777234, so the presses below reach these bindings.
constexpr int toolUp = 16777235, toolLeft = 16777234, toolRight = 16777236, toolDown = 16777237;

class EventHandlerTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        general = create<KZModelGeneralSettings>("KZModelGeneralSettings");
    }
    // The name must be that of a KZPAttributeKey: the cast's result is used unchecked, so another
    // kind of attribute means a null pointer, not a failed expectation.
    void setKey(const char* name, int code) {
        dynamic_cast<KZPAttributeKey*>(general->getAttributeByName(name))->setValue(code);
    }
    static const std::list<int>& held() { return KZPInputController::sharedInputController()->getHeldActions(); }

    KZModelGeneralSettings* general = nullptr;
};

}  // namespace

TEST_F(EventHandlerTest, KeysGiveTheActionsOfTheGeneralSettingsInTheirOrder) {
    const struct {
        int tool;
        int action;
    } cases[] = {
        {toolUp, kInputActionUp},        {toolDown, kInputActionDown},          {toolLeft, kInputActionLeft},
        {toolRight, kInputActionRight},  {'X', kInputActionMotorCW},            {'Z', kInputActionMotorCCW},
        {',', kInputActionRotateLeft},   {'.', kInputActionRotateRight},        {' ', kInputActionShoot},
        {'J', kInputActionJump},         {'Q', 0},
    };
    for (const auto& c : cases) EXPECT_EQ(inputActionForKey(c.tool), c.action) << c.tool;

    setKey("Jump Key", toolUp);
    EXPECT_EQ(inputActionForKey(toolUp), kInputActionUp) << "the first match wins";
    // Zero is also what translateKeyCode gives for keys it lacks, such as 28 for Return; without
    // this rule they would all shoot here.
    setKey("Shoot Key", 0);
    EXPECT_EQ(inputActionForKey(0), 0) << "a key the table lacks never matches";
}

TEST_F(EventHandlerTest, APressStartsTheActionAndTheReleaseEndsIt) {
    engine::ScopedLogCapture log;
    handleKeyPressed(200, "Up", 0);
    EXPECT_EQ(held(), (std::list<int>{kInputActionUp}));
    handleKeyReleased(200, "Up");
    EXPECT_TRUE(held().empty());
    handleKeyPressed(28, "Return", '\r');  // not in the table
    EXPECT_TRUE(held().empty());
    EXPECT_TRUE(log.contains(" KeyPressed {200, Up} Character ("));
    EXPECT_TRUE(log.contains("KeyReleased {Up}"));
}

TEST_F(EventHandlerTest, AKeyBoundToAButtonOnTheTopScreenPressesItInstead) {
    KZModelScreen* menu = screen("Menu");
    // Left is also the default key of kInputActionLeft, so an empty held list proves that the
    // button goes first.
    KZModelObjectButton* bound = button(menu, "Bound", "kNoAction", toolLeft);
    link(startNode(), "Load", uiNode(menu));
    ASSERT_TRUE(navigator()->pushLinkedUi("Load"));
    KZPScreen* shown = showCurrentScene();
    auto* b = dynamic_cast<KZPObjectButton*>(shown->getObjectForModel(bound));
    ASSERT_NE(b, nullptr);

    handleKeyPressed(203, "Left", 0);
    EXPECT_TRUE(b->isSelected());
    EXPECT_TRUE(held().empty()) << "the key belongs to the button";
    handleKeyReleased(203, "Left");
    EXPECT_FALSE(b->isSelected());
    EXPECT_TRUE(held().empty());
}

// Menu, then Second over it, whose one button is bound to the key given.
class EscapeKeyTest : public EventHandlerTest {
protected:
    // Leaves Second on top of Menu; a closeKey of -1 matches no key. A failed ASSERT leaves only
    // this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void showSecondOverMenu(int closeKey) {
        KZModelScreen* menu = screen("Menu");
        KZModelScreen* second = screen("Second");
        button(menu, "Next");
        close = button(second, "Close", "kNoAction", closeKey);
        KZNodeUI* menuNode = uiNode(menu);
        link(startNode(), "Load", menuNode);
        link(menuNode, "Next", uiNode(second));
        ASSERT_TRUE(navigator()->pushLinkedUi("Load"));
        ASSERT_TRUE(navigator()->pushLinkedUi("Next"));
        shown = showCurrentScene();
        ASSERT_EQ(shownKey(), "Second");
        ASSERT_EQ(getTopScreen(), shown);
    }
    static void escape() {
        handleKeyPressed(1, "Escape", 27);
        handleKeyReleased(1, "Escape");
        // Gives a change of screen the frames to finish before shownKey is read.
        runFrames(8);
    }

    KZModelObjectButton* close = nullptr;
    KZPScreen* shown = nullptr;
};

TEST_F(EscapeKeyTest, AnEscapeNoButtonTakesIsTheBackKeyOfTheRunningScreen) {
    ASSERT_NO_FATAL_FAILURE(showSecondOverMenu(-1));
    engine::ScopedLogCapture log;
    escape();
    EXPECT_TRUE(log.contains("key Back CLCIKED"));
    EXPECT_TRUE(log.contains("[KZPScreenUi] keyBackClicked"));
    EXPECT_EQ(shownKey(), "Menu") << "the screen went back";
}

TEST_F(EscapeKeyTest, AnEscapeBoundToAButtonOfTheInnermostScreenIsThatButtons) {
    ASSERT_NO_FATAL_FAILURE(showSecondOverMenu(kToolEscape));
    engine::ScopedLogCapture log;
    // Not escape(), because the button is selected only between the press and the release.
    handleKeyPressed(1, "Escape", 27);
    EXPECT_TRUE(dynamic_cast<KZPObjectButton*>(shown->getObjectForModel(close))->isSelected());
    handleKeyReleased(1, "Escape");
    runFrames(8);
    EXPECT_FALSE(log.contains("key Back CLCIKED"));
    EXPECT_EQ(shownKey(), "Second");
}
