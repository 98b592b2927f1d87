/*
 * Exercises a screen built from a model tree: its nodes, its opening, idle and closing phases, ad
 * counting, highlight movement, and how a button press becomes an action. A test first adds
 * children and frame counts to the "Menu" model, then shows the screen, which builds its nodes
 * from that model, and moves time on with runFrames. One fixture reaches the screen through the
 * navigator and its "Load" link. The other puts a recording subclass directly on a scene, so that
 * a press can be observed without navigation. Models serve as the lookup keys for the nodes made
 * from them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/attributes/KZPAttributeEnum.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributePoint.h"
#include "platform/menu/Menu.h"
#include "tests/ui/UiFixture.h"
#include "ui/KZPObjectButton.h"
#include "ui/KZPObjectImage.h"

namespace {

// The launch screen leads to "Menu"; the tests build Menu's children.
class ScreenTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        menu = screen("Menu");
    }
    // Links the flow and shows Menu.
    KZPScreen* show() {
        // The link has to exist before the push, because pushLinkedUi finds its destination
        // through the port named "Load".
        KZNodeUIStart* start = startNode();
        link(start, "Load", uiNode(menu));
        EXPECT_TRUE(navigator()->pushLinkedUi("Load"));
        return showCurrentScene();
    }
    // The name has to belong to a float attribute, since the cast result is used directly.
    static void setFloat(KZModel* model, const char* name, float value) {
        dynamic_cast<KZPAttributeFloat*>(model->getAttributeByName(name))->setValue(value);
    }
    static void place(KZModelObject* object, float x, float y) { object->setPosition(engine::Point(x, y)); }

    KZModelScreen* menu = nullptr;
};

// A screen that records the button actions it is asked to perform.
class RecordingScreen : public KZPScreen {
public:
    // Loads the model before init and schedules the update last, so the phases advance with the
    // frames. The result is autoreleased: show() gives it to the scene before any frame runs.
    static RecordingScreen* create(const std::string& key) {
        auto* screen = new RecordingScreen();
        screen->loadScreen(key);
        screen->init();
        screen->scheduleUpdate();
        return engine::autoreleased(screen);
    }
    // Replaces the action itself, so a recorded press changes neither the scene nor the navigator.
    // What leads up to the action, including the wait for the closing phase, stays that of the
    // base class.
    void performButtonAction(KZModelObjectButton* button) override { performed.push_back(button); }
    // Models in the order their actions ran; a button acting twice appears twice.
    std::vector<KZModelObjectButton*> performed;
};

// A screen "Menu" shown alone on the running scene.
class ScreenButtonActionTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Tests create these two kinds by class name, so the names are registered before any test
        // body runs.
        registerPlainButtonKinds({"KZModelObjectButtonSwitch", "KZModelObjectButtonPurchase"});
        menu = screen("Menu");
    }
    RecordingScreen* show() {
        RecordingScreen* shown = RecordingScreen::create("Menu");
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(shown, 0, 0);
        engine::Director::sharedDirector()->runWithScene(scene);
        // One frame lets the scene take over, so tests start with a screen that is already
        // running.
        runFrames(1);
        return shown;
    }

    KZModelScreen* menu = nullptr;
};

}  // namespace

// Covers the structure built from three children. The object list pairs a model with its node and
// keeps the order of the children, whatever their depths: 3, 5 and the default.
TEST_F(ScreenTest, BuildsAMenuPerButtonAndANodePerImageInChildrenOrder) {
    KZModelObjectImage* back = image(menu, "Backdrop");
    back->setZDepth(3);
    KZModelObjectButton* play = button(menu, "Play");
    play->setZDepth(5);
    KZModelObjectButton* quit = button(menu, "Quit", "kExitButton");
    KZPScreen* shown = show();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getModel(), menu);

    const auto& objects = shown->getObjects();
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0].first, back);
    EXPECT_EQ(objects[1].first, play);
    EXPECT_EQ(objects[2].first, quit);
    EXPECT_NE(dynamic_cast<KZPObjectImage*>(objects[0].second), nullptr);

    auto* playButton = dynamic_cast<KZPObjectButton*>(objects[1].second);
    ASSERT_NE(playButton, nullptr);
    // A button sits inside a menu node of its own, and it is this menu that carries the depth 5
    // and hangs in the interface container. An image has no such wrapper and carries its depth 3
    // itself.
    engine::Node* playMenu = playButton->getParent();
    EXPECT_EQ(playMenu->getTag(), KZPScreen::kMenuTag);
    EXPECT_EQ(playMenu->getZOrder(), 5);
    EXPECT_EQ(playMenu->getParent(), shown->getUiContainer());
    EXPECT_EQ(objects[0].second->getZOrder(), 3);
    EXPECT_EQ(shown->getUiContainer()->getZOrder(), KZPScreen::kContainerZ);
    EXPECT_EQ(shown->getButtonByKey("kExitButton"), objects[2].second);
    // A button made without an action is filed under "kNoAction". Play is the one here, as Quit
    // has a key.
    EXPECT_EQ(shown->getButtonsByKey("kNoAction").size(), 1u);
    // No image: a 100 x 100 button.
    EXPECT_EQ(playButton->getContentSize(), engine::Size(100, 100));
}

TEST_F(ScreenTest, AScreenWithoutButtonsHasNoMenu) {
    image(menu, "Only");
    KZPScreen* shown = show();
    for (engine::Node* child : shown->getUiContainer()->getChildren())
        EXPECT_EQ(dynamic_cast<engine::Menu*>(child), nullptr);
}

TEST_F(ScreenTest, OpensThenIdlesAndALoopingIdleRestartsTheObjectTimers) {
    // 40 opening frames and 40 idle frames at 30 a second last 1.33 s each; there is no closing
    // phase, and the idle phase loops.
    frames(menu, 40, 40, 0, true);
    button(menu, "Play");
    KZPScreen* shown = show();
    auto* playButton = dynamic_cast<KZPObjectButton*>(shown->getObjects()[0].second);
    EXPECT_EQ(shown->getScreenState(), KZPScreen::kOpening);
    runFrames(78, 1.0f / 60);  // 1.3 s in all
    EXPECT_EQ(shown->getScreenState(), KZPScreen::kOpening);
    runFrames(3);  // past 40 / 30 s
    EXPECT_EQ(shown->getScreenState(), KZPScreen::kIdle);
    // The state time starts again with the new phase. Had it run on from the opening it would be
    // above 1.3 s here.
    EXPECT_LT(shown->getStateTime(), 0.1f);
    runFrames(60);
    // Read about 1 s into the idle phase. The next 25 frames add 0.42 s and so cross the 1.33 s
    // mark, after which a timer that was reset holds a far smaller value.
    const float before = playButton->getTimer();
    runFrames(25);  // the idle phase restarts once 40 frames at 30 a second have passed
    EXPECT_EQ(shown->getScreenState(), KZPScreen::kIdle);
    EXPECT_LT(playButton->getTimer(), before) << "the restart reset the button's timer";
}

// Runs both cases of runAfterClose. Without closing frames the callback runs inside the call and
// the closing state is not entered; with 15 frames at 30 a second it has to wait 0.5 s.
TEST_F(ScreenTest, AButtonActionWaitsForTheClosingPhase) {
    for (int closeFrames : {0, 15}) {
        // Back to the launch screen, since show() follows "Load" from there on each pass.
        navigator()->reset();
        frames(menu, 0, 40, closeFrames);
        KZPScreen* shown = show();
        int runs = 0;
        shown->runAfterClose([&] { ++runs; });
        if (closeFrames == 0) {
            EXPECT_EQ(runs, 1);
            EXPECT_NE(shown->getScreenState(), KZPScreen::kClosing);
            continue;
        }
        EXPECT_EQ(runs, 0);
        EXPECT_EQ(shown->getScreenState(), KZPScreen::kClosing);
        runFrames(27);  // 0.45 s
        EXPECT_EQ(runs, 0);
        // 33 frames make 0.55 s, just past the 0.5 s of the closing phase.
        runFrames(6);
        EXPECT_EQ(runs, 1);
    }
}

// The counters live on the model and go up with each showing until they reach their frequency,
// then return to 0. Banner: 1, 2, then 3 becomes 0. Interstitial: 1, then 2 becomes 0.
TEST_F(ScreenTest, BannersAndInterstitialsFollowTheirFrequencies) {
    setFloat(menu, "Ad Banner Freq.", 3);
    setFloat(menu, "Ad Interstitials Freq.", 2);
    dynamic_cast<KZPAttributeEnum*>(menu->getAttributeByName("Ad Interstitial"))->setValue("kAdMob");
    KZPScreen* shown = show();  // first showing
    EXPECT_EQ(menu->bannerCounter, 1);
    EXPECT_EQ(menu->interstitialCounter, 1);
    EXPECT_TRUE(shown->getUiContainer()->isVisible());

    shown->showAds();  // second: the interstitial hides the interface for 0.5 s
    EXPECT_EQ(menu->interstitialCounter, 0);
    EXPECT_FALSE(shown->getUiContainer()->isVisible());
    // 29 frames are 0.48 s, still within the 0.5 s; the next 3 bring it to 0.53 s.
    runFrames(29);
    EXPECT_FALSE(shown->getUiContainer()->isVisible());
    runFrames(3);
    EXPECT_TRUE(shown->getUiContainer()->isVisible());

    // Has to come before the showing it applies to. Without it the third showing would raise the
    // interstitial counter from 0 to 1.
    shown->skipNextInterstitial();
    shown->showAds();  // third: the banner counts and resets, the interstitial does not count
    EXPECT_EQ(menu->bannerCounter, 0);
    EXPECT_EQ(menu->interstitialCounter, 0);

    KZPSettingsController::sharedSettingsController()->setAdsRemoved(true);
    shown->showAds();
    EXPECT_EQ(menu->bannerCounter, 0) << "with ads removed nothing is counted";
}

// The codes used are 12 for up, 13 for down and 15 for right. A candidate must lie in the
// direction asked for and not too far off its axis; the nearest one wins, and without a candidate
// the highlight stays.
TEST_F(ScreenTest, TheHighlightMovesToTheNearestButtonInTheDirection) {
    KZModelObjectButton* middle = button(menu, "Middle");
    KZModelObjectButton* up = button(menu, "Up");
    KZModelObjectButton* farUp = button(menu, "Far up");
    KZModelObjectButton* aside = button(menu, "Aside");
    // The distances below count on the buttons being where place() puts them, so they must not
    // stick to an edge.
    for (KZModelObjectButton* b : {middle, up, farUp, aside})
        b->setStickToEdge(false);
    place(middle, 500, 300);
    place(up, 500, 400);
    place(farUp, 500, 500);
    place(aside, 650, 350);  // 150 across: never a candidate up or down
    KZPScreen* shown = show();
    auto item = [&](KZModel* m) { return dynamic_cast<engine::MenuItem*>(shown->getObjectForModel(m)); };

    shown->hilightButton(12);  // nothing selected: the first item, then up from it
    EXPECT_FALSE(item(middle)->isSelected());
    EXPECT_TRUE(item(up)->isSelected());
    shown->hilightButton(12);
    EXPECT_TRUE(item(farUp)->isSelected());
    shown->hilightButton(12);  // nothing further up: it stays
    EXPECT_TRUE(item(farUp)->isSelected());
    shown->hilightButton(15);  // aside lies 150 below far up: not within reach
    EXPECT_TRUE(item(farUp)->isSelected());
    // Two steps down, from 500 to 400 to 300; Aside is passed over as it lies 150 across.
    shown->hilightButton(13);
    shown->hilightButton(13);
    EXPECT_TRUE(item(middle)->isSelected());
    EXPECT_FALSE(item(aside)->isSelected());
    // From Middle, Aside is 150 to the right and 50 up, which is close enough to the axis. From
    // Far up it was 150 off and was refused.
    shown->hilightButton(15);
    EXPECT_TRUE(item(aside)->isSelected());
}

TEST_F(ScreenTest, TheTopScreenIsTheInnermostOne) {
    KZPScreen* shown = show();
    EXPECT_EQ(getRunningScreen(), shown);
    EXPECT_EQ(getTopScreen(), shown);
    KZPScreenUi* overlay = KZPScreenUi::create();
    // A child screen hides the interface of its parent and becomes the top screen, while the
    // running screen remains the outer one. Closing the child undoes both effects.
    shown->addChildScreen(overlay);
    EXPECT_FALSE(shown->getUiContainer()->isVisible());
    EXPECT_EQ(getRunningScreen(), shown);
    EXPECT_EQ(getTopScreen(), overlay);
    overlay->closeScreen();
    EXPECT_EQ(getTopScreen(), shown);
    EXPECT_TRUE(shown->getUiContainer()->isVisible());
}


TEST_F(ScreenButtonActionTest, APressedButtonActsOnceTheClosingPhaseHasRun) {
    KZModelObjectButton* play = button(menu, "Play");
    frames(menu, 40, 40, 15);
    RecordingScreen* shown = show();
    // The press comes one frame into the 40 opening frames, so a button need not wait for the idle
    // phase to start the closing one.
    buttonFor(shown, play)->activate();
    EXPECT_TRUE(shown->performed.empty());
    EXPECT_EQ(shown->getScreenState(), KZPScreen::kClosing);
    // 0.55 s, just beyond the 0.5 s that 15 closing frames last.
    runFrames(33);
    EXPECT_EQ(shown->performed, std::vector<KZModelObjectButton*>{play});
    runFrames(60);
    EXPECT_EQ(shown->performed.size(), 1u) << "the action runs once";
}

TEST_F(ScreenButtonActionTest, ASenderWithoutAButtonModelDoesNothing) {
    KZModelObjectButton* play = button(menu, "Play");
    // With no closing frames the action runs within the press itself, so the list can be checked
    // without running a frame.
    frames(menu, 40, 40, 0);
    RecordingScreen* shown = show();
    // A valid press first shows that recording works; the count of 1 is then the baseline for the
    // two senders without a model.
    buttonFor(shown, play)->activate();
    EXPECT_EQ(shown->performed, std::vector<KZModelObjectButton*>{play});
    shown->buttonPressed(nullptr);
    shown->buttonPressed(engine::Node::create());
    EXPECT_EQ(shown->performed.size(), 1u) << "a sender without a button model does nothing";
}

// These presses are dealt with before performButtonAction is reached. Two are told apart by their
// action key, the third by the class of its model.
TEST_F(ScreenButtonActionTest, ServiceButtonsAndPurchaseKindsLeaveTheScreenAlone) {
    frames(menu, 40, 40, 0);
    KZModelObjectButton* restore = button(menu, "Restore", "kRestorePurchasesButton");
    KZModelObjectButton* services = button(menu, "Services", "kGameServices");
    auto* purchase = create<KZModelObjectButton>("KZModelObjectButtonPurchase");
    // Appended before show(), because the screen makes its nodes from the children present when it
    // loads.
    menu->appendChild(purchase);
    RecordingScreen* shown = show();
    for (KZModel* model : std::vector<KZModel*>{restore, services, purchase}) {
        KZPObjectButton* pressed = buttonFor(shown, model);
        ASSERT_NE(pressed, nullptr) << model->getClassName();
        pressed->activate();
    }
    EXPECT_TRUE(shown->performed.empty());
    EXPECT_EQ(shown->getButtonsByKey("kGameServices").size(), 1u);
}

TEST_F(ScreenButtonActionTest, AResetRestartsButtonTimersButNotASwitchs) {
    KZModelObjectButton* plain = button(menu, "Plain");
    auto* toggle = create<KZModelObjectButton>("KZModelObjectButtonSwitch");
    menu->appendChild(toggle);
    RecordingScreen* shown = show();
    // 30 frames are 0.5 s, enough to lift both timers above 0.4 and make a reset visible.
    runFrames(30);
    ASSERT_GT(buttonFor(shown, plain)->getTimer(), 0.4f);
    const float switchTime = buttonFor(shown, toggle)->getTimer();
    ASSERT_GT(switchTime, 0.4f);
    shown->resetObjects();
    EXPECT_EQ(buttonFor(shown, plain)->getTimer(), 0);
    // An exact comparison works because no frame runs between reading the switch's time and the
    // reset.
    EXPECT_EQ(buttonFor(shown, toggle)->getTimer(), switchTime);
    EXPECT_EQ(shown->getStateTime(), 0);
}

TEST_F(ScreenButtonActionTest, RemovingAnObjectTakesItsNodeOffTheScreen) {
    KZModelObjectImage* picture = image(menu, "Picture");
    KZModelObjectImage* other = image(menu, "Other");
    RecordingScreen* shown = show();
    engine::Node* node = shown->getObjectForModel(picture);
    ASSERT_NE(node, nullptr);
    // Null is accepted and removes nothing, as does the second removal of the same picture further
    // down.
    shown->removeObjectForModel(nullptr);
    shown->removeObjectForModel(picture);
    EXPECT_EQ(shown->getObjectForModel(picture), nullptr);
    // The node leaves the container as well as the object list, so one child is left: the node of
    // Other.
    EXPECT_EQ(shown->getUiContainer()->getChildren().size(), 1u);
    EXPECT_NE(shown->getObjectForModel(other), nullptr);
    shown->removeObjectForModel(picture);
    EXPECT_EQ(shown->getObjects().size(), 1u);
    runFrames(2);  // the remaining object still updates
}

TEST_F(ScreenButtonActionTest, TheDefaultHighlightIsTheTopmostButtonAndAPressActsOnIt) {
    frames(menu, 40, 40, 0);
    // High and Also high share the top depth 4, and the later one, index 3, is expected to win.
    // Lower comes last with depth 2, so being last is not enough by itself.
    const struct {
        const char* name;
        int z;
    } buttons[] = {{"Below", -1}, {"Low", 1}, {"High", 4}, {"Also high", 4}, {"Lower", 2}};
    std::vector<KZModelObjectButton*> models;
    for (const auto& b : buttons) {
        models.push_back(button(menu, b.name));
        models.back()->setZDepth(b.z);
    }
    RecordingScreen* shown = show();
    shown->hilightDefaultButton();
    for (std::size_t i = 0; i < models.size(); ++i)
        EXPECT_EQ(buttonFor(shown, models[i])->isSelected(), i == 3) << buttons[i].name;
    // Acts on the highlight set just above; with 0 closing frames the action is recorded at once.
    shown->pressHilightButton();
    EXPECT_EQ(shown->performed, std::vector<KZModelObjectButton*>{models[3]});
}
