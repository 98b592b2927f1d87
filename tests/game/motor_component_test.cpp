/*
 * Exercises a motor that writes its own velocity into its object's body at each update and
 * multiplies that velocity when its event occurs. The event is either a button press, heard
 * through the shared input controller, or the start of a contact with a unit of the affected
 * asset. Tests configure the motor's model first, build an object that carries it, then drive it
 * with updates, reported contacts, presses or real physics steps. Updates also mark the passing of
 * steps, by which a contact that is reported again is told from a new one. The last test repeats
 * the contact case with a real character on a field.
 */
#include <gtest/gtest.h>

#include <box2d/b2_body.h>

#include <cmath>
#include <string>

#include "game/KZComponentMotor.h"
#include "game/KZPInputController.h"
#include "model/attributes/KZPAttributeEnum.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributePoint.h"
#include "model/classes/KZModelComponentsInput.h"
#include "platform/base/Log.h"
#include "model/classes/KZModelAssetCharacter.h"
#include "model/classes/KZModelAssetObstacle.h"
#include "model/classes/KZModelObjectAssetUnit.h"
#include "tests/game/FieldFixture.h"
#include "tests/game/GameFixture.h"
#include "ui/KZPInputActions.h"

namespace {

class MotorComponentTest : public GameFixture {
protected:
    void TearDown() override {
        GameFixture::TearDown();
        // The shared controller is global and would otherwise carry over into the next test, along
        // with whatever had subscribed to it.
        KZPInputController::purgeSharedController();
    }

