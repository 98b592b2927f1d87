/*
 * Exercises how flow nodes gain, save, copy and link their ports, with the fixture's controller
 * creating the models and property-list text standing in for saved data. The helpers build that
 * text, and the tests feed it to a node directly or write it to data files that the controller
 * loads in steps. Port lists are compared in order as name and digit, such as "Load:0" for an
 * input and "Back:1" for an outgoing port. The fixture also holds state the tests set or read: the
 * children of a screen, the set of children marked as having no port, and the list of refreshed
 * nodes.
 */
#include <gtest/gtest.h>

#include "platform/base/PropertyList.h"
#include "tests/model/ScreenFlowFixture.h"

using engine::Dictionary;

namespace {

using ScreenFlowTest = ScreenFlowFixture;
using Peers = std::vector<KZPAttributeAction*>;
using Names = std::vector<std::string>;

testsupport::PlistView parse(const std::string& body) {
    return testsupport::viewOfText(body);
}

// Both strings go into the markup unescaped, so callers must pass text without characters such as
// < or &.
std::string key(const std::string& name, const std::string& value) {
    return "<key>" + name + "</key><string>" + value + "</string>";
}

// The keys of a saved outgoing port, and the port under its name.
std::string portKeys(unsigned target, const std::string& targetPort, const std::string& isAction = "true") {
    return key("connectedModelId", std::to_string(target)) + key("attributeName", targetPort) +
           key("isAction", isAction);
}

// Used where a node's whole connections record is parsed; restoreActionPort gets the name
// separately and takes the bare portKeys text.
std::string portEntry(const std::string& name, unsigned target, const std::string& targetPort,
                      const std::string& isAction = "true") {
    return "<key>" + name + "</key><dict>" + portKeys(target, targetPort, isAction) + "</dict>";
}

TEST_F(ScreenFlowTest, EachNodeClassHasItsPorts) {
    const struct {
        const char* className;
        const char* name;
        Names ports;
    } cases[] = {
        {"KZNodeScene", "KZNodeScene", {"Load:0", "UI:1"}},
        {"KZNodeUI", "KZNodeUI", {"Load:0"}},
        {"KZNodeUIStart", "KZNodeUIStart", {"---:0", "Load:1"}},
    };
    for (const auto& c : cases) {
        // Creation goes by class name string, so a class the controller cannot create shows up
        // here as null and must stop the test before the pointer is used.
        KZModel* made = controller->createModel(c.className);
        ASSERT_NE(made, nullptr) << c.className;
        EXPECT_EQ(made->getClassName(), c.className);
        EXPECT_EQ(made->getName(), c.name);
        EXPECT_EQ(ports(made), c.ports) << c.className;
        // Clones keep the class and the ports.
        KZModel* copy = made->clone();
        EXPECT_EQ(copy->getClassName(), c.className);
        EXPECT_NE(dynamic_cast<KZNode*>(copy), nullptr);
        EXPECT_EQ(ports(copy), c.ports) << c.className;
    }
}

TEST_F(ScreenFlowTest, TheConnectionsPassLinksPortsInFileOrder) {
    // Attributes pass: a start node, a scene and three UI nodes with their
    // screens; connections pass: every UI node leads back to the scene
    // through a port saved for a button of its screen.
    writeData("KZNodeUIStart.0.attributes.xml", modelFile({record(1, "KZNodeUIStart")}));
    writeData("KZNodeScene.0.attributes.xml", modelFile({record(2, "KZNodeScene")}));
    // The order 5, 3, 4 deliberately differs from the 4, 5, 3 of the connections file, so the peer
    // order checked below can only come from the connections pass.
    writeData("KZNodeUI.0.attributes.xml",
              modelFile({record(5, "KZNodeUI"), record(3, "KZNodeUI"), record(4, "KZNodeUI")}));
    writeData("KZModelScreen.0.attributes.xml",
              modelFile({record(10, "KZModelScreen"), record(11, "KZModelScreen"), record(12, "KZModelScreen")}));
    writeData("KZNodeUIStart.0.connections.xml",
              modelFile({key("id", "1") + portEntry("Load", 2, "Load") + key("attributesCount", "4")}));
    writeData("KZNodeScene.0.connections.xml",
              modelFile({key("id", "2") + portEntry("UI", 3, "Load") + key("attributesCount", "4")}));
    // Files list nodes 4, 5, 3: the scene's input lists them in that order,
    // then the start node, whose class the loader visits after the UI nodes.
    writeData("KZNodeUI.0.connections.xml",
              modelFile({key("id", "4") + key("modelId", "12") + portEntry("Back", 2, "Load"),
                         key("id", "5") + key("modelId", "10") + portEntry("Back", 2, "Load"),
                         key("id", "3") + key("modelId", "11") + portEntry("Back", 2, "Load")}));

    controller->setCachesEnabled(false, false);
    bool done = false;
    // The limit of 200 steps turns a loader that never finishes into a failed assertion instead of
    // a hang. Stepping stops at the first true result.
    for (int step = 0; step < 200 && !done; ++step) done = controller->loadStep("data");
    ASSERT_TRUE(done);
    controller->setCachesEnabled(true, true);

    auto* start = dynamic_cast<KZNodeUIStart*>(controller->getModelById(1));
    auto* scene = dynamic_cast<KZNodeScene*>(controller->getModelById(2));
    ASSERT_NE(start, nullptr);
    ASSERT_NE(scene, nullptr);
    // Six slots let a model id serve directly as the index; slots 0 to 2 stay null.
    KZModel* ui[6] = {};
    for (unsigned id = 3; id <= 5; ++id) ui[id] = controller->getModelById(id);

    EXPECT_EQ(start->getLoadPort()->getPeers(), Peers{scene->getInputPort()});
    EXPECT_EQ(scene->getUiPort()->getPeers(), Peers{port(ui[3], "Load")});
    // The parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(scene->getInputPort()->getPeers(),
              (Peers{port(ui[4], "Back"), port(ui[5], "Back"), port(ui[3], "Back"), start->getLoadPort()}));
    // Back is not a built-in port. It exists because the UI records carry no attributesCount,
    // which is treated like a count that differs from the node's own.
    EXPECT_EQ(ports(ui[4]), (Names{"Load:0", "Back:1"}));
    EXPECT_EQ(dynamic_cast<KZNode*>(ui[4])->getLinkedScreen(), controller->getModelById(12));
    // The full rebuild after loading reached every UI node with a screen.
    EXPECT_EQ(refreshed.size(), 3u);
}

