/*
 * Tests the image and button models and how a button finds the screen or world it leads back to.
 * Models are created by class name, changed through attributes or filled from plist text, and then
 * compared through their getters. For back-to buttons the tests build a small graph: nodes get
 * linked screens, outgoing ports are connected to input ports, and a refresh for a UI node
 * collects the destinations that lead to it. Key and world have to be stored before that refresh,
 * which may keep, replace or clear them.
 */
#include <gtest/gtest.h>

#include "model/KZNode.h"
#include "model/attributes/KZPAttributeAction.h"
#include "model/attributes/KZPAttributeEnum.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributeSprite.h"
#include "model/classes/KZModelObjectButton.h"
#include "model/classes/KZModelObjectImage.h"
#include "model/classes/KZModelScreen.h"
#include "model/media/KZModelSound.h"
#include "model/media/KZModelSprite.h"
#include "model/media/KZModelSpriteContainer.h"
#include "platform/base/PropertyList.h"
#include "tests/model/ModelFixture.h"

using Names = std::vector<std::string>;

namespace {

Names attributeNames(const KZModel* model) {
    Names names;
    for (int i = 0; i < model->getAttributesCount(); ++i) names.push_back(model->getAttributeAtIndex(i)->getName());
    return names;
}

testsupport::PlistView parse(const std::string& body) {
    return testsupport::viewOfText(body);
}

class ButtonTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        useRealClasses();
    }

    // The value is set first and then reported through attributeChanged, where the model reacts to
    // the new action, for example by showing Back To for kBackToButton. The default is the action
    // a fresh button already has.
    KZModelObjectButton* button(const std::string& action = "kNoAction") {
        auto* made = create<KZModelObjectButton>("KZModelObjectButton");
        made->getActionAttribute()->setValue(action);
        made->attributeChanged(made->getActionAttribute());
        return made;
    }

    // A node of the class standing for a new screen of that key.
    template <class Node>
    Node* node(const char* className, const std::string& key, const char* screenClass = "KZModelScreen") {
        Node* made = create<Node>(className);
        if (!key.empty()) {
            auto* screen = create<KZModelScreen>(screenClass);
            screen->setKey(key);
            made->setLinkedScreen(screen);
        }
        return made;
    }
    KZNodeUI* ui(const std::string& key) { return node<KZNodeUI>("KZNodeUI", key); }
    KZNodeScene* scene(const std::string& key) { return node<KZNodeScene>("KZNodeScene", key); }

    // An outgoing port of from that leads into to.
    void link(KZNode* from, KZNode* to) {
        // The running number keeps port names apart, so a node linked twice gets, say, Port 1 and
        // Port 2 instead of two ports of the same name.
        auto* port = from->addAttribute<KZPAttributeAction>("Port " + std::to_string(ports++), 0, nullptr,
                                                            KZPAttributeAction::kOutgoing);
        port->connect(to->getInputPort());
    }

    // A back-to button for the key, refreshed from the UI node of its screen.
    KZModelObjectButton* backTo(const std::string& key, KZNode* uiNode, const std::string& world = "") {
        // The button is not put on a screen; the node is handed straight to the refresh. Key and
        // world go in first, because the refresh checks them against the destinations it finds: an
        // unreachable key is cleared, and a world that does not lead there gives way to one that
        // does.
        KZModelObjectButton* made = button("kBackToButton");
        made->getBackToAttribute()->setValue(key);
        made->getBackToWorldAttribute()->setValue(world);
        made->refreshBackToOptions(uiNode);
        return made;
    }

    int ports = 0;
};

TEST_F(ButtonTest, AnImageShowsItsContainerAndPassesItTheTime) {
    auto* image = create<KZModelObjectImage>("KZModelObjectImage");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getName(), "Untitled");
    EXPECT_EQ(attributeNames(image), (Names{"Name", "Transform", "Position", "Rotation", "Scale", "Hidden", "Locked",
                                            "Opacity", "Image", "Autohide", "Stick To Edge"}));
    EXPECT_EQ(image->getAutohide(), 0);
    EXPECT_TRUE(image->isStickToEdge());
    EXPECT_EQ(image->getSize(), engine::Size(100, 100));

    auto* container = create<KZModelSpriteContainer>("KZModelSpriteContainer");
    image->getImageAttribute()->setValue(container);
    EXPECT_EQ(image->getSpriteContainer(), container);
    // A container without frames has no size.
    EXPECT_EQ(image->getSize(), engine::Size(0, 0));
    auto* sprite = create<KZModelSprite>("KZModelSprite");
    sprite->initWithDictionary(parse("<key>id</key><string>" + std::to_string(sprite->getId()) +
                                     "</string><key>sourceSize</key><string>{64,32}</string>"));
    container->addSprite(sprite);
    EXPECT_EQ(image->getSize(), engine::Size(64, 32));

    // The container is expected to hold 2.5 and not 2.6: update passes on the time that was set
    // and does not add its own 0.1 step to it.
    image->setAnimationTime(2.5f);
    image->update(0.1f);
    EXPECT_EQ(container->getAnimationTime(), 2.5f);

    image->setStickToEdge(false);
    EXPECT_FALSE(image->isStickToEdge());

    // The clone is registered under an id of its own, since looking that id up returns the copy
    // and not the original. It shares the container instead of cloning it, and it carries over the
    // changed edge setting, which would be true on a fresh image.
    auto* copy = dynamic_cast<KZModelObjectImage*>(image->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getClassName(), "KZModelObjectImage");
    EXPECT_EQ(controller->getModelById(copy->getId()), copy);
    EXPECT_EQ(copy->getSpriteContainer(), container);
    EXPECT_FALSE(copy->isStickToEdge());
}

