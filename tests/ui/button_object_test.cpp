/*
 * Exercises the buttons that KZPObjectButton::createWithModel builds, on a scene the director
 * runs. A test gets a model by class name from model(), sets its attributes and hands it to
 * build(), which adds the button to the scene and wires callbacks that append words to heard. The
 * button is then driven by direct calls, by keys or by update() after an attribute change, and
 * heard, the log or the button's state is compared. Switches also share switchStateMap, which
 * outlives single buttons and so is emptied after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributeSprite.h"
#include "model/attributes/KZPAttributeString.h"
#include "platform/base/Log.h"
#include "platform/graphics/Sprite.h"
#include "tests/ui/UiFixture.h"
#include "ui/KZPSwitchStates.h"

namespace {

const char* const kKinds[] = {"KZModelObjectButtonUrl",     "KZModelObjectButtonFacebook",
                              "KZModelObjectButtonSwitch",  "KZModelObjectButtonControl",
                              "KZModelObjectButtonSoundControl", "KZModelObjectButtonPowerup"};

// Buttons built by the factory on a running scene, with a record of what
// their callbacks heard.
class ButtonObjectTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Button kinds whose own models come later: plain button models under their names.
        for (const char* kind : kKinds)
            controller->registerFactory(kind, [kind] { return new KZModelObjectButton(kind); });
        scene = engine::Scene::create();
        engine::Director::sharedDirector()->runWithScene(scene);
        runFrames(1);
    }
    void TearDown() override {
        // Entries are found by model pointer, so one left behind could match a later test's model
        // at the same address and start its switch off.
        switchStateMap.clear();
        UiFixture::TearDown();
    }

    KZModelObjectButton* model(const char* className = "KZModelObjectButton") {
        auto* made = create<KZModelObjectButton>(className);
        made->setStickToEdge(false);
        return made;
    }
    // The factory's button, on the scene, recording activations, presses and releases.
    KZPObjectButton* build(KZModelObjectButton* from, bool pressRelease = false) {
        // A null from the factory is passed on before anything is wired or added, so callers can
        // check the result.
        KZPObjectButton* made = KZPObjectButton::createWithModel(from, scene);
        if (!made) return nullptr;
        // Only one kind of target is set, because setTarget() clears the press and release
        // callbacks.
        if (pressRelease)
            made->setPressReleaseTarget(
                scene, [this](engine::Ref*) { heard.push_back("press"); },
                [this](engine::Ref*) { heard.push_back("release"); });
        else
            made->setTarget(scene, [this](engine::Ref*) { heard.push_back("activate"); });
        scene->addChild(made);
        return made;
    }
    static void setFloat(KZModel* on, const char* name, float value) {
        // The cast is used unchecked, so name must belong to a float attribute the model already
        // has.
        dynamic_cast<KZPAttributeFloat*>(on->getAttributeByName(name))->setValue(value);
    }
    static void setKey(KZModel* on, int key) {
        dynamic_cast<KZPAttributeKey*>(on->getAttributeByName("Keyboard Key"))->setValue(key);
    }
    static void setText(KZModel* on, const char* name, const std::string& text) {
        auto* attribute = dynamic_cast<KZPAttributeString*>(on->getAttributeByName(name));
        // The link kinds are registered here as plain button models, so a text they lack is added
        // on first use.
        if (!attribute) attribute = on->addAttribute<KZPAttributeString>(name);
        attribute->setValue(text);
    }
    // Screen updates of 1/30 s, each followed by a frame of the director.
    static void play(KZPObjectButton* button, float seconds) {
        // Adding a half rounds to the nearest whole step, so a product just below a whole number
        // loses none: 2.9 s gives 87 steps and 0.2 s gives 6.
        for (int i = 0; i < static_cast<int>(seconds * 30 + 0.5f); ++i) {
            // The update advances the button's own timer, while the frame advances running actions
            // such as the fade.
            button->update(1.0f / 30);
            runFrames(1, 1.0f / 30);
        }
    }

    engine::Scene* scene = nullptr;
    std::vector<std::string> heard;
};

}  // namespace

TEST_F(ButtonObjectTest, TheFactoryMakesTheKindOfTheModelsClass) {
    const struct {
        const char* className;
        bool url, facebook, toggle;
    } cases[] = {
        {"KZModelObjectButton", false, false, false},       {"KZModelObjectButtonUrl", true, false, false},
        {"KZModelObjectButtonFacebook", false, true, false}, {"KZModelObjectButtonSwitch", false, false, true},
        {"KZModelObjectButtonControl", false, false, false}, {"KZModelObjectButtonSoundControl", false, false, false},
    };
    for (const auto& c : cases) {
        KZPObjectButton* made = KZPObjectButton::createWithModel(model(c.className), nullptr);
        ASSERT_NE(made, nullptr) << c.className;
        EXPECT_EQ(dynamic_cast<KZPObjectButtonUrl*>(made) != nullptr, c.url) << c.className;
        EXPECT_EQ(dynamic_cast<KZPObjectButtonFacebook*>(made) != nullptr, c.facebook) << c.className;
        EXPECT_EQ(dynamic_cast<KZPObjectButtonSwitch*>(made) != nullptr, c.toggle) << c.className;
    }
    // Without a model there is no class name to choose by, and the result is null.
    EXPECT_EQ(KZPObjectButton::createWithModel(nullptr, nullptr), nullptr);
}

// Image 11 is 16 by 16 and image 12 is 8 by 16, so the sizes tell which picture a button state
// shows.
TEST_F(ButtonObjectTest, ImagesComeFromTheModelOrAreGreyedCopies) {
    KZModelObjectButton* plain = model();
    plain->getImageAttribute()->setValue(atlasImage({11}));
    KZPObjectButton* greyed = build(plain);
    ASSERT_NE(greyed->getSelectedImage(), nullptr);
    EXPECT_EQ(greyed->getNormalImage()->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(greyed->getSelectedImage()->getColor(), engine::Color3B(128, 128, 128));
    EXPECT_EQ(greyed->getDisabledImage()->getColor(), engine::Color3B(60, 60, 60));
    EXPECT_EQ(greyed->getContentSize(), engine::Size(16, 16));

    KZModelObjectButton* pressedLook = model();
    pressedLook->getImageAttribute()->setValue(atlasImage({11}));
    dynamic_cast<KZPAttributeSprite*>(pressedLook->getAttributeByName("Image Selected"))->setValue(atlasImage({12}));
    // The model's own pressed image stays untinted, and its width of 8 shows that it is not a copy
    // of the normal one.
    KZPObjectButton* own = build(pressedLook);
    EXPECT_EQ(own->getSelectedImage()->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(own->getSelectedImage()->getContentSize(), engine::Size(8, 16));

    KZPObjectButton* bare = build(model());
    EXPECT_EQ(bare->getContentSize(), engine::Size(100, 100));
    EXPECT_EQ(bare->getSelectedImage(), nullptr);
    EXPECT_EQ(bare->getDisabledImage(), nullptr);
}

TEST_F(ButtonObjectTest, PlacedFromTheModelAndBoundToItsKey) {
    KZModelObjectButton* from = model();
    from->setPosition(engine::Point(120, 80));
    from->setRotation(30);
    from->setScale(engine::Point(2, 0.5f));
    setFloat(from, "Autohide", 4);
    setKey(from, 'K');
    KZPObjectButton* made = build(from);
    EXPECT_EQ(made->getPosition(), engine::Point(120, 80));
    EXPECT_EQ(made->getRotation(), 30);
    EXPECT_EQ(made->getScaleX(), 2);
    EXPECT_EQ(made->getScaleY(), 0.5f);
    EXPECT_EQ(made->getUserObject(), from);
    EXPECT_EQ(made->getModel(), from);

    // The key presses only buttons of the screen asked for.
    auto* screenLayer = KZPScreenUi::create();
    scene->addChild(screenLayer);
    // Leaving the scene drops the parent's reference, so the button is retained until the screen's
    // container holds it.
    made->retain();
    made->removeFromParent();
    EXPECT_FALSE(pressKeyButtons('K', screenLayer)) << "not on that screen";
    screenLayer->getUiContainer()->addChild(made);
    made->release();
    EXPECT_EQ(made->getScreen(), screenLayer);
    EXPECT_TRUE(pressKeyButtons('K', screenLayer));
    EXPECT_TRUE(made->isSelected());
    EXPECT_TRUE(releaseKeyButtons('K', screenLayer));
    EXPECT_EQ(heard, std::vector<std::string>{"activate"});

    made->removeFromParent();
    // The pool may still hold references to the button; draining it lets the button be destroyed
    // before the key is tried again. made must not be used after this.
    engine::AutoreleasePool::sharedPool().drain();
    EXPECT_FALSE(pressKeyButtons('K', screenLayer)) << "a button gone is unbound";
}

// The button is moved onto the screen that is asked, so a false result cannot come from its being
// elsewhere.
TEST_F(ButtonObjectTest, AKeyOfMinusOneBindsNothing) {
    KZModelObjectButton* from = model();
    KZPObjectButton* made = build(from);
    auto* screenLayer = KZPScreenUi::create();
    scene->addChild(screenLayer);
    made->retain();
    made->removeFromParent();
    screenLayer->getUiContainer()->addChild(made);
    made->release();
    EXPECT_FALSE(pressKeyButtons(-1, screenLayer));
    EXPECT_FALSE(made->isSelected());
}

// releaseAndActivate() covers both steps. With press and release callbacks only the release
// reports; with a plain target only the activation does.
TEST_F(ButtonObjectTest, PressAndReleaseCallbacksRunOnlyWhileEnabled) {
    KZPObjectButton* made = build(model(), true);
    made->selected();
    made->releaseAndActivate();
    EXPECT_EQ(heard, (std::vector<std::string>{"press", "release"})) << "activation calls nothing";

    heard.clear();
    made->setEnabled(false);
    made->selected();
    made->releaseAndActivate();
    EXPECT_TRUE(heard.empty());

    made->setEnabled(true);
    made->setTarget(scene, [this](engine::Ref*) { heard.push_back("activate"); });
    made->selected();
    made->releaseAndActivate();
    EXPECT_EQ(heard, std::vector<std::string>{"activate"}) << "a target clears the press and release callbacks";
}

// Both buttons share one model with Autohide at 3 s. After 87 updates each has counted 2.9 s and
// nothing fades; 6 more bring 3.1 s, and only the visible one does.
TEST_F(ButtonObjectTest, AutohideFadesAVisibleButtonOnceAndStopsItsOpacity) {
    KZModelObjectButton* from = model();
    from->getImageAttribute()->setValue(atlasImage({11}));
    setFloat(from, "Autohide", 3);
    KZPObjectButton* shown = build(from);
    KZPObjectButton* hidden = build(from);
    hidden->setVisible(false);
    // Frames run for one button pass for the other as well, so the timers must depend on update()
    // alone: otherwise shown would be past 3 s already.
    for (KZPObjectButton* b : {shown, hidden}) play(b, 2.9f);
    EXPECT_FALSE(shown->isFaded());
    for (KZPObjectButton* b : {shown, hidden}) play(b, 0.2f);
    EXPECT_TRUE(shown->isFaded());
    EXPECT_FALSE(hidden->isFaded()) << "an invisible button never fades";
    play(shown, 2.5f);
    EXPECT_EQ(shown->getNormalImage()->getOpacity(), 0);
    // An opacity of 1 would make the image fully opaque again if the model were still followed.
    setFloat(from, "Opacity", 1);
    play(shown, 0.5f);
    EXPECT_EQ(shown->getNormalImage()->getOpacity(), 0) << "no opacity after the fade";

    setFloat(from, "Opacity", 0.5f);
    // The button that never faded still follows the model, even while invisible: 0.5 of 255 is
    // 127.5, cut to 127.
    play(hidden, 0.1f);
    EXPECT_EQ(hidden->getNormalImage()->getOpacity(), 127);
}

// The attribute acts as a finger: 0.5 already counts as down and 0.2 as up. These two levels are
// held for two updates each, to show that a crossing counts and not the level.
TEST_F(ButtonObjectTest, TouchEmulationPressesOnTheWayUpAndActivatesOnTheWayDown) {
    KZModelObjectButton* from = model();
    KZPObjectButton* made = build(from);
    made->setPressReleaseTarget(
        scene, [this](engine::Ref*) { heard.push_back("press"); },
        [this](engine::Ref*) { heard.push_back("release"); });
    auto* emulation = dynamic_cast<KZPAttributeFloat*>(from->getAttributeByName("Touch Emulation"));
    emulation->setValue(0.5f);
    made->update(0);
    made->update(0.1f);
    EXPECT_EQ(heard, std::vector<std::string>{"press"});
    EXPECT_TRUE(made->isSelected());
    emulation->setValue(0.2f);
    made->update(0.1f);
    made->update(0.1f);
    EXPECT_EQ(heard, (std::vector<std::string>{"press", "release"}));

    // The new target clears the press and release callbacks, so going up to 1 adds nothing to
    // heard and coming down to 0 adds the single activate.
    made->setTarget(scene, [this](engine::Ref*) { heard.push_back("activate"); });
    emulation->setValue(1);
    made->update(0.1f);
    emulation->setValue(0);
    made->update(0.1f);
    made->update(0.1f);
    EXPECT_EQ(heard.back(), "activate");
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "activate"), 1) << "one activation per crossing";
}

TEST_F(ButtonObjectTest, SwitchesFlipOnPressFireTheirActionAndKeepTheirState) {
    KZModelObjectButton* from = model("KZModelObjectButtonSwitch");
    std::vector<int> fired;
    KZPInputController* input = KZPInputController::sharedInputController();
    // Each subscription keeps its own copy of action, so fired tells a flip to off, which sends
    // the release action, from a flip to on, which sends the press action.
    for (int action : {kInputActionButtonPress, kInputActionButtonRelease})
        input->subscribeAction({action, this, [&fired, action](engine::Ref*) { fired.push_back(action); }, 0});

    auto* first = dynamic_cast<KZPObjectButtonSwitch*>(build(from));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isOn()) << "no entry: on";
    first->selected();
    EXPECT_FALSE(first->isOn());
    EXPECT_EQ(fired, std::vector<int>{kInputActionButtonRelease});
    EXPECT_EQ(switchStateMap.at(from), false);
    // Neither call may flip the state again: second, built below, starts from the off that the
    // press stored.
    first->unselected();
    first->activate();
    EXPECT_TRUE(heard.empty()) << "a switch never calls its target";

    auto* second = dynamic_cast<KZPObjectButtonSwitch*>(build(from));
    EXPECT_FALSE(second->isOn()) << "a later switch of the model starts off";
    second->selected();
    EXPECT_TRUE(second->isOn());
    EXPECT_EQ(fired, (std::vector<int>{kInputActionButtonRelease, kInputActionButtonPress}));

    // The first one reads the state the second stored before it flips.
    first->selected();
    // first was itself left off, and flipping that would give on. Starting from the on that second
    // stored, the flip gives off.
    EXPECT_FALSE(first->isOn());
    EXPECT_EQ(switchStateMap.at(from), false);
}

TEST_F(ButtonObjectTest, DisabledKindsIgnoreKeysAndTouchEmulation) {
    KZModelObjectButton* toggleModel = model("KZModelObjectButtonSwitch");
    auto* toggle = dynamic_cast<KZPObjectButtonSwitch*>(build(toggleModel));
    toggle->setEnabled(false);
    int fired = 0;
    // Only the release action is watched, since a switch that starts on would send that one if it
    // flipped.
    KZPInputController::sharedInputController()->subscribeAction(
        {kInputActionButtonRelease, this, [&fired](engine::Ref*) { ++fired; }, 0});
    toggle->selected();
    toggle->releaseAndActivate();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(switchStateMap.empty());

    engine::ScopedLogCapture log;
    for (const char* kind : {"KZModelObjectButtonUrl", "KZModelObjectButtonFacebook"}) {
        KZModelObjectButton* from = model(kind);
        KZPObjectButton* made = build(from);
        made->setEnabled(false);
        // Going to 1 and back to 0 is a full emulated press, and the direct call after it tries
        // the same without the attribute. No address is set, so silence in the log stands for no
        // activation.
        dynamic_cast<KZPAttributeFloat*>(from->getAttributeByName("Touch Emulation"))->setValue(1);
        made->update(0.1f);
        dynamic_cast<KZPAttributeFloat*>(from->getAttributeByName("Touch Emulation"))->setValue(0);
        made->update(0.1f);
        made->releaseAndActivate();
    }
    EXPECT_FALSE(log.contains("Button URL is empty"));
    EXPECT_FALSE(log.contains("Facebook button URL and ID is empty"));
}

// A Url button needs only its URL, a Facebook button both texts: either one alone still brings the
// complaint.
TEST_F(ButtonObjectTest, UrlAndFacebookButtonsNeedTheirAddressesAndNeverCallTheTarget) {
    const struct {
        const char* kind;
        const char* url;
        const char* page;
        bool complains;
    } cases[] = {
        {"KZModelObjectButtonUrl", "", "", true},
        {"KZModelObjectButtonUrl", "https://example.org", "", false},
        {"KZModelObjectButtonFacebook", "https://example.org", "", true},
        {"KZModelObjectButtonFacebook", "", "1234", true},
        {"KZModelObjectButtonFacebook", "https://example.org", "1234", false},
    };
    for (const auto& c : cases) {
        KZModelObjectButton* from = model(c.kind);
        setText(from, "URL", c.url);
        setText(from, "Facebook ID", c.page);
        KZPObjectButton* made = build(from);
        // The capture is made anew in each pass, so a message from one row cannot count for the
        // next.
        engine::ScopedLogCapture log;
        made->activate();
        const bool complained =
            log.contains("Button URL is empty") || log.contains("Facebook button URL and ID is empty");
        EXPECT_EQ(complained, c.complains) << c.kind << " " << c.url << " " << c.page;
    }
    EXPECT_TRUE(heard.empty());
}
