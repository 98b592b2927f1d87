/*
 * Checks buttons mostly without a running scene: make() builds one from a model, hangs it on a
 * plain node and has its activations recorded as words in calls. Time passes for a button where a
 * test calls update(), so timers and emulated touches can be stepped exactly. The keyboard test
 * goes through the navigator instead, because a key press looks for buttons on a given screen.
 * Switch states are keyed by model and outlive the buttons, so they are cleared on both sides of
 * each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributeSprite.h"
#include "model/attributes/KZPAttributeString.h"
#include "platform/base/Log.h"
#include "tests/ui/UiFixture.h"
#include "ui/KZPObjectButton.h"
#include "ui/KZPSwitchStates.h"

namespace {

// A link button model: a plain button with the link kinds' texts.
class LinkButtonModel : public KZModelObjectButton {
public:
    // Both texts are added whatever the class name, so setText() can use its cast unchecked for
    // these two names.
    explicit LinkButtonModel(const std::string& className) : KZModelObjectButton(className) {
        addAttribute<KZPAttributeString>("URL");
        addAttribute<KZPAttributeString>("Facebook ID");
    }
    void setText(const char* name, const std::string& text) {
        dynamic_cast<KZPAttributeString*>(getAttributeByName(name))->setValue(text);
    }
};

class ButtonTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The link kinds need models that carry their texts; the rest are served by plain ones.
        // The lambda copies only the pointer to a string literal, which outlives the loop.
        for (const char* kind : {"KZModelObjectButtonUrl", "KZModelObjectButtonFacebook"})
            controller->registerFactory(kind, [kind] { return new LinkButtonModel(kind); });
        registerPlainButtonKinds(
            {"KZModelObjectButtonSwitch", "KZModelObjectButtonControl", "KZModelObjectButtonSoundControl"});
        clearSwitchStates();
    }
    void TearDown() override {
        clearSwitchStates();
        holder->cleanup();  // stops the fades, which the pool then drops
        // Balances the retain in holder's initialiser. It comes after cleanup(), since the node
        // may be gone once released.
        holder->release();
        UiFixture::TearDown();
    }

    // A button of the model, held by a test scene, recording its calls.
    KZPObjectButton* make(KZModelObjectButton* model) {
        // Null is handed back before the holder is touched, so a test can assert on the result.
        // The activate target is the default; bindPressRelease() replaces it.
        KZPObjectButton* made = KZPObjectButton::createWithModel(model, nullptr);
        if (!made) return nullptr;
        holder->addChild(made);
        made->setTarget(holder, [this](engine::Ref*) { calls.push_back("activate"); });
        return made;
    }
    // Call it after make(): from then on activation reports nothing, until another setTarget()
    // drops these two callbacks in turn.
    void bindPressRelease(KZPObjectButton* b) {
        b->setPressReleaseTarget(holder, [this](engine::Ref*) { calls.push_back("press"); },
                                 [this](engine::Ref*) { calls.push_back("release"); });
    }
    KZModelObjectButton* model(const char* className = "KZModelObjectButton") {
        auto* made = create<KZModelObjectButton>(className);
        made->setStickToEdge(false);
        return made;
    }
    static void setFloat(KZModel* m, const char* name, float value) {
        dynamic_cast<KZPAttributeFloat*>(m->getAttributeByName(name))->setValue(value);
    }
    // Opacity of the button's first image.
    static int opacity(KZPObjectButton* b) { return b->getChildren().front()->getOpacity(); }

    // The node has no parent to hold it, so it is retained here to survive drains of the
    // autorelease pool; TearDown gives the reference back.
    engine::Node* holder = [] {
        engine::Node* node = engine::Node::create();
        node->retain();
        return node;
    }();
    std::vector<std::string> calls;

};

}  // namespace

// Scale leaves the content size alone: it stays 100 by 100 while the model asks for 2 and 0.5.
TEST_F(ButtonTest, WithoutAnImageAButtonIsAClearSquareAtTheModelsPlace) {
    KZModelObjectButton* m = model();
    m->setPosition(engine::Point(120, 80));
    m->setRotation(30);
    m->setScale(engine::Point(2, 0.5f));
    KZPObjectButton* b = make(m);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getContentSize(), engine::Size(100, 100));
    EXPECT_EQ(b->getSelectedImage(), nullptr);
    EXPECT_EQ(b->getPosition(), engine::Point(120, 80));
    EXPECT_EQ(b->getRotation(), 30);
    EXPECT_EQ(b->getScaleX(), 2);
    EXPECT_EQ(b->getScaleY(), 0.5f);
    EXPECT_EQ(b->getUserObject(), m);
    EXPECT_EQ(b->getModel(), m);
}

TEST_F(ButtonTest, TheFactoryMakesTheKindOfTheModelsClass) {
    const struct {
        const char* className;
        bool url, facebook, toggle;
    } cases[] = {
        {"KZModelObjectButton", false, false, false},       {"KZModelObjectButtonUrl", true, false, false},
        {"KZModelObjectButtonFacebook", false, true, false}, {"KZModelObjectButtonSwitch", false, false, true},
        {"KZModelObjectButtonControl", false, false, false}, {"KZModelObjectButtonSoundControl", false, false, false},
    };
    // The rows with three false flags expect a button that is none of the three special classes.
    for (const auto& c : cases) {
        KZPObjectButton* made = make(model(c.className));
        ASSERT_NE(made, nullptr) << c.className;
        EXPECT_EQ(dynamic_cast<KZPObjectButtonUrl*>(made) != nullptr, c.url) << c.className;
        EXPECT_EQ(dynamic_cast<KZPObjectButtonFacebook*>(made) != nullptr, c.facebook) << c.className;
        EXPECT_EQ(dynamic_cast<KZPObjectButtonSwitch*>(made) != nullptr, c.toggle) << c.className;
    }
    EXPECT_EQ(KZPObjectButton::createWithModel(nullptr, nullptr), nullptr);
}

// Without a pressed image the button shows the normal one darkened to 128 per channel, and to 60
// when disabled. With one, the colour stays full and the width is 8 instead of 16.
TEST_F(ButtonTest, ImagesComeFromTheModelOrAreGreyedCopies) {
    KZModelObjectButton* plain = model();
    plain->getImageAttribute()->setValue(atlasImage({11}));
    KZPObjectButton* greyed = make(plain);
    ASSERT_NE(greyed->getSelectedImage(), nullptr);
    EXPECT_EQ(greyed->getNormalImage()->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(greyed->getSelectedImage()->getColor(), engine::Color3B(128, 128, 128));
    EXPECT_EQ(greyed->getDisabledImage()->getColor(), engine::Color3B(60, 60, 60));
    EXPECT_EQ(greyed->getContentSize(), engine::Size(16, 16));

    KZModelObjectButton* pressedLook = model();
    pressedLook->getImageAttribute()->setValue(atlasImage({11}));
    dynamic_cast<KZPAttributeSprite*>(pressedLook->getAttributeByName("Image Selected"))->setValue(atlasImage({12}));
    KZPObjectButton* own = make(pressedLook);
    EXPECT_EQ(own->getSelectedImage()->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(own->getSelectedImage()->getContentSize(), engine::Size(8, 16));
}

// The recorded words tell which callbacks are in force after the same two calls: press and
// release, or activate alone.
TEST_F(ButtonTest, PressAndReleaseCallTheirCallbacksOnlyWhileEnabled) {
    KZPObjectButton* b = make(model());
    bindPressRelease(b);
    b->selected();
    b->releaseAndActivate();
    EXPECT_EQ(calls, (std::vector<std::string>{"press", "release"})) << "activation calls nothing then";

    calls.clear();
    b->setEnabled(false);
    b->selected();
    b->releaseAndActivate();
    EXPECT_TRUE(calls.empty());

    b->setEnabled(true);
    b->setTarget(holder, [this](engine::Ref*) { calls.push_back("activate"); });
    b->selected();
    b->releaseAndActivate();
    EXPECT_EQ(calls, std::vector<std::string>{"activate"}) << "a target clears the press and release callbacks";
}

TEST_F(ButtonTest, AutohideFadesOnceWhileVisibleAndThenLeavesTheOpacityAlone) {
    KZModelObjectButton* m = model();
    setFloat(m, "Autohide", 3);
    setFloat(m, "Opacity", 0.5f);
    KZPObjectButton* b = make(m);
    // A step of zero applies the model's opacity without moving the timer: 0.5 of 255 is 127.5,
    // cut to 127.
    b->update(0);
    EXPECT_EQ(opacity(b), 127);
    b->setVisible(false);
    // The timer runs on while the button is hidden: 3.5 s pass here without a fade, and the 0.1 s
    // step after it is shown again is enough, as 3.6 s is past the limit of 3.
    b->update(3.5f);
    EXPECT_FALSE(b->isFaded()) << "an invisible button does not fade";
    b->setVisible(true);
    b->update(0.1f);
    EXPECT_TRUE(b->isFaded());
    // A button without an image still has a first child, and the fade is an action on it. No
    // frames run in this test, so the action does not move the opacity of 10 set next; only a
    // return to the model's 127 could.
    EXPECT_EQ(b->getChildren().front()->numberOfRunningActions(), 1u);
    b->getChildren().front()->setOpacity(10);
    b->update(0.1f);
    EXPECT_EQ(opacity(b), 10) << "faded: the model's opacity no longer applies";

    b->resetTimer();
    EXPECT_TRUE(b->isFaded()) << "a reset keeps the fade";
}

TEST_F(ButtonTest, TouchEmulationPressesOnTheWayUpAndActivatesOnTheWayDown) {
    KZModelObjectButton* m = model();
    KZPObjectButton* b = make(m);
    b->update(0);
    // 0.6 counts as pressed and 0.2 as let go. The extra update at each level shows that holding a
    // level repeats nothing.
    setFloat(m, "Touch Emulation", 0.6f);
    b->update(0.1f);
    EXPECT_TRUE(b->isSelected());
    b->update(0.1f);
    EXPECT_TRUE(calls.empty());
    setFloat(m, "Touch Emulation", 0.2f);
    b->update(0.1f);
    EXPECT_FALSE(b->isSelected());
    b->update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"activate"})) << "one activation per crossing";
}

TEST_F(ButtonTest, TheKeyboardKeyBindsTheButtonOnItsScreenForItsLifetime) {
    KZModelScreen* menu = screen("Menu");
    KZModelObjectButton* bound = button(menu, "Bound", "kNoAction", 'K');
    // Its key is -1, so the later press of -1 has a button with that very value on the screen and
    // must still press nothing.
    button(menu, "Unbound", "kNoAction", -1);
    link(startNode(), "Load", uiNode(menu));
    ASSERT_TRUE(navigator()->pushLinkedUi("Load"));
    KZPScreen* shown = showCurrentScene();
    ASSERT_NE(shown, nullptr);
    auto* b = dynamic_cast<KZPObjectButton*>(shown->getObjectForModel(bound));
    ASSERT_NE(b, nullptr);

    EXPECT_FALSE(pressKeyButtons('K', nullptr)) << "only buttons of the given screen";
    EXPECT_TRUE(pressKeyButtons('K', shown));
    EXPECT_TRUE(b->isSelected());
    EXPECT_TRUE(releaseKeyButtons('K', shown));
    EXPECT_FALSE(b->isSelected());
    EXPECT_FALSE(pressKeyButtons(-1, shown)) << "a key of -1 binds nothing";
    EXPECT_FALSE(pressKeyButtons(0, shown)) << "a key the table lacks presses nothing";

    // Scenes, navigator and pool can each keep the button alive, so all three are emptied before
    // the key is tried again; b must not be used after that.
    engine::Director::sharedDirector()->purgeScenes();
    navigator()->reset();
    engine::AutoreleasePool::sharedPool().drain();
    EXPECT_FALSE(pressKeyButtons('K', shown)) << "gone with its button";
}

TEST_F(ButtonTest, ASwitchFlipsOnPressFiresTheActionsAndKeepsItsStateByModel) {
    std::vector<int> fired;
    KZPInputController* input = KZPInputController::sharedInputController();
    // Each subscription keeps its own copy of action, so fired lists which was sent: release for a
    // flip to off, press for a flip to on.
    for (int action : {kInputActionButtonPress, kInputActionButtonRelease}) {
        KZPActionSubscription subscription;
        subscription.action = action;
        subscription.target = this;
        subscription.callback = [&fired, action](engine::Ref*) { fired.push_back(action); };
        input->subscribeAction(subscription);
    }
    KZModelObjectButton* m = model("KZModelObjectButtonSwitch");
    auto* first = dynamic_cast<KZPObjectButtonSwitch*>(make(m));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isOn()) << "no entry counts as on";
    first->selected();
    EXPECT_FALSE(first->isOn());
    EXPECT_EQ(fired, (std::vector<int>{kInputActionButtonRelease}));
    EXPECT_FALSE(switchStateMap.at(m));
    // Letting go and activating leave the state as the press stored it; second shows this below by
    // starting off.
    first->unselected();
    first->activate();
    EXPECT_TRUE(calls.empty()) << "a switch never calls its target";

    auto* second = dynamic_cast<KZPObjectButtonSwitch*>(make(m));
    EXPECT_FALSE(second->isOn()) << "the model's state outlives the button";
    second->selected();
    EXPECT_TRUE(second->isOn());
    EXPECT_EQ(fired, (std::vector<int>{kInputActionButtonRelease, kInputActionButtonPress}));

    // Keys and touch emulation reach a disabled switch too: it stays as it is.
    second->setEnabled(false);
    second->selected();
    EXPECT_TRUE(second->isOn());
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(ButtonTest, LinkButtonsNeedTheirTextsAndIgnorePressesWhileDisabled) {
    auto* url = dynamic_cast<LinkButtonModel*>(model("KZModelObjectButtonUrl"));
    auto* page = dynamic_cast<LinkButtonModel*>(model("KZModelObjectButtonFacebook"));
    KZPObjectButton* urlButton = make(url);
    KZPObjectButton* pageButton = make(page);
    ASSERT_NE(dynamic_cast<KZPObjectButtonUrl*>(urlButton), nullptr);
    ASSERT_NE(dynamic_cast<KZPObjectButtonFacebook*>(pageButton), nullptr);
    {
        engine::ScopedLogCapture log;
        urlButton->activate();
        // The page gets its URL but no Facebook ID, so one missing text is enough for the
        // complaint.
        page->setText("URL", "https://example.org");
        pageButton->activate();
        EXPECT_TRUE(log.contains("Button URL is empty"));
        EXPECT_TRUE(log.contains("Facebook button URL and ID is empty")) << "both texts are needed";
    }
    {
        engine::ScopedLogCapture log;
        urlButton->setEnabled(false);
        // The URL is still empty here, so an activation that got through would log the complaint
        // seen above.
        urlButton->activate();
        EXPECT_TRUE(log.lines().empty());
        url->setText("URL", "https://example.org");
        urlButton->setEnabled(true);
        urlButton->activate();
        EXPECT_TRUE(log.lines().empty());
    }
    EXPECT_TRUE(calls.empty()) << "link buttons never call their target";
}