TEST_F(ButtonTest, AFreshButtonHasItsAttributesInOrder) {
    KZModelObjectButton* made = create<KZModelObjectButton>("KZModelObjectButton");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getName(), "Navigation Button");
    EXPECT_EQ(attributeNames(made),
              (Names{"Name", "Transform", "Position", "Rotation", "Scale", "Hidden", "Locked", "Opacity", "Image",
                     "Image Selected", "Autohide", "Stick To Edge", "Action", "Action", "Back To", "Back To World",
                     "Sound", "Click Sound", "Release Sound", "Properties", "Block Touch", "Keyboard Key",
                     "Touch Emulation"}));
    Names hidden;
    for (int i = 0; i < made->getAttributesCount(); ++i)
        if (!made->getAttributeAtIndex(i)->isVisible()) hidden.push_back(made->getAttributeAtIndex(i)->getName());
    EXPECT_EQ(hidden, (Names{"Hidden", "Locked", "Back To", "Back To World", "Touch Emulation"}));
    EXPECT_EQ(made->getAction(), "kNoAction");
    EXPECT_TRUE(made->isBlockTouch());
    EXPECT_EQ(made->getKeyboardKey(), -1);
    EXPECT_EQ(made->getImageSelected(), nullptr);
    EXPECT_EQ(made->getClickSound(), nullptr);
    EXPECT_EQ(made->getReleaseSound(), nullptr);
    EXPECT_EQ(made->getBackToScreen(), "");
    EXPECT_EQ(made->getBackToWorld(), "");
}

TEST_F(ButtonTest, AButtonReadsItsActionKeyAndLinksFromItsFiles) {
    auto* selected = create<KZModelSpriteContainer>("KZModelSpriteContainer");
    auto* click = create<KZModelSound>("KZModelSound");
    writeData("KZModelObjectButton.0.attributes.xml",
              modelFile({record(50, "KZModelObjectButton",
                                "<key>Name</key><dict><key>value</key><string>Play</string></dict>"
                                "<key>Action</key><dict><key>selectedStringValue</key><string>kBackToButton</string>"
                                "</dict><key>Back To</key><dict><key>selectedStringValue</key><string>Menu</string>"
                                "</dict><key>Keyboard Key</key><dict><key>value</key><string>83</string></dict>"
                                "<key>Block Touch</key><dict><key>value</key><string>0</string></dict>")}));
    // The record has the same id 50 as the attributes record, which ties the links to their
    // button. Release Sound is left out, so it has to read as null.
    writeData("KZModelObjectButton.0.connections.xml",
              modelFile({"<key>id</key><string>50</string><key>Image Selected</key><dict><key>value</key><string>" +
                         std::to_string(selected->getId()) +
                         "</string></dict><key>Click Sound</key><dict><key>value</key><string>" +
                         std::to_string(click->getId()) + "</string></dict>"}));
    // Attributes are loaded before connections, because the connections record names an id and no
    // class: button 50 must already exist for the links to land on. Both loads must return 0
    // before anything is looked up.
    ASSERT_EQ(controller->loadData("data/KZModelObjectButton.0.attributes.xml", 0), 0);
    ASSERT_EQ(controller->loadData("data/KZModelObjectButton.0.connections.xml", 1), 0);
    auto* loaded = dynamic_cast<KZModelObjectButton*>(controller->getModelById(50));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getName(), "Play");
    EXPECT_EQ(loaded->getAction(), "kBackToButton");
    // The stored entry carries no hidden flag: the tool showed Back To.
    EXPECT_TRUE(loaded->getBackToAttribute()->isVisible());
    EXPECT_EQ(loaded->getBackToAttribute()->getValue(), "Menu");
    EXPECT_EQ(loaded->getKeyboardKey(), 83);
    EXPECT_FALSE(loaded->isBlockTouch());
    EXPECT_EQ(loaded->getImageSelected(), selected);
    EXPECT_EQ(loaded->getClickSound(), click);
    EXPECT_EQ(loaded->getReleaseSound(), nullptr);
}

