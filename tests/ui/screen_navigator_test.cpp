/*
 * Walks the screen navigator through a small flow of linked nodes and checks the current scene and
 * UI names, the UI history and the scores after each kind of move. A move changes names and
 * history, and getCurrentScene() then hands out the matching scene, built or cached. Game scenes
 * keep their engine scene while the UI over them changes; outside a game scene a UI change calls
 * for a new one. The fixture builds the flow before a test starts, and most tests begin with toA()
 * to leave the launch screen.
 */
#include <gtest/gtest.h>

#include <functional>

#include "model/classes/KZModelLevelSection.h"
#include "platform/base/Log.h"
#include "tests/ui/UiFixture.h"
#include "ui/KZPSwitchStates.h"

namespace {

using Stack = std::vector<std::string>;

// A flow of UI screens: launch -> A; A's buttons lead to B and C, B's to A.
class NavigatorTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        a = screen("A");
        b = screen("B");
        c = screen("C");
        // The names double as port names: link() below finds a node's outgoing port by the text
        // given to the button here.
        button(a, "To B");
        button(a, "To C");
        button(b, "To Game");
        button(b, "To Scene UI");
        start = startNode();
        nodeA = uiNode(a);
        nodeB = uiNode(b);
        nodeC = uiNode(c);
        link(start, "Load", nodeA);
        link(nodeA, "To B", nodeB);
        link(nodeA, "To C", nodeC);

        // The game side of the flow: the world's own UI is Hud, its pause button leads to B, and B
        // leads both into the world and straight to Hud. The last link lets a test aim at a UI
        // screen that belongs to a scene.
        world = screen("World", "KZModelScreenScene");
        button(world, "To Pause");
        hud = screen("Hud");
        nodeWorld = sceneNode(world);
        nodeHud = uiNode(hud);
        link(nodeWorld, "UI", nodeHud);
        link(nodeWorld, "To Pause", nodeB);
        link(nodeB, "To Game", nodeWorld);
        link(nodeB, "To Scene UI", nodeHud);
    }

    // From the launch screen to A, as loading does.
    void toA() { ASSERT_TRUE(navigator()->pushLinkedUi("Load")); }

    KZModelScreen *a, *b, *c, *world, *hud;
    KZNodeUIStart* start;
    KZNodeUI *nodeA, *nodeB, *nodeC, *nodeHud;
    KZNodeScene* nodeWorld;
};

}  // namespace

TEST_F(NavigatorTest, StartsAtTheLaunchScreenAndBuildsItsSceneInLaunchMode) {
    EXPECT_EQ(navigator()->getCurrentUiName(), "KZPScreenStart");
    EXPECT_EQ(navigator()->getSceneName(), "");
    // The scene is made on request here, without any move before it. An empty scene name means
    // that no game scene is current, so the UI screen sits directly in the scene under tag 0.
    engine::Scene* scene = navigator()->getCurrentScene();
    ASSERT_NE(scene, nullptr);
    auto* launch = dynamic_cast<KZPScreenUi*>(scene->getChildByTag(0));
    ASSERT_NE(launch, nullptr);
    EXPECT_TRUE(launch->isLaunchMode());
    EXPECT_EQ(navigator()->getUiScreen(), launch);
    EXPECT_EQ(navigator()->getGameScreen(), nullptr);
    EXPECT_EQ(navigator()->getCurrentScene(), scene) << "cached until the state changes";
}

TEST_F(NavigatorTest, LeavingTheLaunchScreenLeavesNoHistory) {
    toA();
    // The launch screen is replaced, not pushed upon, so A is the first entry and there is nothing
    // to go back to.
    EXPECT_EQ(navigator()->getUiStack(), (Stack{"A"}));
    EXPECT_FALSE(navigator()->popUi());
    auto* screenA = dynamic_cast<KZPScreenUi*>(navigator()->getCurrentScene()->getChildByTag(0));
    ASSERT_NE(screenA, nullptr);
    EXPECT_FALSE(screenA->isLaunchMode());
    EXPECT_EQ(screenA->getModel(), a);
}

TEST_F(NavigatorTest, APushAfterGoingBackDropsTheForwardHistory) {
    toA();
    ASSERT_TRUE(navigator()->pushLinkedUi("To B"));
    EXPECT_EQ(navigator()->getCurrentUiName(), "B");
    // Going back moves the current position and leaves the list as it is. The next push cuts off
    // what lies ahead of that position first, which turns A, B into A, C.
    ASSERT_TRUE(navigator()->popUi());
    EXPECT_EQ(navigator()->getCurrentUiName(), "A");
    EXPECT_EQ(navigator()->getUiStack(), (Stack{"A", "B"})) << "B stays as forward history";
    ASSERT_TRUE(navigator()->pushLinkedUi("To C"));
    EXPECT_EQ(navigator()->getUiStack(), (Stack{"A", "C"}));
    // A port that is not found fails without touching the history.
    EXPECT_FALSE(navigator()->pushLinkedUi("no such port"));
    EXPECT_EQ(navigator()->getUiStack(), (Stack{"A", "C"}));
}

