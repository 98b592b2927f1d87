/*
 * Links outgoing scene ports to incoming UI node ports and checks that both ends agree after
 * connecting, disconnecting, copying, reading, and removing or destroying a node. An outgoing port
 * holds at most one peer and is the side that is written and read; an incoming port holds a list
 * in connection order. Tests reach the ports through the two vectors the fixture fills, whose
 * indexes match those of the node arrays. The last test follows how link changes refresh the UI
 * node caches.
 */
#include <gtest/gtest.h>

#include "platform/base/PropertyList.h"
#include "tests/model/ScreenFlowFixture.h"

using engine::Dictionary;

namespace {

// Outgoing ports A, B, C (scene "UI" ports) and incoming ports I1, I2 (UI
// nodes' "Load").
class ActionPortTest : public ScreenFlowFixture {
protected:
    // The base SetUp runs first, since the nodes are made with the fixture's own helper. The loops
    // take array elements by reference, so the pointers are stored in scenes and uis as well as
    // used to collect the ports.
    void SetUp() override {
        ScreenFlowFixture::SetUp();
        for (KZNodeScene*& scene : scenes) {
            scene = node<KZNodeScene>("KZNodeScene");
            outgoing.push_back(scene->getUiPort());
        }
        for (KZNodeUI*& ui : uis) {
            ui = node<KZNodeUI>("KZNodeUI");
            incoming.push_back(ui->getInputPort());
        }
    }

    // Both sides agree on every link.
    void expectSymmetric() {
        // A failed ASSERT leaves only this helper, not the calling test.
        for (KZPAttributeAction* out : outgoing) {
            ASSERT_LE(out->getPeers().size(), 1u);
            for (KZPAttributeAction* peer : out->getPeers()) EXPECT_TRUE(peer->isConnectedTo(out));
        }
        for (KZPAttributeAction* in : incoming)
            for (KZPAttributeAction* peer : in->getPeers()) EXPECT_EQ(peer->getPeers().front(), in);
    }

    static testsupport::PlistView entry(const std::string& body) {
        return testsupport::viewOfText(body);
    }