TEST_F(ButtonTest, TheActionDecidesThePortAndWhetherBackToShows) {
    const struct {
        const char* action;
        bool port;
        bool backToShown;
    } cases[] = {
        {"kNoAction", true, false},    {"kStartButton", true, false},   {"kStartCheckpointButton", true, false},
        {"kPauseButton", true, false}, {"kBackButton", false, false},   {"kBackToButton", false, true},
        {"kExitButton", false, false}, {"kRestartButton", false, false},
    };
    // One button runs through the rows in turn, so a row also checks that what the row before it
    // left behind is undone: kExitButton must hide the Back To that kBackToButton has just shown.
    KZModelObjectButton* made = button();
    for (const auto& c : cases) {
        made->getActionAttribute()->setValue(c.action);
        made->attributeChanged(made->getActionAttribute());
        EXPECT_EQ(made->hasActionPort(), c.port) << c.action;
        EXPECT_EQ(made->getBackToAttribute()->isVisible(), c.backToShown) << c.action;
    }
}

TEST_F(ButtonTest, TouchEmulationPressesFromOneHalfWithItsCurve) {
    KZModelObjectButton* made = button();
    auto* emulation = static_cast<KZPAttributeFloat*>(made->getAttributeByName("Touch Emulation"));
    // 0.3 alone is under one half, while 0.3 plus the key's 0.2 is 0.5. That fits the press
    // expected when the second argument is 1 and none when it is 0, and it shows that exactly one
    // half counts as pressed.
    emulation->setValue(0.3f);
    emulation->addAnimationKey(0.2f, 0, 1);
    EXPECT_TRUE(made->isTouchEmulationPressed(0.5f, 1));
    EXPECT_FALSE(made->isTouchEmulationPressed(0.5f, 0));
    emulation->setValue(0.49f);
    EXPECT_FALSE(made->isTouchEmulationPressed(0, 0));
    // The bounds hold the value within -1 to 1.
    emulation->setValue(3);
    EXPECT_EQ(emulation->getValue(), 1);
}

TEST_F(ButtonTest, BackToAMenuReachedFromTheStartNodeOnly) {
    auto* start = node<KZNodeUIStart>("KZNodeUIStart", "");
    KZNodeUI* menu = ui("Menu");
    KZNodeUI* options = ui("Options");
    // The route is start node, Menu, Options. No scene lies on it, so the single destination has a
    // screen and an empty world, and with no worlds to choose between, Back To World stays hidden.
    start->getLoadPort()->connect(menu->getInputPort());
    link(menu, options);
    KZModelObjectButton* made = backTo("Menu", options);
    EXPECT_EQ(made->getBackToOptions().count("Menu"), 1u);
    EXPECT_EQ(made->getBackToScreen(), "Menu");
    EXPECT_EQ(made->getBackToWorld(), "");
    EXPECT_FALSE(made->getBackToWorldAttribute()->isVisible());
}

TEST_F(ButtonTest, BackToAScene) {
    KZNodeScene* field = scene("Field");
    KZNodeUI* hud = ui("Hud");
    field->getUiPort()->connect(hud->getInputPort());
    // Here the key belongs to a scene and not to a UI screen, so the destination is a world alone:
    // Field is returned as the world and the screen stays empty.
    KZModelObjectButton* made = backTo("Field", hud);
    EXPECT_EQ(made->getBackToScreen(), "");
    EXPECT_EQ(made->getBackToWorld(), "Field");
}

