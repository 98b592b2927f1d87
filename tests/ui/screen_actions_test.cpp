/*
 * Runs a screen alone on a scene and checks what pressing, resetting, removing and highlighting
 * its objects does. The screen's performButtonAction() is replaced by one that notes the button
 * model, so a test sees which action came through and how often, without its effects. Tests fill
 * the menu model and set its frame counts first, then call show(), and reach the nodes through the
 * models they were made for. Time passes through runFrames().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/UiFixture.h"

namespace {

// A screen that records the button actions it is asked to perform.
class RecordingScreen : public KZPScreen {
public:
    static RecordingScreen* create(const std::string& key) {
        auto* screen = new RecordingScreen();
        screen->loadScreen(key);
        screen->init();
        screen->scheduleUpdate();
        return engine::autoreleased(screen);
    }
    // The base version is not called, so a press ends here and the screen stays in place for
    // further checks.
    void performButtonAction(KZModelObjectButton* button) override { performed.push_back(button); }
    std::vector<KZModelObjectButton*> performed;
};

// A screen "Menu" shown alone on the running scene.
class ScreenActionsTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Button kinds whose own models come later: plain button models under their names.
        for (const char* kind : {"KZModelObjectButtonSwitch", "KZModelObjectButtonPurchase"})
            controller->registerFactory(kind, [kind] { return new KZModelObjectButton(kind); });
        menu = screen("Menu");
    }
    // The menu's buttons, images and closing frames have to be in the model before this call,
    // which loads the screen from it.
    RecordingScreen* show() {
        RecordingScreen* shown = RecordingScreen::create("Menu");
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(shown, 0, 0);
        engine::Director::sharedDirector()->runWithScene(scene);
        runFrames(1);
        return shown;
    }
    void setCloseFrames(int close) { frames(menu, 40, 40, close); }

    KZModelScreen* menu = nullptr;
};

}  // namespace

TEST_F(ScreenActionsTest, APressedButtonActsOnceTheClosingPhaseHasRun) {
    KZModelObjectButton* play = button(menu, "Play");
    setCloseFrames(15);
    RecordingScreen* shown = show();
    buttonFor(shown, play)->activate();
    EXPECT_TRUE(shown->performed.empty());
    EXPECT_EQ(shown->getScreenState(), KZPScreen::kClosing);
    // The 15 closing frames are still running after 0.45 s; the 6 frames below bring the total to
    // 33, or 0.55 s, by which time the phase is over.
    runFrames(27);  // 0.45 s
    EXPECT_TRUE(shown->performed.empty());
    runFrames(6);
    EXPECT_EQ(shown->performed, std::vector<KZModelObjectButton*>{play});
    // Another second passes to catch an action that would repeat while the screen remains in
    // place.
    runFrames(60);
    EXPECT_EQ(shown->performed.size(), 1u) << "the action runs once";
}

TEST_F(ScreenActionsTest, WithoutAClosingPhaseTheActionRunsAtOnce) {
    KZModelObjectButton* play = button(menu, "Play");
    setCloseFrames(0);
    RecordingScreen* shown = show();
    // With no closing frames the action runs inside activate(), so no frame has to pass before the
    // check.
    buttonFor(shown, play)->activate();
    EXPECT_EQ(shown->performed, std::vector<KZModelObjectButton*>{play});
    EXPECT_NE(shown->getScreenState(), KZPScreen::kClosing);
    shown->buttonPressed(nullptr);
    shown->buttonPressed(engine::Node::create());
    EXPECT_EQ(shown->performed.size(), 1u) << "a sender without a button model does nothing";
}

TEST_F(ScreenActionsTest, ServiceButtonsAndPurchaseKindsLeaveTheScreenAlone) {
    setCloseFrames(0);
    KZModelObjectButton* restore = button(menu, "Restore", "kRestorePurchasesButton");
    KZModelObjectButton* services = button(menu, "Services", "kGameServices");
    auto* purchase = create<KZModelObjectButton>("KZModelObjectButtonPurchase");
    menu->appendChild(purchase);
    RecordingScreen* shown = show();
    // The vector holds base pointers because buttonFor() is asked for each kind in the same way,
    // and the class name in the message tells which one failed.
    for (KZModel* model : std::vector<KZModel*>{restore, services, purchase}) {
        KZPObjectButton* pressed = buttonFor(shown, model);
        ASSERT_NE(pressed, nullptr) << model->getClassName();
        pressed->activate();
    }
    EXPECT_TRUE(shown->performed.empty());
    EXPECT_EQ(shown->getButtonsByKey("kGameServices").size(), 1u);
}

TEST_F(ScreenActionsTest, AResetRestartsButtonTimersButNotASwitchs) {
    KZModelObjectButton* plain = button(menu, "Plain");
    // The model is an ordinary button model registered under the switch's class name, so it has a
    // timer just like the plain one.
    auto* toggle = create<KZModelObjectButton>("KZModelObjectButtonSwitch");
    menu->appendChild(toggle);
    RecordingScreen* shown = show();
    runFrames(30);
    ASSERT_GT(buttonFor(shown, plain)->getTimer(), 0.4f);
    // The value is kept because the reset has to leave it exactly as it is; no frame runs between
    // here and the comparison.
    const float switchTime = buttonFor(shown, toggle)->getTimer();
    ASSERT_GT(switchTime, 0.4f);
    shown->resetObjects();
    EXPECT_EQ(buttonFor(shown, plain)->getTimer(), 0);
    EXPECT_EQ(buttonFor(shown, toggle)->getTimer(), switchTime);
    EXPECT_EQ(shown->getStateTime(), 0);
}

TEST_F(ScreenActionsTest, RemovingAnObjectTakesItsNodeOffTheScreen) {
    KZModelObjectImage* picture = image(menu, "Picture");
    KZModelObjectImage* other = image(menu, "Other");
    RecordingScreen* shown = show();
    engine::Node* node = shown->getObjectForModel(picture);
    ASSERT_NE(node, nullptr);
    // A null model is ignored, and so is the repeated removal further down, which leaves the other
    // object in place.
    shown->removeObjectForModel(nullptr);
    shown->removeObjectForModel(picture);
    EXPECT_EQ(shown->getObjectForModel(picture), nullptr);
    EXPECT_EQ(shown->getUiContainer()->getChildren().size(), 1u);
    EXPECT_NE(shown->getObjectForModel(other), nullptr);
    shown->removeObjectForModel(picture);
    EXPECT_EQ(shown->getObjects().size(), 1u);
    // An update after the removal would reach the removed node if the screen still kept it in a
    // list.
    runFrames(2);  // the remaining object still updates
}

TEST_F(ScreenActionsTest, TheDefaultHighlightIsTheTopmostButtonAndAPressActsOnIt) {
    setCloseFrames(0);
    const struct {
        const char* name;
        // High and Also high share the greatest depth, 4. The later one, index 3, has to win, so
        // neither the order of creation nor the depth alone decides.
        int z;
    } buttons[] = {{"Below", -1}, {"Low", 1}, {"High", 4}, {"Also high", 4}, {"Lower", 2}};
    std::vector<KZModelObjectButton*> models;
    for (const auto& b : buttons) {
        models.push_back(button(menu, b.name));
        models.back()->setZDepth(b.z);
    }
    RecordingScreen* shown = show();
    shown->hilightDefaultButton();
    // Checking the whole list shows that one button is selected and the rest are not.
    for (std::size_t i = 0; i < models.size(); ++i)
        EXPECT_EQ(buttonFor(shown, models[i])->isSelected(), i == 3) << buttons[i].name;
    shown->pressHilightButton();
    EXPECT_EQ(shown->performed, std::vector<KZModelObjectButton*>{models[3]});
}
