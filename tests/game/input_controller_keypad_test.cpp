// The input controller as the keypad's delegate and as the shared one: which
// controller hears the keypad, and what the keys do on the running screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/KZPInputController.h"
#include "platform/base/Log.h"
#include "platform/graphics/Director.h"
#include "platform/graphics/Scene.h"
#include "platform/input/KeypadDispatcher.h"
#include "ui/KZPScreen.h"

namespace {

// A running screen that records what reaches its keypad handlers and its
// highlight.
class KeypadScreen : public KZPScreen {
public:
    static KeypadScreen* create() { return engine::autoreleased(new KeypadScreen()); }
    void keyBackClicked() override { heard.push_back("back"); }
    void onKeyDown(int code) override { heard.push_back("down " + std::to_string(code)); }
    void onKeyUp(int code) override { heard.push_back("up " + std::to_string(code)); }
    void pressHilightButton() override { heard.push_back("press highlighted"); }
    void hilightButton(int direction) override { heard.push_back("highlight " + std::to_string(direction)); }

    std::vector<std::string> heard;
};

class InputKeypadTest : public ::testing::Test {
protected:
    // One frame runs before the assert, so that the scene and its screen are in place when a case
    // starts. The assert matters because the cases read what the controller sends to the running
    // screen, and with another screen running, the list here would stay empty.
    void SetUp() override {
        engine::Scene* scene = engine::Scene::create();
        screen = KeypadScreen::create();
        scene->addChild(screen);
        engine::Director::sharedDirector()->runWithScene(scene);
        engine::Director::sharedDirector()->mainLoop(1.0f / 60);
        ASSERT_EQ(getRunningScreen(), screen);
    }
    // The controller is shared by the whole process. Purging it empties the slot and ends its
    // listening to the keypad, so the next case starts with a controller of its own.
    void TearDown() override {
        KZPInputController::purgeSharedController();
        engine::Director::sharedDirector()->purgeScenes();
    }

    static engine::KeypadDispatcher* keypad() { return engine::KeypadDispatcher::sharedDispatcher(); }
    // Compares whole lines and counts them, so that a case can tell one call from two, which a
    // check for mere presence can't.
    static int countLines(const engine::ScopedLogCapture& log, const std::string& text) {
        int n = 0;
        for (const std::string& line : log.lines()) n += line == text;
        return n;
    }

    KeypadScreen* screen = nullptr;
};

TEST_F(InputKeypadTest, KeyUpCodesGoToTheRunningScreen) {
    // The arrow codes 19 to 22 move the highlight by 12 to 15, so 19 is expected to give "up 19"
    // and then "highlight 12". Codes 3 and 98 lie next to mapped ones and have an empty list: the
    // screen hears the key-up and nothing follows.
    const struct {
        int code;
        std::vector<std::string> then;  // after the screen's own key-up handler
    } cases[] = {
        {4, {"back"}},           {97, {"back"}},          {19, {"highlight 12"}},       {20, {"highlight 13"}},
        {21, {"highlight 14"}},  {22, {"highlight 15"}},  {23, {"press highlighted"}},  {96, {"press highlighted"}},
        {99, {"press highlighted"}}, {100, {"press highlighted"}}, {3, {}},              {98, {}},
    };
    KZPInputController* input = KZPInputController::sharedInputController();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        screen->heard.clear();
        engine::ScopedLogCapture log;
        input->onKeyUp(c.code);
        // The order counts: the screen's own key-up handler comes first, and the back or highlight
        // call that the code stands for comes after it.
        std::vector<std::string> expected{"up " + std::to_string(c.code)};
        expected.insert(expected.end(), c.then.begin(), c.then.end());
        EXPECT_EQ(screen->heard, expected);
        EXPECT_TRUE(log.contains("[KZPInputController] key UP clicked"));
    }

    screen->heard.clear();
    engine::ScopedLogCapture log;
    // 19 moves the highlight when it is released, so a press that moved it too would make one
    // stroke count twice.
    input->onKeyDown(19);
    input->keypadAction(16);
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"down 19"})) << "key down only passes on; 16 moves nothing";
    EXPECT_TRUE(log.contains("[KZPInputController] key Down clicked"));
    EXPECT_TRUE(log.contains("[KZPInputController] - keyPressed: 16"));
}

TEST_F(InputKeypadTest, OnlyTheSharedControllerMadeOnDemandPassesTheBackKeyOn) {
    // One capture spans the whole case, so the counts below add up: deallocations go 1, 2, 3,
    // while the back line stays at 1 after the second dispatch because no controller heard it.
    engine::ScopedLogCapture log;
    KZPInputController* made = KZPInputController::sharedInputController();
    ASSERT_TRUE(keypad()->hasDelegate(made));
    keypad()->dispatchBackClicked();
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"back"}));
    EXPECT_EQ(countLines(log, "key Back CLCIKED"), 1);

    // A game field makes its own, which becomes the shared one; the field
    // hears the keypad itself.
    screen->heard.clear();
    KZPInputController* field = KZPInputController::create();
    // Stands for the field's own hold on its controller. It keeps the pointer usable after the
    // slot is purged, until the release further down.
    field->retain();
    engine::AutoreleasePool::sharedPool().drain();
    EXPECT_EQ(KZPInputController::sharedInputController(), field);
    EXPECT_EQ(countLines(log, "KZPInputController - deallocated"), 1) << "the replaced one is let go";
    keypad()->dispatchBackClicked();
    EXPECT_EQ(screen->heard, std::vector<std::string>{}) << "no stale controller passes it on";
    EXPECT_EQ(countLines(log, "key Back CLCIKED"), 1);

    // The field goes: its controller leaves the slot, and the next one asked
    // for listens to the keypad, alone.
    KZPInputController::purgeSharedController();
    // Reads the slot without filling it. Asking for the shared controller here would make a new
    // one and hide that the slot is empty.
    EXPECT_EQ(KZPInputController::currentSharedController(), nullptr);
    field->release();
    EXPECT_EQ(countLines(log, "KZPInputController - deallocated"), 2);
    KZPInputController* next = KZPInputController::sharedInputController();
    EXPECT_TRUE(keypad()->hasDelegate(next));
    keypad()->dispatchBackClicked();
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"back"}));
    KZPInputController::purgeSharedController();
    // The purge takes the controller off the keypad as well as out of the slot. Nothing else
    // retained this one, so it is also the third to be deallocated.
    EXPECT_FALSE(keypad()->hasDelegate(next));
    EXPECT_EQ(countLines(log, "KZPInputController - deallocated"), 3);
}

TEST_F(InputKeypadTest, AFieldsControllerOutlivesTheSlotWhileItsFieldHoldsIt) {
    KZPInputController* field = KZPInputController::create();
    field->retain();
    engine::AutoreleasePool::sharedPool().drain();
    EXPECT_EQ(KZPInputController::currentSharedController(), field);
    EXPECT_FALSE(keypad()->hasDelegate(field)) << "only one made on demand listens to the keypad";

    KZPInputController* later = KZPInputController::create();
    engine::AutoreleasePool::sharedPool().drain();
    EXPECT_EQ(KZPInputController::currentSharedController(), later) << "the last one made";
    // By now the slot holds the later controller, so the retain above is what keeps this one
    // alive. A held direction shows that it still keeps its own list of actions.
    field->actionBegan(kInputActionLeft, nullptr);  // still whole
    EXPECT_EQ(field->getHeldActions().size(), 1u);
    field->release();
    KZPInputController::purgeSharedController();
    EXPECT_EQ(KZPInputController::currentSharedController(), nullptr);
}

}  // namespace
