/*
 * Drives the slide component through button actions and checks what it does to its owner's body,
 * animation and motion control. press() and release() raise actions on the shared input
 * controller, which passes them to the components subscribed there. Two flags are told apart
 * throughout: held follows the button, enabled follows the slide itself, and a press that has to
 * wait is taken up in the owner's update(). While the slide runs, its shape replaces the owner's
 * fixture, and the end puts the owner's own back unless the owner is dying or another swap came in
 * between.
 */
#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <string>

#include "game/KZComponentSlide.h"
#include "game/KZComponentSupport.h"
#include "game/KZPAnimationObject.h"
#include "game/KZPInputController.h"
#include "model/attributes/KZPAttributeAnimation.h"
#include "model/attributes/KZPAttributeEnum.h"
#include "model/attributes/KZPAttributeShape.h"
#include "model/classes/KZModelAssetCharacter.h"
#include "model/classes/KZModelAssetObstacle.h"
#include "model/classes/KZModelComponentsInput.h"
#include "model/classes/KZModelObjectAssetUnit.h"
#include "model/classes/KZModelObjectImage.h"
#include "model/media/KZModelAnimation.h"
#include "model/media/KZModelPolygon.h"
#include "tests/game/FieldFixture.h"
#include "tests/game/GameFixture.h"
#include "tests/support/KZStandInControls.h"
#include "ui/KZPInputActions.h"

namespace {

// Box2D keeps the fixtures of a body as a linked list, so they are counted by walking it. A body
// without a shape gives 0.
int fixtureCount(const b2Body* body) {
    int count = 0;
    for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) ++count;
    return count;
}

// The height of the body's first fixture's polygon, in points.
float shapeHeight(const b2Body* body) {
    const b2Fixture* fixture = body->GetFixtureList();
    // A body without a fixture, or with a first fixture that is no polygon, gives height 0 instead
    // of failing.
    const auto* polygon = fixture ? dynamic_cast<const b2PolygonShape*>(fixture->GetShape()) : nullptr;
    if (!polygon) return 0;
    // The vertices are relative to the body, so the span from lowest to highest is the height
    // wherever the shape sits on it.
    float low = polygon->m_vertices[0].y, high = low;
    for (int i = 1; i < polygon->m_count; ++i) {
        low = std::min(low, polygon->m_vertices[i].y);
        high = std::max(high, polygon->m_vertices[i].y);
    }
    return (high - low) / kMetresPerPoint;
}

// A slide model on the Button event whose shape is a box of that height
// (the default empty shape for 0), with an animation of one image.
template <class Fixture>
KZModelComponentSlide* slideModel(Fixture& fixture, float height) {
    // The template keyword is needed because the fixture's type is a template parameter, without
    // which create< would be read as a comparison.
    auto* made = fixture.template create<KZModelComponentSlide>("KZModelComponentSlide");
    // Without this value the component ignores the button altogether, which a later test relies
    // on.
    dynamic_cast<KZPAttributeEnum*>(made->getAttributeByName("Event"))->setValue("kEventButton");
    if (height > 0) made->getCollisionShape()->setBox(engine::Size(20, height), engine::Point());
    auto* animation = fixture.template create<KZModelAnimation>(KZModelAnimation::kClassName);
    animation->setDuration(1);
    animation->addFrame(fixture.template create<KZModelObjectImage>("KZModelObjectImage"));
    dynamic_cast<KZPAttributeAnimation*>(made->getAttributeByName("Animation"))->setValue(animation);
    return made;
}

// The slide is found by its type and not by its place, since an owner may carry another component
// before it. The result is null when there is none.
KZComponentSlide* slideOf(KZPObject* object) {
    for (KZComponent* component : object->getComponents())
        if (auto* slide = dynamic_cast<KZComponentSlide*>(component)) return slide;
    return nullptr;
}

// The sender stands for the on-screen control that was pressed. Null is accepted as well, and most
// tests here press without one.
void press(engine::Ref* sender = nullptr) {
    KZPInputController::sharedInputController()->actionBegan(kInputActionButtonPress, sender);
}
// Letting go is an action of its own, so it also goes through actionBegan() and not through a call
// that ends the press.
void release(engine::Ref* sender = nullptr) {
    KZPInputController::sharedInputController()->actionBegan(kInputActionButtonRelease, sender);
}

