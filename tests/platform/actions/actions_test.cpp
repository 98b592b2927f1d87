/*
 * Steps timed actions by chosen amounts of time and compares node opacity, logged callbacks and
 * running-action counts with values worked out in advance. The fixture hooks the shared action
 * manager to the shared scheduler and puts a child under an entered root; a test then attaches
 * actions to a node, and a step travels from scheduler to manager to action to node. Scheduler,
 * manager and autorelease pool outlive a single test, so teardown takes the tree down, empties the
 * manager and drains the pool.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/actions/Action.h"
#include "platform/actions/CallFunc.h"
#include "platform/actions/Composite.h"
#include "platform/actions/Fade.h"
#include "platform/base/Scheduler.h"
#include "platform/graphics/ActionManager.h"
#include "platform/graphics/Node.h"

using namespace engine;

namespace {

constexpr float frame = 1.0f / 60;

// A running node whose actions advance as the shared scheduler is stepped.
class ActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // TearDown does not unschedule the manager, so with several tests in one process this
        // repeats the registration. The expected values hold only if one update still steps the
        // manager once.
        Scheduler::sharedScheduler()->scheduleUpdateForTarget(ActionManager::sharedManager(),
                                                              Scheduler::systemPriority, false);
        root = Node::create();
        root->retain();
        // The root enters before the child is added, so the child joins a running tree and its
        // actions are not held paused.
        root->onEnter();
        node = Node::create();
        root->addChild(node);
    }
    void TearDown() override {
        root->onExit();
        root->cleanup();
        root->release();
        ActionManager::sharedManager()->removeAllActions();
        AutoreleasePool::sharedPool().drain();
    }
    void step(float dt, int times = 1) {
        for (int i = 0; i < times; ++i) Scheduler::sharedScheduler()->update(dt);
    }
    CallFunc* note(const std::string& text) {
        return CallFunc::create([this, text] { log.push_back(text); });
    }

    Node* root = nullptr;
    Node* node = nullptr;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(ActionsTest, FadesReachTheirOpacityOverTheirDuration) {
    struct Case {
        const char* what;
        std::function<FiniteTimeAction*()> make;
        uint8_t start;
        int frames;
        int expected;
        bool done;
    };
    // Half of 255 is 127.5, and the half-way fades expect it rounded up to 128. FadeIn and FadeOut
    // ignore the opacity the node starts with, here 200 and 10. The finished fade out gets 121
    // frames, one more than its 2 seconds, since 1/60 is inexact in binary and a sum of 120 may
    // fall short.
    const Case cases[] = {
        {"fade to, half way", [] { return FadeTo::create(1, 100); }, 200, 30, 150, false},
        {"fade to, at the end", [] { return FadeTo::create(1, 100); }, 200, 60, 100, true},
        {"fade to, past the end", [] { return FadeTo::create(1, 100); }, 200, 90, 100, true},
        {"fade in starts from 0", [] { return FadeIn::create(2); }, 200, 60, 128, false},
        {"fade out starts from 255", [] { return FadeOut::create(2); }, 10, 60, 128, false},
        {"fade out, done", [] { return FadeOut::create(2); }, 10, 121, 0, true},
        {"zero duration is at its end on the first frame", [] { return FadeTo::create(0, 7); }, 200, 1, 7, true},
    };
    for (const auto& c : cases) {
        node->setOpacity(c.start);
        node->runAction(c.make());
        step(frame, c.frames);
        EXPECT_EQ(node->getOpacity(), c.expected) << c.what;
        EXPECT_EQ(node->numberOfRunningActions() == 0, c.done) << c.what;
        node->stopAllActions();
    }
}

TEST_F(ActionsTest, SequenceHandsLeftOverTimeToTheNextAction) {
    node->setOpacity(255);
    node->runAction(Sequence::create({DelayTime::create(0.5f), note("a"), FadeTo::create(0.5f, 0), note("b")}));
    step(0.4f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(node->getOpacity(), 255);
    step(0.4f);  // 0.3 s into the fade
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    // 0.3 of 0.5 seconds is 60 percent of the fade, so 255 * 0.4 = 102 is left. Without the
    // leftover time it would still be 255.
    EXPECT_EQ(node->getOpacity(), 102);
    step(0.4f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatRunsItsActionTheGivenNumberOfTimesWhateverTheFrameLength) {
    struct Case { float dt; int steps; int expectedCalls; bool done; };
    // Three rounds of 0.25 s make 0.75 s. Steps of 0.1 s add up to 0.2, 0.3, 0.5 and 0.8 s, so 0,
    // 1, 2 and 3 rounds are over. A single step of 1 or 5 s has to make three calls in one update,
    // and no fourth.
    const Case cases[] = {{0.1f, 2, 0, false}, {0.1f, 3, 1, false}, {0.1f, 5, 2, false},
                          {0.1f, 8, 3, true}, {1.0f, 1, 3, true}, {5.0f, 1, 3, true}};
    for (const auto& c : cases) {
        int calls = 0;
        auto* repeat = Repeat::create(Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { ++calls; })}), 3);
        EXPECT_FLOAT_EQ(repeat->getDuration(), 0.75f);
        node->runAction(repeat);
        step(c.dt, c.steps);
        EXPECT_EQ(calls, c.expectedCalls) << c.dt << " x " << c.steps;
        EXPECT_EQ(node->numberOfRunningActions() == 0, c.done) << c.dt << " x " << c.steps;
        node->stopAllActions();
    }
}

TEST_F(ActionsTest, RepeatForeverCarriesTimeAcrossRoundsAndRunsInstantActionsOncePerFrame) {
    int rounds = 0, instants = 0;
    node->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { ++rounds; })})));
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++instants; })));
    // 1.25 s holds five rounds: the first step ends two and keeps 0.125 s, the second then has
    // 0.75 s for three more. Losing the remainder would give four. The instant action takes no
    // time, so it is held to one run per update.
    step(0.625f, 2);
    EXPECT_EQ(rounds, 5);
    EXPECT_EQ(instants, 2);
    EXPECT_EQ(node->numberOfRunningActions(), 2u);
}

TEST_F(ActionsTest, ActionsByTagAndPausingATarget) {
    node->setOpacity(0);
    Action* fade = FadeIn::create(1);
    fade->setTag(76);
    node->runAction(fade);
    node->runAction(DelayTime::create(10));
    EXPECT_EQ(node->getActionByTag(76), fade);
    EXPECT_EQ(node->getActionByTag(5), nullptr);
    EXPECT_EQ(node->getActionByTag(Action::invalidTag), nullptr);

    step(0.25f);
    ActionManager::sharedManager()->pauseTarget(node);
    // A full second passes while paused, enough to finish the fade had it counted. The opacity
    // stays at a quarter, 63.75 rounded to 64, and goes on from there after resuming.
    step(0.25f, 4);
    EXPECT_EQ(node->getOpacity(), 64);
    ActionManager::sharedManager()->resumeTarget(node);
    step(0.25f);
    EXPECT_EQ(node->getOpacity(), 128);

    node->stopActionByTag(76);
    EXPECT_EQ(node->getActionByTag(76), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, NodesOffTheRunningSceneKeepTheirActionsPausedUntilTheyEnter) {
    Node* loose = Node::create();
    loose->setOpacity(0);
    loose->runAction(FadeIn::create(1));
    step(0.5f);
    EXPECT_EQ(loose->getOpacity(), 0);
    root->addChild(loose);
    step(0.5f);
    EXPECT_EQ(loose->getOpacity(), 128);
}

TEST_F(ActionsTest, StoppingAndRunningAgainRestartsFromTheBeginning) {
    node->setOpacity(0);
    Action* flipbook = RepeatForever::create(FadeIn::create(1));
    flipbook->setTag(76);
    node->runAction(flipbook);
    step(0.5f);

    // The only owner of the action is the manager: it must survive the stop.
    Action* again = node->getActionByTag(76);
    node->stopAllActions();
    node->runAction(again);
    // A quarter of the fade gives 64; going on from the earlier half second would give 191.
    step(0.25f);
    EXPECT_EQ(node->getOpacity(), 64);
    EXPECT_EQ(node->getActionByTag(76), flipbook);
}

TEST_F(ActionsTest, CallbacksMayStopActionsAndRemoveTheirNodeMidStep) {
    Node* other = Node::create();
    root->addChild(other);
    other->runAction(Sequence::create({DelayTime::create(3), note("other")}));
    // The callback takes away its own sequence, a sibling due in the same step and the node they
    // run on, while the manager is still stepping them. The step has to keep what it uses alive
    // and skip what was stopped.
    node->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] {
        log.push_back("stop");
        other->stopAllActions();
        node->stopAllActions();
        node->removeFromParent();  // the node's last reference goes here
    }), note("never")}));
    node->runAction(Sequence::create({DelayTime::create(0.1f), note("never either")}));
    step(2.0f);
    step(2.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"stop"}));
    EXPECT_EQ(other->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ACallbackThatRestartsItsOwnSequenceEndsThatStep) {
    int calls = 0;
    Action* loop = nullptr;
    loop = Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] {
        ++calls;
        node->stopAction(loop);
        node->runAction(loop);
    }), note("after restart")});
    node->runAction(loop);
    // The delay ends at 0.5 s and the callback starts the sequence afresh. The old pass must not
    // reach its last note, and the next 0.6 s pass the delay again for the second call.
    step(0.6f);
    EXPECT_EQ(calls, 1);
    step(0.6f);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, AnActionRunOnASecondNodeMovesThere) {
    Node* second = Node::create();
    root->addChild(second);
    second->setOpacity(0);
    Action* fade = FadeIn::create(1);
    node->runAction(fade);
    second->runAction(fade);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    step(1.0f);
    EXPECT_EQ(second->getOpacity(), 255);
}

TEST_F(ActionsTest, ADestroyedNodeTakesItsActionsWithIt) {
    ActionManager* manager = ActionManager::sharedManager();
    Node* doomed = Node::create();
    doomed->runAction(RepeatForever::create(FadeIn::create(1)));
    doomed->retain();
    // Once the pool lets go, the retain above is the last reference, so the release below destroys
    // the node at a known point with its endless fade still registered.
    AutoreleasePool::sharedPool().drain();
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(doomed), 1u);
    doomed->release();
    step(1.0f);  // must not touch the dead node
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
}

TEST_F(ActionsTest, CompositesOfNothingEndAtOnce) {
    node->runAction(Sequence::create({}));
    node->runAction(Repeat::create(FadeIn::create(1), 0));
    node->runAction(Sequence::create({nullptr, note("only")}));
    step(frame);
    EXPECT_EQ(log, (std::vector<std::string>{"only"}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}
