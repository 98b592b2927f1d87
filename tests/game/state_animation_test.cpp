/*
 * Stores animations under an object's states and checks which one is current and shown. Adding an
 * animation makes it a child of the object, and the lower state number wins: idle is zero, then
 * come move, jump and dying. Taking the current one away starts a search for another from state
 * one upward. The later tests cover visibility, animations attached without a state, and the z
 * order read through a chain of parents.
 */
#include <gtest/gtest.h>

#include "game/KZPAnimationObject.h"
#include "model/media/KZModelAnimation.h"
#include "tests/game/GameFixture.h"

namespace {

class StateAnimationTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        owner = object("owner", {0, 0});
    }
    // Made without a model, since these tests look at parents, visibility and order and not at
    // frames.
    static KZPAnimationObject* animation() { return KZPAnimationObject::create(nullptr); }

    TestObject* owner = nullptr;
};

TEST_F(StateAnimationTest, ALowerOrEqualStateTakesOverAndAHigherOneWaitsHidden) {
    KZPAnimationObject* jump = animation();
    KZPAnimationObject* move = animation();
    KZPAnimationObject* idle = animation();
    KZPAnimationObject* dying = animation();
    owner->addStateAnimation(kObjectStateJump, jump);
    EXPECT_EQ(owner->getCurrentStateAnimation(), jump);
    owner->addStateAnimation(kObjectStateMove, move);
    EXPECT_EQ(owner->getCurrentStateAnimation(), move);
    EXPECT_FALSE(jump->isVisible());
    owner->addStateAnimation(kObjectStateDying, dying);
    // Dying has a higher number than move, so it is stored and made a child but stays hidden.
    EXPECT_EQ(owner->getCurrentStateAnimation(), move);
    EXPECT_FALSE(dying->isVisible());
    owner->addStateAnimation(kObjectStateIdle, idle);
    EXPECT_EQ(owner->getCurrentStateAnimation(), idle);
    EXPECT_TRUE(idle->isVisible());
    for (KZPAnimationObject* each : {jump, move, idle, dying}) EXPECT_EQ(each->getParent(), owner);
    // The same pair again changes nothing.
    owner->addStateAnimation(kObjectStateIdle, idle);
    // Four children and not five: the repeated pair did not add idle a second time.
    EXPECT_EQ(owner->getChildrenCount(), 4u);
}

TEST_F(StateAnimationTest, RemovingTheCurrentOneHandsOverToTheFirstStateFromOneOn) {
    KZPAnimationObject* idle = animation();
    KZPAnimationObject* jumpA = animation();
    KZPAnimationObject* jumpB = animation();
    KZPAnimationObject* dying = animation();
    owner->addStateAnimation(kObjectStateIdle, idle);
    // Dying is stored before the two jumps, so the choice of a jump below follows the state number
    // and not the order of adding.
    owner->addStateAnimation(kObjectStateDying, dying);
    owner->addStateAnimation(kObjectStateJump, jumpA);
    owner->addStateAnimation(kObjectStateJump, jumpB);
    ASSERT_EQ(owner->getCurrentStateAnimation(), idle);
    owner->removeStateAnimation(kObjectStateIdle, idle);
    EXPECT_EQ(idle->getParent(), nullptr);
    // Of the two animations under jump, the one added last is taken.
    EXPECT_EQ(owner->getCurrentStateAnimation(), jumpB);
    EXPECT_TRUE(jumpB->isVisible());
    // Not stored under that state: nothing happens.
    owner->removeStateAnimation(kObjectStateMove, dying);
    EXPECT_EQ(dying->getParent(), owner);
}

TEST_F(StateAnimationTest, OnlyStateZeroLeftMeansNoCurrentAnimation) {
    KZPAnimationObject* first = animation();
    KZPAnimationObject* second = animation();
    owner->addStateAnimation(kObjectStateIdle, first);
    owner->addStateAnimation(kObjectStateIdle, second);
    ASSERT_EQ(owner->getCurrentStateAnimation(), second);
    owner->removeStateAnimation(kObjectStateIdle, second);
    // The first animation is still stored, but under state zero, where the search for a successor
    // does not look.
    EXPECT_EQ(owner->getCurrentStateAnimation(), nullptr);
}

TEST_F(StateAnimationTest, TheCurrentAnimationShowsAndHidesWithTheObject) {
    KZPAnimationObject* idle = animation();
    owner->addStateAnimation(kObjectStateIdle, idle);
    owner->setVisible(false);
    // Hiding the owner changes the animation's own flag, so it does not depend on the parent being
    // hidden.
    EXPECT_FALSE(idle->isVisible());
    owner->setVisible(true);
    EXPECT_TRUE(idle->isVisible());
}

TEST_F(StateAnimationTest, AttachedAnimationsMoveOverShownOnce) {
    engine::Node* elsewhere = engine::Node::create();
    KZPAnimationObject* effect = animation();
    elsewhere->addChild(effect, 0);
    effect->setVisible(false);
    // The effect is still a hidden child of another node, so attaching has to take it from there
    // and show it. The second call finds it in place and adds no duplicate.
    owner->addChildObject(effect);
    owner->addChildObject(effect);
    EXPECT_EQ(effect->getParent(), owner);
    EXPECT_TRUE(effect->isVisible());
    EXPECT_EQ(elsewhere->getChildrenCount(), 0u);
    EXPECT_EQ(owner->getChildrenCount(), 1u);
    owner->removeChildObject(effect);
    EXPECT_EQ(effect->getParent(), nullptr);
}

TEST_F(StateAnimationTest, TheRootZOrderClimbsThroughObjectsAndAnimations) {
    owner->setZOrder(7);
    KZPAnimationObject* idle = animation();
    owner->addStateAnimation(kObjectStateIdle, idle);
    auto* inner = engine::autoreleased(new TestObject(placed({0, 0})));
    inner->setGameLayer(layer);
    idle->addChild(inner, 3);
    // The climb goes from inner through idle to the owner and ends with the owner's 7, not with
    // the 3 that inner has under idle.
    EXPECT_EQ(inner->getRootZOrder(), 7);
    // A plain node between breaks the chain.
    engine::Node* plain = engine::Node::create();
    auto* stray = engine::autoreleased(new TestObject(placed({0, 0})));
    stray->setGameLayer(layer);
    plain->addChild(stray, 0);
    layer->addChild(plain, 2);
    // The climb does not reach the plain node's 2, so the stray object stays at its own 0.
    EXPECT_EQ(stray->getRootZOrder(), 0);
}

}  // namespace