// The fixture's create() is made public because slideModel() calls it from outside the class.
class SlideComponentTest : public GameFixture {
public:
    using GameFixture::create;

protected:
    void TearDown() override {
        GameFixture::TearDown();
        // The controller is shared between tests, so it is dropped here to keep the subscriptions
        // of one test from hearing the presses of the next.
        KZPInputController::purgeSharedController();
    }
    // An object of a 20 x 20 outline whose asset carries the slide, after
    // the component given.
    TestObject* slider(KZModelComponentSlide* slide, KZModelComponent* first = nullptr) {
        // Without a first component the list starts with a null entry, so componentObject() has to
        // cope with one.
        return componentObject({first, slide});
    }
};

TEST_F(SlideComponentTest, WhileAnyControlIsHeldTheSlidesShapeAndAnimationReplaceTheOwners) {
    TestObject* object = slider(slideModel(*this, 8));
    KZComponentSlide* slide = slideOf(object);
    ASSERT_NE(slide, nullptr);
    ASSERT_NE(slide->getAnimation(), nullptr);
    EXPECT_EQ(slide->getAnimation()->getParent(), object);
    EXPECT_FALSE(slide->getAnimation()->isVisible());

    testsupport::StandInControlClasses controls;
    // A control of any name starts it.
    engine::Node* sender = testsupport::makeControlSender(
        testsupport::addStandInControl(testsupport::StandInButtonControl::kClassName, "Whatever"));
    // The press takes effect within this call: flags, motion control and fixture have changed
    // before the first update. The animation's visibility is read after one.
    press(sender);
    EXPECT_TRUE(slide->isEnabled());
    EXPECT_TRUE(slide->isHeld());
    EXPECT_FALSE(object->hasMotionControl());
    // One fixture and not two: the slide's shape takes the place of the owner's and is not added
    // to it.
    EXPECT_EQ(fixtureCount(object->getBody()), 1);
    EXPECT_FLOAT_EQ(shapeHeight(object->getBody()), 8);
    object->update(1.0f / 60);
    EXPECT_TRUE(slide->getAnimation()->isVisible());

    release();
    EXPECT_FALSE(slide->isEnabled());
    EXPECT_FALSE(slide->isHeld());
    EXPECT_TRUE(object->hasMotionControl());
    EXPECT_EQ(fixtureCount(object->getBody()), 1);
    EXPECT_FLOAT_EQ(shapeHeight(object->getBody()), 20) << "the model's own shape again";
    object->update(1.0f / 60);
    EXPECT_FALSE(slide->getAnimation()->isVisible());
}

TEST_F(SlideComponentTest, APressWhileSomethingElseCarriesTheOwnerWaitsForItToLetGo) {
    TestObject* object = slider(slideModel(*this, 8));
    KZComponentSlide* slide = slideOf(object);
    // As a move component or a path does while it carries the object.
    object->setMotionControl(false);
    // The press is remembered in the held flag, while the slide stays off and the body keeps its
    // own height of 20 instead of taking the slide's 8.
    press();
    EXPECT_TRUE(slide->isHeld());
    EXPECT_FALSE(slide->isEnabled());
    object->update(1.0f / 60);
    EXPECT_FALSE(slide->isEnabled());
    EXPECT_FLOAT_EQ(shapeHeight(object->getBody()), 20);

    object->setMotionControl(true);
    // The waiting press is picked up by this update, so the slide needs no second press once the
    // owner is free.
    object->update(1.0f / 60);
    EXPECT_TRUE(slide->isEnabled()) << "started at the first update once free";
    EXPECT_FLOAT_EQ(shapeHeight(object->getBody()), 8);

    // Released while waiting: it never starts.
    release();
    // Motion control is taken away before the press, so the press can do no more than wait. The
    // release then clears it before an update sees the owner free.
    object->setMotionControl(false);
    press();
    release();
    object->setMotionControl(true);
    object->update(1.0f / 60);
    EXPECT_FALSE(slide->isEnabled());
}