TEST_F(NavigatorTest, APortToASceneIsNoUiScreenAndAPortToAUiScreenIsNoScene) {
    toA();
    ASSERT_TRUE(navigator()->pushLinkedUi("To B"));
    // Both ports exist on B, but each leads to the other kind of node, so the move is refused and
    // B stays current.
    EXPECT_FALSE(navigator()->pushLinkedUi("To Game"));
    EXPECT_FALSE(navigator()->goToLinkedScene("To Scene UI", true, false));
    EXPECT_EQ(navigator()->getCurrentUiName(), "B");
}

TEST_F(NavigatorTest, GoingToASceneShowsItsUiAndKeepsOrRestoresTheScores) {
    toA();
    ASSERT_TRUE(navigator()->pushLinkedUi("To B"));
    // Score records are kept by scene name, the empty name standing for the time outside a game
    // scene.
    scoreRecords[""].coins.current = 5;
    // The last argument says whether the scores are kept. Keeping them stores the current value,
    // 5, as the snapshot that a later move can return to.
    ASSERT_TRUE(navigator()->goToLinkedScene("To Game", true, true));
    EXPECT_EQ(navigator()->getSceneName(), "World");
    EXPECT_EQ(navigator()->getUiStack(), (Stack{"Hud"}));
    ASSERT_NE(scoreRecords[""].coins.snapshot, nullptr);
    EXPECT_EQ(scoreRecords[""].coins.snapshot->current, 5) << "kept: a checkpoint of the current values";

    ASSERT_NE(navigator()->getCurrentScene(), nullptr);
    EXPECT_EQ(navigator()->getGameScreen(), gameScreen);
    // This change comes after the snapshot, so it is what the move out of the world has to undo: 9
    // goes back to 5.
    scoreRecords[""].coins.current = 9;
    // The result is 0 when nothing changes, 2 when just the UI over the game scene changes, and 1
    // when another engine scene is needed.
    EXPECT_EQ(navigator()->navigateTo("World", "Hud", false), 0);
    EXPECT_EQ(navigator()->navigateTo("World", "B", false), 2) << "only the UI changed";
    EXPECT_EQ(navigator()->getGameScreen(), gameScreen) << "the scene stays";
    EXPECT_EQ(navigator()->getUiStack(), (Stack{"Hud", "B"}));
    // The reset goes back to the first entry, the scene's own UI, and drops B.
    EXPECT_TRUE(navigator()->resetUiStack());
    EXPECT_EQ(navigator()->getUiStack(), (Stack{"Hud"}));

    scoreRecords["World"].coins.current = 4;
    EXPECT_EQ(navigator()->navigateTo("", "A", false), 1);
    EXPECT_EQ(navigator()->getSceneName(), "");
    EXPECT_EQ(scoreRecords[""].coins.current, 5) << "not kept: back to the checkpoint";
    EXPECT_EQ(scoreRecords["World"].coins.current, 0) << "the world left goes back to its checkpoint (none)";
    EXPECT_EQ(navigator()->getUiStack(), (Stack{"A"}));
    EXPECT_EQ(navigator()->getGameScreen(), nullptr);
}

TEST_F(NavigatorTest, AJumpToAUiScreenDropsTheForwardHistory) {
    toA();
    ASSERT_TRUE(navigator()->pushLinkedUi("To B"));
    ASSERT_TRUE(navigator()->popUi());
    // The scene name stays empty, yet the result is 1: without a game scene to keep, a new UI
    // screen means a new scene.
    EXPECT_EQ(navigator()->navigateTo("", "C", true), 1);
    EXPECT_EQ(navigator()->getUiStack(), (Stack{"A", "C"}));
    // With no game scene, two empty names give no destination, so nothing moves.
    EXPECT_EQ(navigator()->navigateTo("", "", true), 0);
}