// A saved entry becomes a port only if it is a dictionary marked as an action and the saved
// attributesCount is missing or unequal to the node's. Entry C below has a target but no isAction
// key, so it makes nothing.
TEST_F(ScreenFlowTest, SavedPortsComeBackOnlyWhenTheCountDiffersAndTheyAreActions) {
    KZNodeScene* scene = node<KZNodeScene>("KZNodeScene");
    const std::string target = std::to_string(scene->getId());
    // B is written before A, so restoring from the last key gives A, then B, where file order
    // would give B first.
    const std::string ports2 = portEntry("B", scene->getId(), "Load") + portEntry("A", scene->getId(), "Load");
    const struct {
        std::string body;
        Names ports;
    } cases[] = {
        // Restored from the last key to the first.
        {ports2 + key("attributesCount", "9"), {"Load:0", "A:1", "B:1"}},
        {ports2, {"Load:0", "A:1", "B:1"}},
        // The node's own count: nothing is made, whatever the entries hold.
        {ports2 + key("attributesCount", "COUNT"), {"Load:0"}},
        {portEntry("A", scene->getId(), "Load", "") + portEntry("B", scene->getId(), "Load", "") +
             "<key>C</key><dict>" + key("connectedModelId", target) + "</dict>",
         {"Load:0"}},
        // An entry that is not a dictionary is not a port.
        {key("A", "true") + "<key>B</key><array/>", {"Load:0"}},
    };
    for (const auto& c : cases) {
        // Ports stay on a node once made, so each case needs a fresh one.
        KZNodeUI* ui = node<KZNodeUI>("KZNodeUI");
        std::string body = c.body;
        const std::string count = std::to_string(ui->getAttributesCount());
        // Puts the node's real count in place of the COUNT marker, which is five characters long.
        // The search is case-sensitive, so the key attributesCount is left alone, and the digits
        // put in cannot match again, so the loop ends.
        for (std::size_t at; (at = body.find("COUNT")) != std::string::npos;) body.replace(at, 5, count);
        ui->initConnectionsWithDictionary(parse(body));
        EXPECT_EQ(ports(ui), c.ports) << c.body;
        // Three ports means both saved entries were restored; the link is then checked too, since
        // a port could exist without being connected.
        if (c.ports.size() == 3) {
            EXPECT_TRUE(port(ui, "A")->isConnectedTo(scene->getInputPort()));
        }
    }
}