TEST_F(ButtonTest, BackToAPauseScreenOfOneOrOfTwoWorlds) {
    KZNodeScene* first = scene("World 1");
    KZNodeUI* pause = ui("Pause");
    KZNodeUI* options = ui("Options");
    first->getUiPort()->connect(pause->getInputPort());
    link(pause, options);
    // World 2 is asked for before it exists, and World 1 is the one scene leading to Pause. The
    // refresh therefore replaces the stored world with World 1 and hides the attribute, as there
    // is nothing to choose.
    KZModelObjectButton* one = backTo("Pause", options, "World 2");
    EXPECT_EQ(one->getBackToScreen(), "Pause");
    EXPECT_EQ(one->getBackToWorld(), "World 1");
    EXPECT_FALSE(one->getBackToWorldAttribute()->isVisible());

    KZNodeScene* second = scene("World 2");
    // Pause now has two scenes on its input port, so its key appears twice in the options, once
    // for each world. That makes the world a real choice, and its attribute shows.
    second->getUiPort()->connect(pause->getInputPort());
    KZModelObjectButton* two = backTo("Pause", options, "World 2");
    EXPECT_EQ(two->getBackToOptions().count("Pause"), 2u);
    EXPECT_TRUE(two->getBackToWorldAttribute()->isVisible());
    // The stored choice survives the refresh.
    EXPECT_EQ(two->getBackToWorld(), "World 2");
    EXPECT_EQ(two->getBackToScreen(), "Pause");

    // A copy keeps the destinations without a refresh.
    auto* copy = dynamic_cast<KZModelObjectButton*>(two->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getBackToOptions(), two->getBackToOptions());
    EXPECT_EQ(copy->getBackToWorld(), "World 2");
}

TEST_F(ButtonTest, CyclesEndAndUnreachedScreensLoseTheirBackTo) {
    KZNodeUI* a = ui("A");
    KZNodeUI* b = ui("B");
    // A leads to B, B back to A, and B to itself, so the search has to stop at nodes it has
    // already seen or it would not end. A is still counted once, and it is found although no start
    // node or scene leads into the loop.
    link(a, b);
    link(b, a);
    link(b, b);
    KZModelObjectButton* made = backTo("A", b);
    EXPECT_EQ(made->getBackToOptions().count("A"), 1u);
    EXPECT_EQ(made->getBackToScreen(), "A");

    // Nothing leads to the lonely screen: the stored key goes.
    KZModelObjectButton* lonely = backTo("A", ui("Lonely"));
    EXPECT_EQ(lonely->getBackToAttribute()->getValue(), "");
    EXPECT_TRUE(lonely->getBackToOptions().empty());
}

TEST_F(ButtonTest, NothingIsRefreshedWhileTheCachesAreOff) {
    KZNodeUI* menu = ui("Menu");
    KZNodeUI* options = ui("Options");
    node<KZNodeUIStart>("KZNodeUIStart", "")->getLoadPort()->connect(menu->getInputPort());
    link(menu, options);
    // The graph is complete and would offer Menu, so the empty options come from the caches being
    // off. The stored key is left alone too, whereas a refresh that ran and found nothing would
    // clear it.
    controller->setCachesEnabled(false, false);
    KZModelObjectButton* made = backTo("Menu", options);
    EXPECT_TRUE(made->getBackToOptions().empty());
    EXPECT_EQ(made->getBackToAttribute()->getValue(), "Menu");
    controller->setCachesEnabled(true, false);
}

TEST_F(ButtonTest, NodesGivePortsToTheirScreensButtonsAndRebuildTheirDestinations) {
    auto* start = node<KZNodeUIStart>("KZNodeUIStart", "");
    KZNodeUI* menu = ui("Menu");
    KZNodeUI* options = ui("Options");
    start->getLoadPort()->connect(menu->getInputPort());
    auto* menuScreen = static_cast<KZModelScreen*>(menu->getLinkedScreen());
    auto* optionsScreen = static_cast<KZModelScreen*>(options->getLinkedScreen());

    KZModelObjectButton* play = button();
    // The port takes its name from the button, so the names are set before updateActionPorts. Play
    // keeps kNoAction, which gives a port; Quit has kExitButton, which gives none.
    play->getNameAttribute()->setValue("Play");
    KZModelObjectButton* quit = button("kExitButton");
    quit->getNameAttribute()->setValue("Quit");
    menuScreen->appendChild(play);
    menuScreen->appendChild(quit);
    menu->updateActionPorts();
    auto* playPort = dynamic_cast<KZPAttributeAction*>(menu->getAttributeByName("Play"));
    ASSERT_NE(playPort, nullptr);
    EXPECT_EQ(playPort->getKind(), KZPAttributeAction::kOutgoing);
    EXPECT_EQ(menu->getAttributeByName("Quit"), nullptr);
    playPort->connect(options->getInputPort());

    // The button goes onto the Options screen without a refresh by hand. Its destination has to
    // come from the rebuild below, along the route from Menu through the Play port to Options.
    KZModelObjectButton* back = button("kBackToButton");
    back->getBackToAttribute()->setValue("Menu");
    optionsScreen->appendChild(back);
    // The full rebuild after loading reaches every UI node's buttons.
    controller->setCachesEnabled(false, false);
    controller->setCachesEnabled(true, true);
    EXPECT_EQ(back->getBackToScreen(), "Menu");
}

}  // namespace