TEST_F(NavigatorTest, FindsPortsAndTheirScreensFromBothSides) {
    EXPECT_EQ(navigator()->getUiPort("Load"), start->getLoadPort());
    // The flag selects the side on which the port is looked up: false for the current UI node,
    // true for the current scene node.
    EXPECT_EQ(navigator()->getLinkedScreenModel("Load", false), a);
    EXPECT_EQ(navigator()->getScenePort("UI"), nullptr) << "no scene is current";
    EXPECT_EQ(navigator()->getLinkedScreenModel("", false), nullptr);
    // Making the scene current also selects the UI linked to it, which is why Hud is the current
    // UI below without a push.
    navigator()->setCurrentScene("World");
    EXPECT_EQ(navigator()->getScenePort("UI"), nodeWorld->getUiPort());
    EXPECT_EQ(navigator()->getLinkedScreenModel("UI", true), hud);
    EXPECT_EQ(navigator()->getCurrentUiName(), "Hud");
    EXPECT_EQ(KZPScreenNavigator::getPortTarget(nodeA->getInputPort()), nullptr) << "incoming ports lead nowhere";
}

TEST_F(NavigatorTest, TheNextSectionIsTheNextOneOfTheSameScreen) {
    // Makes a section for a screen id and returns its own id. Sections of screens 1, 2 and 0 are
    // mixed on purpose, so the next one is not simply the next created.
    auto section = [this](int parentScreenId) {
        auto* made = create<KZModelLevelSection>("KZModelLevelSection");
        made->setParentScreenId(parentScreenId);
        return static_cast<int>(made->getId());
    };
    const int first = section(1);
    section(2);
    const int second = section(1);
    const int last = section(1);
    section(2);
    const int orphan = section(0);
    section(0);
    // A section of screen 2 lies between these two and has to be skipped.
    EXPECT_EQ(navigator()->getNextSectionId(first), second);
    EXPECT_EQ(navigator()->getNextSectionId(second), last);
    EXPECT_EQ(navigator()->getNextSectionId(last), 0) << "another screen's follow";
    // Another section with parent 0 follows, but 0 stands for no screen and must not match as if
    // it were a shared one.
    EXPECT_EQ(navigator()->getNextSectionId(orphan), 0) << "a section of no screen has no next";
    EXPECT_EQ(navigator()->getNextSectionId(0), 0);
    EXPECT_EQ(navigator()->getNextSectionId(first + 1000), 0) << "an id that names no section";
    EXPECT_EQ(navigator()->getNextSectionId(static_cast<int>(a->getId())), 0) << "a screen is no section";
}

TEST_F(NavigatorTest, BuildingASceneClearsTheSwitchesAndRunsTheHookOnce) {
    int built = 0;
    // The hook belongs to the class, not to one navigator, and setting it returns the previous
    // one. It has to be put back at the end, since this one refers to a local counter.
    const auto saved = KZPScreenNavigator::setSceneBuiltHook([&] { ++built; });
    switchStateMap[a] = false;
    engine::Scene* scene = navigator()->getCurrentScene();
    EXPECT_TRUE(switchStateMap.empty());
    EXPECT_EQ(built, 1);
    // The entry is planted again so that the second request can show it untouched: the cached
    // scene is returned without clearing the switches.
    switchStateMap[a] = false;
    EXPECT_EQ(navigator()->getCurrentScene(), scene);
    EXPECT_EQ(built, 1) << "a cached scene is not built again";
    EXPECT_FALSE(switchStateMap.empty());
    KZPScreenNavigator::setSceneBuiltHook(saved);
}

TEST_F(NavigatorTest, TheBuildHookRunsBeforeTheSceneIsBuilt) {
    std::vector<bool> builtWhenHooked;
    // The hook notes whether the game screen exists at the moment it runs. The single false shows
    // that it ran once, with the world not yet made.
    const auto saved = KZPScreenNavigator::setSceneBuiltHook([&] { builtWhenHooked.push_back(gameScreen != nullptr); });
    navigator()->setCurrentScene("World");
    ASSERT_NE(navigator()->getCurrentScene(), nullptr);
    EXPECT_EQ(builtWhenHooked, std::vector<bool>{false});
    KZPScreenNavigator::setSceneBuiltHook(saved);
}