TEST_F(SlideComponentTest, TheDefaultEmptyShapeLeavesTheBodyWithoutFixtureUntilTheEnd) {
    physics->getWorld()->SetGravity(b2Vec2(0, -10));
    TestObject* object = slider(slideModel(*this, 0));
    press();
    b2Body* body = object->getBody();
    // A slide shape exists here but is empty, so the owner's fixture is taken off and nothing is
    // put in its place.
    EXPECT_EQ(fixtureCount(body), 0);
    const float startY = body->GetPosition().y;
    for (int step = 0; step < 30; ++step) {
        stepWorld();
        object->update(1.0f / 60);
    }
    EXPECT_LT(body->GetPosition().y, startY) << "it still falls, of mass 1";
    // With no fixture to measure, the box has to come out with width 0 and not unbounded or turned
    // inside out.
    const b2AABB box = object->getBodyAabb();
    EXPECT_EQ(box.upperBound.x - box.lowerBound.x, 0);
    object->setState(kObjectStateDying);
    object->update(1.0f / 60);

    KZComponentSlide* slide = slideOf(object);
    EXPECT_FALSE(slide->isEnabled()) << "dying ends the slide";
    EXPECT_EQ(fixtureCount(body), 0) << "and leaves the shape as it is";
}

TEST_F(SlideComponentTest, WithoutAnyShapeTheBodyHasNoneWhileSlidingAndGetsItsOwnBack) {
    KZModelComponentSlide* model = slideModel(*this, 0);
    // The attribute now holds no polygon at all, which is a different case from the default
    // polygon that exists but is empty.
    dynamic_cast<KZPAttributeShape*>(model->getAttributeByName("Collision Shape"))->setValue(nullptr);
    ASSERT_EQ(model->getCollisionShape(), nullptr);
    TestObject* object = slider(model);
    b2Body* body = object->getBody();
    ASSERT_EQ(fixtureCount(body), 1);
    press();
    EXPECT_TRUE(slideOf(object)->isEnabled());
    EXPECT_EQ(fixtureCount(body), 0);
    release();
    EXPECT_EQ(fixtureCount(body), 1);
    EXPECT_NEAR(shapeHeight(body), 20, 0.01f) << "the owner's own 20 x 20 outline";
}

// The release has to notice that the fixture on the body is no longer what the slide left there.
// Both starting points are tried: a slide shape of height 8 and no fixture at all.
TEST_F(SlideComponentTest, TheEndLeavesAloneAShapeThatAnotherSwapPutIn) {
    for (float height : {8.0f, 0.0f}) {
        SCOPED_TRACE(height > 0 ? "a slide shape" : "the empty shape");
        TestObject* object = slider(slideModel(*this, height));
        press();
        // Another component swaps in a shape of its own meanwhile.
        KZModelPolygon* other = slideModel(*this, 4)->getCollisionShape();
        // The slide model above serves just as a source for a polygon of height 4. Its component
        // is not attached to the object.
        KZPShapeSwap otherSwap;
        ASSERT_TRUE(KZPSwapShapeFixture(object, other, otherSwap));
        release();
        // Restoring the owner's outline here would show as a height of 20 or as a second fixture.
        EXPECT_EQ(fixtureCount(object->getBody()), 1);
        EXPECT_FLOAT_EQ(shapeHeight(object->getBody()), 4);
        object->removeFromParentAndCleanup(true);
        // The round starts over with a new object and controller, so the slide of the first round
        // does not hear the second press.
        KZPInputController::purgeSharedController();
    }
}

TEST_F(SlideComponentTest, DyingEndsTheSlideAndKeepsItsShape) {
    TestObject* object = slider(slideModel(*this, 8));
    KZComponentSlide* slide = slideOf(object);
    press();
    object->update(1.0f / 60);
    object->setState(kObjectStateDying);
    // The change of state ends the slide at once. No update runs between it and these checks, and
    // the animation is hidden by then too.
    EXPECT_FALSE(slide->isEnabled());
    EXPECT_FALSE(slide->isHeld());
    EXPECT_FALSE(slide->getAnimation()->isVisible());
    // A release would bring back the height of 20, but dying leaves the slide's 8 in place.
    EXPECT_FLOAT_EQ(shapeHeight(object->getBody()), 8);
    press();
    EXPECT_FALSE(slide->isHeld()) << "a dying owner takes no press";
}

TEST_F(SlideComponentTest, WithoutTheButtonEventNoControlStartsIt) {
    KZModelComponentSlide* model = slideModel(*this, 8);
    dynamic_cast<KZPAttributeEnum*>(model->getAttributeByName("Event"))->setValue("kEventNone");
    TestObject* object = slider(model);
    press();
    // Checking held and not just enabled shows that the press was ignored and is not waiting for
    // something.
    EXPECT_FALSE(slideOf(object)->isHeld());
}