    KZNodeScene* scenes[3] = {};
    KZNodeUI* uis[2] = {};
    std::vector<KZPAttributeAction*> outgoing, incoming;
};

using Peers = std::vector<KZPAttributeAction*>;

TEST_F(ActionPortTest, AnOutgoingPortLinksToOneInputAtATime) {
    KZPAttributeAction *a = outgoing[0], *i1 = incoming[0], *i2 = incoming[1];
    a->connect(i1);
    // The second connect moves the link: i1 must lose its entry without being told to disconnect.
    a->connect(i2);
    EXPECT_EQ(a->getPeers(), Peers{i2});
    EXPECT_TRUE(i1->getPeers().empty());
    EXPECT_EQ(i2->getPeers(), Peers{a});
    expectSymmetric();
}

TEST_F(ActionPortTest, EitherSideMayStartTheLinkAndASecondConnectChangesNothing) {
    for (bool fromIncoming : {false, true}) {
        KZPAttributeAction *a = outgoing[0], *i = incoming[0];
        // Clears the link from the previous round, so the second direction also starts from
        // unlinked ports.
        a->disconnectAll();
        // Connecting twice must neither add a duplicate peer nor undo the link.
        for (int repeat = 0; repeat < 2; ++repeat) fromIncoming ? i->connect(a) : a->connect(i);
        EXPECT_EQ(a->getPeers(), Peers{i}) << fromIncoming;
        EXPECT_EQ(i->getPeers(), Peers{a}) << fromIncoming;
    }
}

TEST_F(ActionPortTest, RefusedPairsLinkNothing) {
    KZNodeUIStart* start = node<KZNodeUIStart>("KZNodeUIStart");
    // One port that refuses links serves two rows below, once as the target and once as the port
    // that starts the connection.
    KZPAttributeAction* closed = dynamic_cast<KZPAttributeAction*>(start->getAttributeByName("---"));
    ASSERT_NE(closed, nullptr);
    EXPECT_FALSE(closed->isConnectable());
    const struct {
        KZPAttributeAction *from, *to;
        const char* why;
    } cases[] = {
        {outgoing[0], outgoing[1], "two outgoing"},
        {incoming[0], incoming[1], "two incoming"},
        {outgoing[0], closed, "incoming not connectable"},
        {closed, start->getLoadPort(), "starting port not connectable"},
        {outgoing[0], nullptr, "no other port"},
    };
    for (const auto& c : cases) {
        c.from->connect(c.to);
        EXPECT_TRUE(c.from->getPeers().empty()) << c.why;
        // The last row has no target, so only the starting port can be checked.
        if (c.to) {
            EXPECT_TRUE(c.to->getPeers().empty()) << c.why;
        }
    }
}

TEST_F(ActionPortTest, DisconnectingBreaksLinksOnBothSides) {
    KZPAttributeAction* i = incoming[0];
    // Unlike an outgoing port, an incoming one takes several links and lists them in the order
    // they were made.
    for (KZPAttributeAction* out : outgoing) out->connect(i);
    EXPECT_EQ(i->getPeers(), (Peers{outgoing[0], outgoing[1], outgoing[2]}));

    // removePeer takes one link out and keeps the others' order; on an
    // outgoing port it does nothing.
    outgoing[0]->removePeer(i);
    EXPECT_EQ(outgoing[0]->getPeers(), Peers{i});
    // Removing the peer from the incoming side also clears the outgoing port's own link, as the
    // check on outgoing[1] shows.
    i->removePeer(outgoing[1]);
    EXPECT_EQ(i->getPeers(), (Peers{outgoing[0], outgoing[2]}));
    EXPECT_TRUE(outgoing[1]->getPeers().empty());

    outgoing[2]->disconnectAll();
    EXPECT_EQ(i->getPeers(), Peers{outgoing[0]});
    // Links a second port again, so that the incoming side's disconnectAll has two links to break,
    // those of outgoing[0] and outgoing[1].
    outgoing[1]->connect(i);
    i->disconnectAll();
    EXPECT_TRUE(i->getPeers().empty());
    for (KZPAttributeAction* out : outgoing) EXPECT_TRUE(out->getPeers().empty());
}

TEST_F(ActionPortTest, RemovingOrDestroyingAModelLeavesNoPeerPointingAtIt) {
    outgoing[0]->connect(incoming[0]);
    outgoing[1]->connect(incoming[0]);
    // Removing the scene breaks its link at once, though the object stays alive until the release
    // at the end of the test.
    scenes[0]->remove();
    EXPECT_EQ(incoming[0]->getPeers(), Peers{outgoing[1]});

    // An unregistered node that goes away takes its links with it.
    auto* loose = new KZNodeUI();
    outgoing[1]->connect(loose->getInputPort());
    outgoing[2]->connect(loose->getInputPort());
    // Nothing else holds the node, so this release destroys it, and both outgoing ports must have
    // dropped their pointer to its input port by then.
    loose->release();
    EXPECT_TRUE(outgoing[1]->getPeers().empty());
    EXPECT_TRUE(outgoing[2]->getPeers().empty());
    expectSymmetric();
    // Released last because expectSymmetric still reads outgoing[0], a port that belongs to this
    // scene.
    scenes[0]->release();
}

TEST_F(ActionPortTest, OnlyAnEnabledLinkedOutgoingPortWritesAnEntry) {
    KZPAttributeAction *a = outgoing[0], *i = incoming[0];
    // There are three outcomes to tell apart: an enabled port without a link gives an empty
    // dictionary, a linked one gives a filled dictionary, and a disabled one gives null.
    EXPECT_EQ(a->getConnectionsDictionary()->count(), 0u);
    a->connect(i);
    const Dictionary* written = a->getConnectionsDictionary();
    // The comparison is ordered, so it also fixes the sequence in which the keys are written.
    EXPECT_EQ(written->allKeys(), (std::vector<std::string>{"connectedModelId", "attributeName", "isAction"}));
    EXPECT_EQ(written->valueForKey("connectedModelId"), std::to_string(uis[0]->getId()));
    EXPECT_EQ(written->valueForKey("attributeName"), "Load");
    EXPECT_EQ(written->valueForKey("isAction"), "true");
    EXPECT_EQ(i->getConnectionsDictionary()->count(), 0u);
    // The incoming port's empty result is left out of its node's dictionary, so no "Load" entry
    // appears there.
    EXPECT_EQ(uis[0]->getConnectionsDictionary()->dictionaryForKey("Load"), nullptr);
    a->setEnabled(false);
    EXPECT_EQ(a->getConnectionsDictionary(), nullptr);
}

TEST_F(ActionPortTest, ReadingAnEntryLinksOnlyToAnExistingPort) {
    const std::string ui = std::to_string(uis[0]->getId());
    // An entry may name its target port by text or by position in the owner's attribute list, so
    // the position is looked up here and not hard-coded.
    const int loadIndex = uis[0]->indexOfAttribute(incoming[0]);
    const int nameIndex = 0;
    // Rows that must link nothing cover an id without a model (0 and 9999), a name in the wrong
    // case, an index that leads to something other than a link port, an index past the end, and an
    // entry with an id alone.
    const struct {
        std::string body;
        bool links;
    } cases[] = {
        {"<key>connectedModelId</key><string>" + ui + "</string><key>attributeName</key><string>Load</string>", true},
        {"<key>connectedModelId</key><string>" + ui + "</string><key>connectedAttrIndex</key><string>" +
             std::to_string(loadIndex) + "</string>",
         true},
        // A name wins over an index.
        {"<key>connectedModelId</key><string>" + ui + "</string><key>attributeName</key><string>Name</string>"
         "<key>connectedAttrIndex</key><string>" + std::to_string(loadIndex) + "</string>",
         false},
        {"<key>connectedModelId</key><string>0</string><key>attributeName</key><string>Load</string>", false},
        {"<key>connectedModelId</key><string>9999</string><key>attributeName</key><string>Load</string>", false},
        {"<key>connectedModelId</key><string>" + ui + "</string><key>attributeName</key><string>load</string>", false},
        {"<key>connectedModelId</key><string>" + ui + "</string><key>connectedAttrIndex</key><string>" +
             std::to_string(nameIndex) + "</string>",
         false},
        {"<key>connectedModelId</key><string>" + ui + "</string><key>connectedAttrIndex</key><string>99</string>",
         false},
        {"<key>connectedModelId</key><string>" + ui + "</string>", false},
    };
    for (const auto& c : cases) {
        // A link left from the row before would make a refused entry look accepted.
        outgoing[0]->disconnectAll();
        outgoing[0]->initConnectionsWithDictionary(entry(c.body));
        EXPECT_EQ(outgoing[0]->isConnectedTo(incoming[0]), c.links) << c.body;
        // An incoming port reads no link.
        incoming[1]->initConnectionsWithDictionary(entry(c.body));
        EXPECT_TRUE(incoming[1]->getPeers().empty());
    }
}

TEST_F(ActionPortTest, ACopyLinksToTheSourcesPeer) {
    outgoing[0]->connect(incoming[0]);
    // The source keeps its link, so the incoming port ends up with both ports as peers, the copy
    // last.
    outgoing[1]->copyFrom(outgoing[0]);
    EXPECT_EQ(outgoing[1]->getPeers(), Peers{incoming[0]});
    EXPECT_EQ(incoming[0]->getPeers(), (Peers{outgoing[0], outgoing[1]}));
    // Incoming ports copy no links.
    incoming[1]->copyFrom(incoming[0]);
    EXPECT_TRUE(incoming[1]->getPeers().empty());
}

TEST_F(ActionPortTest, LinkChangesRefreshTheUiNodeCachesWhileCachesAreOn) {
    KZModel* menu = screen("Menu");
    uis[0]->setLinkedScreen(menu);
    uis[0]->getNameAttribute()->setValue("Node");
    outgoing[0]->connect(incoming[0]);
    // One entry in all: setting the screen and the name beforehand recorded no refresh, and the
    // connect recorded exactly one.
    EXPECT_EQ(refreshed, std::vector<std::string>{"Menu<Node"});

    refreshed.clear();
    controller->setCachesEnabled(false, false);
    outgoing[0]->disconnectAll();
    outgoing[1]->connect(incoming[1]);
    EXPECT_TRUE(refreshed.empty());
    controller->setCachesEnabled(true, true);
    // Two changes were made while caches were off, but switching them on again refreshes the node
    // once.
    EXPECT_EQ(refreshed, std::vector<std::string>{"Menu<Node"});
}

}  // namespace