    // Attributes are found by their display names and cast to the type expected, so name and type
    // must both match the model; a failed cast gives a null pointer here. The default event leaves
    // the velocity without a trigger to multiply it.
    KZModelComponentMotor* motorModel(const engine::Point& linear, float angular, const std::string& event = "kEventNone") {
        auto* made = create<KZModelComponentMotor>("KZModelComponentMotor");
        dynamic_cast<KZPAttributePoint*>(made->getAttributeByName("Linear Velocity"))->setValue(linear);
        dynamic_cast<KZPAttributeFloat*>(made->getAttributeByName("Angular Velocity"))->setValue(angular);
        dynamic_cast<KZPAttributeEnum*>(made->getAttributeByName("Event"))->setValue(event);
        return made;
    }
    // The linear multiplier works on each axis by itself, so (2, 1) doubles x and keeps y.
    static void setMultipliers(KZModelComponentMotor* model, const engine::Point& linear, float angular) {
        dynamic_cast<KZPAttributePoint*>(model->getAttributeByName("Linear Multiplier"))->setValue(linear);
        dynamic_cast<KZPAttributeFloat*>(model->getAttributeByName("Angular Multiplier"))->setValue(angular);
    }
    // The enum attribute holds the asset's id as decimal text.
    static void setAffectedAsset(KZModelComponentMotor* model, unsigned assetId) {
        dynamic_cast<KZPAttributeEnum*>(model->getAttributeByName("Affected asset"))->setValue(std::to_string(assetId));
    }
    // A dynamic object on the layer whose asset carries the motor.
    TestObject* driven(KZModelComponentMotor* motor, const engine::Point& at = {0, 0}) {
        TestObject* made = componentObject({motor}, at);
        made->name = "driven";
        return made;
    }
    // Gives the first motor among the object's components, or null if it has none.
    static KZComponentMotor* motorOf(KZPObject* object) {
        for (KZComponent* component : object->getComponents())
            if (auto* motor = dynamic_cast<KZComponentMotor*>(component)) return motor;
        return nullptr;
    }
    static unsigned assetIdOf(KZPObjectAsset* object) { return object->getAssetModel()->getAsset()->getId(); }
};

TEST_F(MotorComponentTest, TheVelocityIsForcedEveryStepAnAxisOfZeroKeepingTheBodys) {
    // bodyVelocity and bodySpin are put on the body before each update; velocity and spin are what
    // it must have afterwards. Zero differs between the two: a linear axis of 0 keeps the body's
    // value, while an angular velocity of 0 is written and stops a spin of 3.
    const struct {
        const char* what;
        engine::Point linear;
        float angular;
        b2Vec2 bodyVelocity;
        float bodySpin;
        b2Vec2 velocity;
        float spin;
    } cases[] = {
        {"(0, 5) keeps x", {0, 5}, 1, {3, -2}, 0, {3, 5}, 1},
        {"(4, 0) keeps y", {4, 0}, 1, {1, 7}, 0, {4, 7}, 1},
        {"(0, 0) keeps both", {0, 0}, 2, {1, 7}, 0, {1, 7}, 2},
        {"angular 0 stops the turn", {1, 1}, 0, {0, 0}, 3, {1, 1}, 0},
    };
    for (const auto& c : cases) {
        TestObject* object = driven(motorModel(c.linear, c.angular));
        b2Body* body = object->getBody();
        // Disturbing the body again before each of three updates shows that the velocity is forced
        // continually and not just at the start.
        for (int step = 0; step < 3; ++step) {
            body->SetLinearVelocity(c.bodyVelocity);
            body->SetAngularVelocity(c.bodySpin);
            object->update(1.0f / 60);
            EXPECT_EQ(body->GetLinearVelocity(), c.velocity) << c.what;
            EXPECT_EQ(body->GetAngularVelocity(), c.spin) << c.what;
        }
        // Takes the object away so that its body does not stay around for the next case.
        object->removeFromParentAndCleanup(true);
    }
}

TEST_F(MotorComponentTest, AStaticBodyIsLeftAlone) {
    TestObject* object = driven(motorModel({2, 2}, 1));
    // The body is dynamic when built and turned static afterwards, so the motor has to look at the
    // body's type during the update.
    physics->setType(object->getBody(), b2_staticBody);
    object->update(1.0f / 60);
    EXPECT_EQ(object->getBody()->GetLinearVelocity(), b2Vec2(0, 0));
    EXPECT_EQ(object->getBody()->GetAngularVelocity(), 0);
}

TEST_F(MotorComponentTest, EveryPressOfAnyControlMultipliesAgain) {
    KZModelComponentMotor* model = motorModel({1, 3}, 0.5f, "kEventButton");
    setMultipliers(model, {2, 1}, 3);
    TestObject* object = driven(model);
    KZPInputController* input = KZPInputController::sharedInputController();
    engine::Node* anyControl = engine::Node::create();
    // Three presses give x = 1 * 2 * 2 * 2 = 8, y = 3 * 1 = 3 and a spin of 0.5 * 27 = 13.5. The
    // releases in between must not count, or the values would be higher.
    for (int press = 0; press < 3; ++press) {
        // The first press has no control at all, since the motor does not depend on which control
        // sent it.
        input->actionBegan(kInputActionButtonPress, press == 0 ? nullptr : anyControl);
        input->actionEnded(kInputActionButtonRelease, anyControl);
    }
    // A press changes the motor's stored velocity; the body receives the result at the next
    // update.
    object->update(1.0f / 60);
    EXPECT_EQ(object->getBody()->GetLinearVelocity(), b2Vec2(8, 3));
    EXPECT_FLOAT_EQ(object->getBody()->GetAngularVelocity(), 13.5f);
}

TEST_F(MotorComponentTest, AMotorWithoutAButtonEventHearsNoPress) {
    KZModelComponentMotor* model = motorModel({1, 1}, 0, "kEventCollision");
    // Had the press been heard, the velocity would be (2, 2).
    setMultipliers(model, {2, 2}, 1);
    TestObject* object = driven(model);
    KZPInputController::sharedInputController()->actionBegan(kInputActionButtonPress, nullptr);
    EXPECT_EQ(motorOf(object)->getVelocity(), engine::Point(1, 1));
}

TEST_F(MotorComponentTest, ACollisionWithAUnitOfTheAffectedAssetMultipliesOncePerContact) {
    // Both objects are units, so in the later steps the asset is all that tells ground from other.
    TestObject* ground = object("ground", {0, -40}, 40);
    ground->setType(kObjectTypeUnit);
    TestObject* other = object("other", {100, -40}, 40);
    other->setType(kObjectTypeUnit);
    KZModelComponentMotor* model = motorModel({1, 0}, 0, "kEventCollision");
    setMultipliers(model, {2, 1}, 1);
    setAffectedAsset(model, assetIdOf(ground));
    TestObject* block = driven(model);
    KZComponentMotor* motor = motorOf(block);

    // As the character's ground test does while it stands: the same
    // contact again at every step.
    for (int step = 0; step < 10; ++step) {
        // The update comes first, so each report falls in a step of its own. Ten reports in ten
        // successive steps are one lasting contact, which takes x from 1 to 2 and no further.
        block->update(1.0f / 60);
        block->beginContact(ground, nullptr, false);
    }
    EXPECT_EQ(motor->getVelocity().x, 2) << "one contact";
    // Another asset, and no report for a step: the contact ended.
    block->update(1.0f / 60);
    // Touching a different asset neither multiplies nor keeps the contact with the ground alive.
    block->beginContact(other, nullptr, false);
    // A whole step has now passed without a report of the ground, so its next report starts a new
    // contact and takes x from 2 to 4.
    block->update(1.0f / 60);
    EXPECT_EQ(motor->getVelocity().x, 2);
    block->beginContact(ground, nullptr, false);
    EXPECT_EQ(motor->getVelocity().x, 4) << "a new contact";
}

TEST_F(MotorComponentTest, OnlyAUnitOfTheAffectedAssetCounts) {
    // x is the motor's velocity after one contact: 2 if it was multiplied, 1 if the contact was
    // ignored. Both the type and the asset have to match.
    const struct {
        const char* what;
        int type;
        bool sameAsset;
        float x;
    } cases[] = {
        {"a unit of the asset", kObjectTypeUnit, true, 2},
        {"a unit of another asset", kObjectTypeUnit, false, 1},
        {"a character of the asset", kObjectTypeCharacter, true, 1},
    };
    for (const auto& c : cases) {
        TestObject* hit = object("hit", {0, -40}, 40);
        hit->setType(c.type);
        KZModelComponentMotor* model = motorModel({1, 0}, 0, "kEventCollision");
        setMultipliers(model, {2, 1}, 1);
        // The offset gives an id other than the hit object's own, whatever that id is.
        setAffectedAsset(model, c.sameAsset ? assetIdOf(hit) : assetIdOf(hit) + 1000);
        TestObject* block = driven(model);
        // No update is needed, as the check reads the motor's stored velocity and not the body's.
        block->beginContact(hit, nullptr, true);
        EXPECT_EQ(motorOf(block)->getVelocity().x, c.x) << c.what;
    }
}

TEST_F(MotorComponentTest, LandingInTheWorldMultipliesOnce) {
    physics->getWorld()->SetGravity(b2Vec2(0, -10));
    TestObject* ground = object("ground", {0, -40}, 40);
    ground->setType(kObjectTypeUnit);
    // The y velocity of 0 leaves the fall to gravity, since a zero axis keeps the body's value;
    // otherwise the motor would hold the block up.
    KZModelComponentMotor* model = motorModel({0.5f, 0}, 0, "kEventCollision");
    setMultipliers(model, {2, 1}, 1);
    setAffectedAsset(model, assetIdOf(ground));
    TestObject* block = driven(model, {0, 0});
    // The world step comes before the update, so a landing found by the physics has already
    // changed the motor's velocity when the update writes it to the body.
    for (int step = 0; step < 120; ++step) {
        stepWorld();
        block->update(1.0f / 60);
    }
    // 0.5 * 2 = 1; a second count while the block rests would give 2.
    EXPECT_EQ(motorOf(block)->getVelocity().x, 1);
    EXPECT_FLOAT_EQ(block->getBody()->GetLinearVelocity().x, 1);
}

TEST_F(MotorComponentTest, GoingItLogsAndLeavesTheControllerItSubscribedTo) {
    KZPInputController* first = KZPInputController::sharedInputController();
    // Keeps the first controller alive after another takes its shared slot, so that it can still
    // be sent a press below.
    first->retain();
    TestObject* object = driven(motorModel({1, 1}, 0, "kEventButton"));
    // A newer controller takes the shared slot; the motor stays with the
    // first.
    KZPInputController::create();
    {
        engine::ScopedLogCapture log;
        object->removeFromParentAndCleanup(true);
        // Removal may leave the object waiting in the autorelease pool. Draining inside the block
        // has the motor destroyed while the log is still being captured.
        engine::AutoreleasePool::sharedPool().drain();
        EXPECT_TRUE(log.contains("[KZComponentMotor] deallocate"));
    }
    // Nothing of the motor is left to hear a press.
    first->actionBegan(kInputActionButtonPress, nullptr);
    first->release();

    // Clears the newer controller, so the second motor starts with a fresh one.
    KZPInputController::purgeSharedController();
    TestObject* second = driven(motorModel({1, 1}, 0, "kEventButton"));
    // This time the controller goes before the motor. The motor's end must then manage without
    // one, and must not ask for the shared controller in a way that creates it.
    KZPInputController::purgeSharedController();
    second->removeFromParentAndCleanup(true);
    engine::AutoreleasePool::sharedPool().drain();
    EXPECT_EQ(KZPInputController::currentSharedController(), nullptr) << "none made to unsubscribe from";
}

// A character carrying a collision motor, on a field, standing on a floor
// of the motor's affected asset.
class MotorFieldTest : public CharacterFieldFixture {};

TEST_F(MotorFieldTest, StandingOnTheAffectedAssetMultipliesOnceNotAtEveryGroundTest) {
    // Made before the motor because the motor's affected asset is set from this id.
    auto* floorAsset = create<KZModelAssetObstacle>("KZModelAssetObstacle");
    floorAsset->getCollisionShape()->setBox(engine::Size(4000, 100), engine::Point());
    auto* motor = create<KZModelComponentMotor>("KZModelComponentMotor");
    dynamic_cast<KZPAttributePoint*>(motor->getAttributeByName("Linear Velocity"))->setValue({1, 0});
    dynamic_cast<KZPAttributeEnum*>(motor->getAttributeByName("Event"))->setValue("kEventCollision");
    dynamic_cast<KZPAttributePoint*>(motor->getAttributeByName("Linear Multiplier"))->setValue({2, 1});
    dynamic_cast<KZPAttributeEnum*>(motor->getAttributeByName("Affected asset"))
        ->setValue(std::to_string(floorAsset->getId()));
    auto* characterAsset = create<KZModelAssetCharacter>("KZModelAssetCharacter");
    characterAsset->getCollisionShape()->setBox(engine::Size(20, 40), engine::Point());
    // The motor belongs to the asset and is added before the character is placed; the placed
    // character then carries a component for it, which is looked up further down.
    characterAsset->addComponent(motor);

    KZPScreenScene* on = startField();
    ASSERT_NE(on, nullptr);
    auto* floorModel = create<KZModelObjectAssetUnit>("KZModelObjectAssetUnit");
    floorModel->setAsset(floorAsset);
    floorModel->setPosition({0, 50});
    auto* floor = engine::autoreleased(new TestObject(floorModel));
    floor->collisionMode = 1;
    floor->setType(kObjectTypeUnit);
    on->getGameLayer()->addChild(floor, 0);
    floor->setGameLayer(on->getGameLayer());
    floor->createBody(on->getWorld(), true);
    KZPObjectAssetCharacter* character = placeCharacter(on, {0, 130});
    ASSERT_NE(character, nullptr);
    KZComponentMotor* driving = nullptr;
    for (KZComponent* component : character->getComponents())
        if (auto* found = dynamic_cast<KZComponentMotor*>(component)) driving = found;
    ASSERT_NE(driving, nullptr);

    // The character starts above the floor and has to fall. The bound of 300 frames keeps the test
    // from running forever if it does not land; the assertion after the loop reports that case.
    for (int i = 0; i < 300 && !character->isGrounded(); ++i) runFrames(1);
    ASSERT_TRUE(character->isGrounded());
    // A second of steps, the ground test finding the floor at each.
    runFrames(60);
    // 1 * 2 = 2 from the landing; one more count during the second of standing would already give
    // 4.
    EXPECT_EQ(driving->getVelocity().x, 2);
    // A velocity multiplied over and over would show up here as a position that is no longer a
    // finite number.
    EXPECT_TRUE(std::isfinite(character->getBody()->GetPosition().x));
    // Confirms that the character still stands on the floor, so the single count is not owed to it
    // having left the ground for good.
    EXPECT_TRUE(character->isGrounded());
}

}  // namespace