TEST_F(ScreenFlowTest, TheLinkedScreenMustBeAScreenModel) {
    KZNodeUI* ui = node<KZNodeUI>("KZNodeUI");
    // This model has a valid id, so the lookup succeeds and the rejection below comes from its
    // type.
    KZModel* other = create<TestModel>("TestModel");
    KZModel* menu = screen("Menu");
    KZModel* field = screen("Field", "KZModelScreenScene");

    engine::ScopedLogCapture log;
    ui->initConnectionsWithDictionary(parse(key("modelId", std::to_string(other->getId()))));
    EXPECT_EQ(ui->getLinkedScreen(), nullptr);
    EXPECT_TRUE(log.contains("[KZNode] - object type id mismatch"));
    // A null string object shows that the key is absent, not merely empty.
    EXPECT_EQ(ui->getConnectionsDictionary()->stringObjectForKey("modelId"), nullptr);

    // Both screen classes are accepted, and the second pass replaces the first link on the same
    // node. That leaves field as the link the later checks start from.
    for (KZModel* linked : {menu, field}) {
        ui->initConnectionsWithDictionary(parse(key("modelId", std::to_string(linked->getId()))));
        EXPECT_EQ(ui->getLinkedScreen(), linked);
        EXPECT_EQ(ui->getConnectionsDictionary()->valueForKey("modelId"), std::to_string(linked->getId()));
    }
    // No id, or one below 1, keeps the link; a wrong class drops it.
    ui->initConnectionsWithDictionary(parse(key("modelId", "0")));
    EXPECT_EQ(ui->getLinkedScreen(), field);
    ui->setLinkedScreen(other);
    EXPECT_EQ(ui->getLinkedScreen(), nullptr);
    // The class name alone does not make a screen.
    ui->setLinkedScreen(engine::autoreleased(new TestModel("KZModelScreen")));
    EXPECT_EQ(ui->getLinkedScreen(), nullptr);
}

TEST_F(ScreenFlowTest, ScreenChildrenGetOutgoingPorts) {
    KZNodeScene* scene = node<KZNodeScene>("KZNodeScene");
    scene->setLinkedScreen(screen("Field", "KZModelScreenScene"));
    child("Field", "KZModelObjectButton", "Pause");
    // A second child with the same name adds no port: the expected list has Pause once.
    child("Field", "KZModelObjectButton", "Pause");
    withoutPort.insert(child("Field", "KZModelObjectButton", "Decor"));
    child("Field", "KZModelObjectLockButton", "Locked");
    // Being in withoutPort suppresses the port of the button Decor but not of this screen jump,
    // which still appears in the expected list.
    withoutPort.insert(child("Field", "KZModelObjectAssetScreenJump", "Jump"));
    child("Field", "KZModelObjectEventObserver", "Observer");
    child("Field", "KZModelObjectImage", "Picture");
    scene->updateActionPorts();
    EXPECT_EQ(ports(scene), (Names{"Load:0", "UI:1", "Pause:1", "Locked:1", "Jump:1", "Observer:1"}));
    // Ports stay when their child goes.
    children.clear();
    scene->updateActionPorts();
    EXPECT_EQ(ports(scene).size(), 6u);
}