TEST_F(SlideComponentTest, APressWhileAMoveCarriesTheOwnerStartsOnceTheMoveStops) {
    // The owner's asset carries a move component (no event of its own: it
    // is switched directly) and the slide.
    TestObject* object = slider(slideModel(*this, 8), create<KZModelComponentMove>("KZModelComponentMove"));
    // slider() puts the extra component before the slide, so the first one is the move.
    KZComponent* mover = object->getComponents().front();
    KZComponentSlide* slide = slideOf(object);

    mover->setEnabled(true);
    ASSERT_FALSE(object->hasMotionControl()) << "the move carries the owner";
    press();
    object->update(1.0f / 60);
    EXPECT_TRUE(slide->isHeld());
    EXPECT_FALSE(slide->isEnabled());
    EXPECT_FLOAT_EQ(shapeHeight(object->getBody()), 20);

    mover->setEnabled(false);
    // Stopping the move frees the owner, and this update then starts the slide from the press that
    // is still held.
    object->update(1.0f / 60);
    EXPECT_TRUE(slide->isEnabled());
    EXPECT_EQ(fixtureCount(object->getBody()), 1);
    EXPECT_FLOAT_EQ(shapeHeight(object->getBody()), 8);
    release();
    EXPECT_EQ(fixtureCount(object->getBody()), 1);
    // The height of 20 shows that the wait did not lose the owner's own shape: the slide had it to
    // give back.
    EXPECT_FLOAT_EQ(shapeHeight(object->getBody()), 20);
}

TEST_F(SlideComponentTest, GoingItLeavesOnlyTheControllerItSubscribedTo) {
    KZPInputController* first = KZPInputController::sharedInputController();
    // Held by the test, so that this controller can still be used after a newer one has taken the
    // shared slot.
    first->retain();
    TestObject* object = slider(slideModel(*this, 8));
    // A newer controller takes the shared slot.
    KZPInputController* second = KZPInputController::create();
    KZPActionSubscription kept;
    kept.action = kInputActionButtonPress;
    // The target is the key for unsubscribing. Using the test itself keeps this entry apart from
    // those of the slide.
    kept.target = this;
    int heard = 0;
    kept.callback = [&heard](engine::Ref*) { ++heard; };
    second->subscribeAction(kept);
    object->removeFromParentAndCleanup(true);
    // Objects waiting in the pool are let go here, so the slide is gone before the controllers are
    // used below. A subscription left behind would then call into a destroyed component.
    engine::AutoreleasePool::sharedPool().drain();
    // Nothing of the slide is left on the first; the second keeps its own.
    first->actionBegan(kInputActionButtonPress, nullptr);
    first->actionBegan(kInputActionButtonRelease, nullptr);
    second->actionBegan(kInputActionButtonPress, nullptr);
    EXPECT_EQ(heard, 1);
    // The callback refers to the local counter, so it has to be taken off before the test returns.
    second->unsubscribeTarget(this);
    first->release();
}

// A character on a field, sliding with the default empty shape.
class SlideFieldTest : public CharacterFieldFixture {
public:
    using CharacterFieldFixture::create;
};

TEST_F(SlideFieldTest, ACharacterWithoutAnyFixtureRunsItsSteps) {
    auto* asset = create<KZModelAssetCharacter>("KZModelAssetCharacter");
    asset->getCollisionShape()->setBox(engine::Size(20, 40), engine::Point());
    asset->addComponent(slideModel(*this, 0));
    KZPScreenScene* on = startField();
    ASSERT_NE(on, nullptr);
    KZPObjectAssetCharacter* character = placeCharacter(on, {200, 300});
    ASSERT_NE(character, nullptr);
    runFrames(5);
    press();
    // An ASSERT, because the frames below prove nothing unless the character really has no fixture
    // by now.
    ASSERT_EQ(fixtureCount(character->getBody()), 0);
    // The ground test, the body box and the jump find no shape.
    KZPInputController::sharedInputController()->actionBegan(kInputActionJump, nullptr);
    runFrames(20);
    EXPECT_EQ(fixtureCount(character->getBody()), 0);
    release();
    EXPECT_EQ(fixtureCount(character->getBody()), 1);
    // Two more frames with the fixture back show that the character's steps also take its return.
    runFrames(2);
}

}  // namespace