TEST_F(NavigatorTest, OverAGameSceneUiChangesKeepTheScene) {
    navigator()->setCurrentScene("World");
    engine::Scene* scene = navigator()->getCurrentScene();
    ASSERT_NE(navigator()->getGameScreen(), nullptr);
    EXPECT_FALSE(navigator()->pushLinkedUi("To Pause")) << "looked up on the UI side, where Hud has no such port";
    // The flag moves the lookup to the world's node, where the pause button's port leads to B.
    ASSERT_TRUE(navigator()->pushLinkedUi("To Pause", true));
    EXPECT_EQ(navigator()->getUiStack(), (Stack{"Hud", "B"}));
    ASSERT_TRUE(navigator()->popUi());
    EXPECT_EQ(navigator()->getCurrentUiName(), "Hud");
    EXPECT_EQ(navigator()->getCurrentScene(), scene) << "the game screen swaps its UI layer itself";

    // A jump within the scene drops what lay ahead, as a push does.
    EXPECT_EQ(navigator()->navigateTo("World", "C", true), 2);
    EXPECT_EQ(navigator()->getUiStack(), (Stack{"Hud", "C"}));
    // Inside a scene an empty UI name stands for the scene's linked UI. It is added as a new entry
    // rather than found by going back, so Hud appears twice; asking again then changes nothing.
    EXPECT_EQ(navigator()->navigateTo("World", "", true), 2) << "back to the scene's own UI";
    EXPECT_EQ(navigator()->getUiStack(), (Stack{"Hud", "C", "Hud"}));
    EXPECT_EQ(navigator()->navigateTo("World", "", true), 0);
}

TEST_F(NavigatorTest, ANodeWhoseScreenIsMissingLeadsNowhere) {
    // These nodes are given no screen, so a link can reach them but finds nothing to show.
    KZNodeUI* orphan = create<KZNodeUI>("KZNodeUI");
    KZNodeScene* orphanScene = create<KZNodeScene>("KZNodeScene");
    toA();
    start->getLoadPort()->connect(orphan->getInputPort());
    // The reset returns to the launch screen, where the Load port, which took toA() to A a moment
    // ago, now leads to the orphan.
    navigator()->reset();
    EXPECT_FALSE(navigator()->pushLinkedUi("Load"));
    start->getLoadPort()->connect(orphanScene->getInputPort());
    EXPECT_FALSE(navigator()->goToLinkedScene("Load", true, false));
    EXPECT_EQ(navigator()->getUiStack(), (Stack{"KZPScreenStart"}));
}

TEST_F(NavigatorTest, AMoveWhoseSceneCannotBeBuiltChangesNothing) {
    const struct {
        const char* move;
        // Moves that return a bool are turned into an int, so that 0 means no move throughout the
        // table and any other value means success.
        std::function<int()> run;
    } cases[] = {
        {"a port to a scene, scores restored", [] { return int{navigator()->goToLinkedScene("To Game", true, false)}; }},
        {"a port to a scene, scores kept", [] { return int{navigator()->goToLinkedScene("To Game", true, true)}; }},
        {"a port to a UI screen", [] { return int{navigator()->pushLinkedUi("To Scene UI")}; }},
        {"a jump to a scene", [] { return navigator()->navigateTo("World", "", false); }},
        {"a jump to a UI screen", [] { return navigator()->navigateTo("", "C", true); }},
        {"going back", [] { return int{navigator()->popUi()}; }},
    };
    for (const auto& c : cases) {
        // Each case starts again from A, B with B current, as the successful run at the end of the
        // previous case has moved on.
        navigator()->reset();
        toA();
        ASSERT_TRUE(navigator()->pushLinkedUi("To B"));
        // The scene has to be built while the builders still work; it is the one that must remain
        // current after the failed move.
        engine::Scene* shown = navigator()->getCurrentScene();
        ASSERT_NE(shown, nullptr);
        scoreRecords.clear();
        scoreRecords[""].coins.current = 5;
        // An empty set of builders makes building fail. The call returns the working set, which
        // goes back in below for the second half of the case.
        const KZPScreenNavigator::SceneBuilders working = KZPScreenNavigator::setSceneBuilders({});

        // The capture starts after the preparations, so the single line expected below belongs to
        // the failed move. Asking for the current scene in between must not log another failure.
        engine::ScopedLogCapture log;
        EXPECT_EQ(c.run(), 0) << c.move;
        EXPECT_EQ(navigator()->getSceneName(), "") << c.move;
        EXPECT_EQ(navigator()->getUiStack(), (Stack{"A", "B"})) << c.move;
        EXPECT_EQ(navigator()->getCurrentUiName(), "B") << c.move;
        EXPECT_EQ(navigator()->getCurrentScene(), shown) << c.move << ": the shown scene stays current";
        EXPECT_EQ(scoreRecords[""].coins.current, 5) << c.move;
        // The scores must be neither restored nor stored: the value is still 5 and no snapshot was
        // made, even for the move that keeps scores.
        EXPECT_EQ(scoreRecords[""].coins.snapshot, nullptr) << c.move;
        EXPECT_EQ(log.lines().size(), 1u) << c.move;

        KZPScreenNavigator::setSceneBuilders(working);
        // The successful repeat shows that the missing builders stopped the move, not a wrong port
        // or name in the table.
        EXPECT_NE(c.run(), 0) << c.move << ": the same move works once its scene can be built";
    }
}