TEST_F(ScreenFlowTest, ACopyGetsItsOwnScreenAndTheSourcesPortOrder) {
    KZNodeUI* ui = node<KZNodeUI>("KZNodeUI", "Menu node");
    KZNodeUI* target = node<KZNodeUI>("KZNodeUI");
    KZModel* menu = screen("Menu");
    ui->setLinkedScreen(menu);
    // The source holds a port saved ahead of its screen's children.
    ui->restoreActionPort("Play", parse(portKeys(target->getId(), "Load")));
    child("Menu", "KZModelObjectButton", "Options");
    child("Menu", "KZModelObjectButton", "Play");
    ui->updateActionPorts();
    ASSERT_EQ(ports(ui), (Names{"Load:0", "Play:1", "Options:1"}));

    auto* copy = dynamic_cast<KZNodeUI*>(ui->clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->getLinkedScreen(), nullptr);
    EXPECT_NE(copy->getLinkedScreen(), menu);
    // The copied screen must be registered with the controller under its own id, not just held by
    // the node.
    EXPECT_EQ(controller->getModelById(copy->getLinkedScreen()->getId()), copy->getLinkedScreen());
    EXPECT_EQ(ports(copy), ports(ui));
    EXPECT_EQ(copy->getName(), "Menu node");
    // The link is copied as well, and leads to the same target node as the source's port.
    EXPECT_TRUE(port(copy, "Play")->isConnectedTo(target->getInputPort()));
}

TEST_F(ScreenFlowTest, RemovingANodeRemovesItsScreen) {
    KZNodeUI* ui = node<KZNodeUI>("KZNodeUI");
    KZModel* menu = screen("Menu");
    ui->setLinkedScreen(menu);
    ui->remove();
    // The ids are read through the old pointers after removal, so the two release calls must stay
    // below these checks.
    EXPECT_EQ(controller->getModelById(menu->getId()), nullptr);
    EXPECT_EQ(controller->getModelById(ui->getId()), nullptr);
    menu->release();
    ui->release();
}

TEST_F(ScreenFlowTest, NodeConnectionsCarryScreenAndAttributeCount) {
    KZNodeScene* scene = node<KZNodeScene>("KZNodeScene");
    // Without a linked screen there is no modelId key at all.
    const Dictionary* bare = scene->getConnectionsDictionary();
    EXPECT_EQ(bare->allKeys(), (Names{"id", "attributesCount"}));
    // This is the same count that loading compares with, so a record read back by a node with an
    // unchanged count creates no ports.
    EXPECT_EQ(bare->valueForKey("attributesCount"), std::to_string(scene->getAttributesCount()));
    scene->setLinkedScreen(screen("Field", "KZModelScreenScene"));
    EXPECT_EQ(scene->getConnectionsDictionary()->valueForKey("modelId"),
              std::to_string(scene->getLinkedScreen()->getId()));
    // A point always writes its value; the ports write no attributes entry.
    EXPECT_EQ(scene->getDictionary()->allKeys(), (Names{"id", "className", "Name", "Position"}));
}

TEST_F(ScreenFlowTest, UiNodeCachesSkipStartNodesAndNodesWithoutScreens) {
    KZNodeUI* menu = node<KZNodeUI>("KZNodeUI", "menu");
    node<KZNodeUI>("KZNodeUI", "bare");
    KZNodeUIStart* start = node<KZNodeUIStart>("KZNodeUIStart", "start");
    menu->setLinkedScreen(screen("Menu"));
    // The start node gets a screen of its own so that its class is the only reason left for
    // skipping it, while the node named bare covers the missing screen.
    start->setLinkedScreen(screen("Launch"));
    updateUiNodeCaches();
    // Entries read as screen name, then node name.
    EXPECT_EQ(refreshed, Names{"Menu<menu"});
}

}  // namespace
