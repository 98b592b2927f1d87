// The input controller on a game field: who hears an action (subscriptions
// and their model-id filter, the objects' spawn triggers), motors turning
// real joints, and where the characters start.
#include <box2d/b2_revolute_joint.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/KZPInputController.h"
#include "model/KZModelLinker.h"
#include "model/classes/KZModelLevelSection.h"
#include "model/classes/KZModelObjectAssetCharacter.h"
#include "tests/game/BoxBody.h"
#include "tests/game/GameFixture.h"

namespace {

// Drives the shared input controller with presses and releases that have no sender, and builds
// motor joints in the fixture's physics world.
class InputFieldTest : public GameFixture {
protected:
    // The controller goes before the base fixture, since it may still point to joints and objects
    // that end with it.
    void TearDown() override {
        KZPInputController::purgeSharedController();
        GameFixture::TearDown();
    }

    static void press(int action) { input()->actionBegan(action, nullptr); }
    static void release(int action) { input()->actionEnded(action, nullptr); }
    static KZPInputController* input() { return KZPInputController::sharedInputController(); }

    KZModelLinker* linker(float speed) {
        auto* made = create<KZModelLinker>("KZModelLinker");
        dynamic_cast<KZPAttributeFloat*>(made->getAttributeByName("Speed"))->setValue(speed);
        return made;
    }
    // A revolute motor joint from the body to a dynamic box at (x, 0) metres.
    b2RevoluteJoint* joint(b2Body* from, float x) {
        BoxBody box;
        box.type = b2_dynamicBody;
        box.position = b2Vec2(x, 0);
        b2Body* to = box.createIn(*physics);
        b2RevoluteJointDef def;
        // The anchor is the new box's own centre, so the motor spins the box on the spot instead
        // of swinging it around the other body.
        def.Initialize(from, to, to->GetPosition());
        def.enableMotor = true;
        // Box2D's default torque is 0, with which an enabled motor would not move anything.
        def.maxMotorTorque = 1000;
        return static_cast<b2RevoluteJoint*>(physics->createJoint(def));
    }
};

// A filter of 0 hears everyone. Any other filter is compared with the id of the model that the
// sender node carries as its user object; a sender without a model fails it, while a null sender
// passes.
TEST_F(InputFieldTest, AModelIdFilterPassesItsOwnSenderAndNoSender) {
    KZModelObjectAsset* seven = placed(engine::Point());
    KZModelObjectAsset* eight = placed(engine::Point());
    engine::Node* fromSeven = engine::Node::create();
    fromSeven->setUserObject(seven);
    engine::Node* fromEight = engine::Node::create();
    fromEight->setUserObject(eight);
    engine::Node* noModel = engine::Node::create();

    const struct {
        const char* what;
        unsigned filter;
        engine::Ref* sender;
        bool heard;
    } cases[] = {
        {"no filter, a button", 0, fromEight, true},   {"no filter, no sender", 0, nullptr, true},
        {"its button", seven->getId(), fromSeven, true}, {"no sender", seven->getId(), nullptr, true},
        {"another button", seven->getId(), fromEight, false},
        {"a sender without a model", seven->getId(), noModel, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int heard = 0;
        KZPActionSubscription subscription;
        subscription.action = kInputActionButtonPress;
        // The counter's address serves as the subscriber's identity, by which it is unsubscribed
        // below.
        subscription.target = &heard;
        subscription.modelIdFilter = c.filter;
        subscription.callback = [&heard, &c](engine::Ref* sender) {
            EXPECT_EQ(sender, c.sender);
            ++heard;
        };
        input()->subscribeAction(subscription);
        input()->actionBegan(kInputActionButtonPress, c.sender);
        input()->actionEnded(kInputActionButtonPress, c.sender);
        EXPECT_EQ(heard, c.heard ? 2 : 0) << "the release runs the same callbacks again";
        // The callback holds a reference to this pass's counter, so it has to leave before the
        // counter goes out of scope.
        input()->unsubscribeTarget(&heard);
    }

    // Fired actions compare the model id given, 0 reaching every filter.
    const struct {
        unsigned filter, modelId;
        bool heard;
    } fired[] = {
        {0, 0, true}, {0, seven->getId(), true}, {seven->getId(), 0, true}, {seven->getId(), seven->getId(), true},
        {seven->getId(), eight->getId(), false},
    };
    for (const auto& c : fired) {
        int heard = 0;
        KZPActionSubscription subscription;
        subscription.action = kInputActionSwipeLeft;
        subscription.target = &heard;
        subscription.modelIdFilter = c.filter;
        subscription.callback = [&heard](engine::Ref*) { ++heard; };
        input()->subscribeAction(subscription);
        // The sender is the eighth model's node in every row, yet a filter for the seventh hears
        // the action when the seventh's id is given: here the id decides, not the sender.
        input()->fireAction(fromEight, kInputActionSwipeLeft, c.modelId);
        EXPECT_EQ(heard, c.heard ? 1 : 0) << c.filter << " " << c.modelId;
        input()->unsubscribeTarget(&heard);
    }
}

// A press sets the spawn trigger of every object subscribed to that action, and the release takes
// it back.
TEST_F(InputFieldTest, SubscribedObjectsSpawnWhileTheirActionIsHeld) {
    TestObject* gun = object("gun", engine::Point(0, 0));
    TestObject* other = object("other", engine::Point(100, 0));
    input()->subscribeObject(gun, kInputActionShoot);
    input()->subscribeObject(other, kInputActionShoot);
    // A second action for the same object, so that unsubscribing has more than one entry to find.
    input()->subscribeObject(gun, kInputActionJump);

    press(kInputActionShoot);
    EXPECT_TRUE(gun->getSpawnTrigger());
    EXPECT_TRUE(other->getSpawnTrigger());
    release(kInputActionShoot);
    EXPECT_FALSE(gun->getSpawnTrigger());
    EXPECT_FALSE(other->getSpawnTrigger());

    input()->unsubscribeObject(gun);
    press(kInputActionShoot);
    press(kInputActionJump);
    EXPECT_FALSE(gun->getSpawnTrigger()) << "gone from every action";
    EXPECT_TRUE(other->getSpawnTrigger());
    release(kInputActionShoot);

    input()->clearSubscribedObjects();
    press(kInputActionShoot);
    EXPECT_FALSE(other->getSpawnTrigger());
    release(kInputActionShoot);

    // An object that goes leaves on its own.
    input()->subscribeObject(other, kInputActionShoot);
    // The drain destroys the object while it is still subscribed. If its entry stayed behind, the
    // press and release below would reach a deleted object.
    other->removeFromParentAndCleanup(true);
    engine::AutoreleasePool::sharedPool().drain();
    press(kInputActionShoot);
    release(kInputActionShoot);
}

// A clockwise press takes the linker's speed off the joint's motor speed, a counterclockwise one
// adds it. A negative linker speed turns its joint the other way.
TEST_F(InputFieldTest, MotorActionsTurnTheJointsAtTheirLinkersSpeed) {
    BoxBody ground;
    b2Body* anchor = ground.createIn(*physics);
    b2RevoluteJoint* slow = joint(anchor, 2);
    b2RevoluteJoint* fast = joint(anchor, -2);
    input()->addMotor(slow, linker(2));
    input()->addMotor(fast, linker(-5));
    ASSERT_EQ(input()->getMotors().size(), 2u);

    // For the slow joint: clockwise gives -2, counterclockwise on top gives 0, and letting go of
    // clockwise leaves 2. A repeated counterclockwise press makes it 4, and a single release
    // brings it back to 0.
    const struct {
        bool pressed;
        int action;
        float slow, fast;
    } steps[] = {
        {true, kInputActionMotorCW, -2, 5},
        {true, kInputActionMotorCCW, 0, 0},
        {false, kInputActionMotorCW, 2, -5},
        {true, kInputActionMotorCCW, 4, -10},
        {false, kInputActionMotorCCW, 0, 0},
    };
    for (const auto& step : steps) {
        step.pressed ? press(step.action) : release(step.action);
        EXPECT_EQ(slow->GetMotorSpeed(), step.slow);
        EXPECT_EQ(fast->GetMotorSpeed(), step.fast);
    }

    press(kInputActionMotorCCW);
    // One second of steps gives the motors time to bring their bodies up to speed.
    for (int i = 0; i < 60; ++i) stepWorld();
    EXPECT_NEAR(slow->GetBodyB()->GetAngularVelocity(), 2, 0.1) << "the motor drives its body";
    EXPECT_NEAR(fast->GetBodyB()->GetAngularVelocity(), -5, 0.1);
    release(kInputActionMotorCCW);

    // A speed that no motor action could give, so any rewriting by the controller would show.
    slow->SetMotorSpeed(7);
    press(kInputActionRight);
    release(kInputActionRight);
    EXPECT_EQ(slow->GetMotorSpeed(), 7) << "directions leave the motors as they are";

    // Clearing only makes the controller forget the joints: they stay in the world and keep their
    // speed.
    input()->clearMotors();
    press(kInputActionMotorCW);
    EXPECT_EQ(slow->GetMotorSpeed(), 7);
}

// Box2D destroys a body's joints together with the body, so the controller must drop its pointers
// to them beforehand.
TEST_F(InputFieldTest, AnObjectsMotorsLeaveBeforeItsBodyTakesTheirJoints) {
    TestObject* wheel = object("wheel", engine::Point(0, 0));
    TestObject* post = object("post", engine::Point(200, 0));
    BoxBody ground;
    b2Body* loose = ground.createIn(*physics);
    input()->addMotor(joint(wheel->getBody(), 2), linker(1));
    input()->addMotor(joint(post->getBody(), 4), linker(1));
    b2RevoluteJoint* kept = joint(loose, 6);
    input()->addMotor(kept, linker(1));

    // The list may hold a null and objects that have no motor; they take nothing out. The
    // remaining motors keep their order, so the kept joint moves from index 2 to 1.
    input()->removeMotorsOfObjects({wheel, nullptr, object("bodiless", engine::Point(), 0)});
    ASSERT_EQ(input()->getMotors().size(), 2u);
    EXPECT_EQ(input()->getMotors()[1].joint, kept);
    input()->removeMotorsOfObjects({post});
    ASSERT_EQ(input()->getMotors().size(), 1u);

    // Their bodies, and the joints with them, may go now.
    for (TestObject* gone : {wheel, post}) gone->removeFromParentAndCleanup(true);
    engine::AutoreleasePool::sharedPool().drain();
    // A press walks over all remaining motors, so a joint left over from the destroyed bodies
    // would be touched here. The kept one gets -1 from its linker's speed of 1.
    press(kInputActionMotorCW);
    EXPECT_EQ(kept->GetMotorSpeed(), -1);
}

// No section is passed in: the function finds the sections itself and averages the characters of
// all initial ones.
TEST_F(InputFieldTest, CharactersStartAtTheAverageOfTheInitialSectionsCharacters) {
    EXPECT_EQ(KZPInputController::getCharacterStartPosition(), engine::Point()) << "no sections";
    // The class name decides whether a placement counts as a character, so the same helper also
    // makes the unit that must be left out.
    auto character = [this](KZModelLevelSection* section, const engine::Point& at, const char* kind) {
        auto* made = create<KZModelObjectAsset>(kind);
        made->setPosition(at);
        section->appendChild(made);
    };
    auto* first = create<KZModelLevelSection>("KZModelLevelSection");
    first->setInitSection(true);
    auto* later = create<KZModelLevelSection>("KZModelLevelSection");
    character(later, engine::Point(900, 900), "KZModelObjectAssetCharacter");
    // The only initial section is still empty, and the character at (900, 900) stands in one that
    // is not initial.
    EXPECT_EQ(KZPInputController::getCharacterStartPosition(), engine::Point()) << "none in an initial section";

    character(first, engine::Point(100, 0), "KZModelObjectAssetCharacter");
    character(first, engine::Point(500, 500), "KZModelObjectAssetUnit");
    auto* second = create<KZModelLevelSection>("KZModelLevelSection");
    second->setInitSection(true);
    character(second, engine::Point(300, 40), "KZModelObjectAssetCharacter");
    // (100, 0) and (300, 40) from two initial sections average to (200, 20); the unit at (500,
    // 500) does not count.
    const engine::Point start = KZPInputController::getCharacterStartPosition();
    EXPECT_EQ(start.x, 200);
    EXPECT_EQ(start.y, 20);
}

}  // namespace
