/*
 * Checks when a unit wakes, what body and velocity waking gives it, and how it then moves or is
 * moved by logic. Models are set up completely before place turns them into units, and a unit
 * rests on a static body until an update or a touch wakes it. Tests call update themselves for the
 * unit's own logic and stepWorld or stepAll where the physics has to run, so the two effects can
 * be told apart. Positions are in points and body values in metres, at 0.05 metres to a point.
 * Loops discard their units so that one case cannot disturb the next.
 */
#include <gtest/gtest.h>

#include <box2d/b2_body.h>

#include <string>

#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributePoint.h"
#include "tests/game/UnitFixture.h"

namespace {

class UnitMotionTest : public UnitFixture {
protected:
    // A unit of the object type that moves as given, at rest until woken.
    KZModelObjectAssetUnit* moving(const char* objectType, const engine::Point& velocity, float angular = 0,
                                   const engine::Point& at = {0, 0}) {
        // The linear velocity has a setter on the model, while the angular one is written through
        // its attribute. Neither shows on the body before the unit is awake.
        KZModelObjectAssetUnit* model = unitModel(at, objectType);
        model->setLinearVelocity(velocity);
        model->getAngularVelocityAttribute()->setValue(angular);
        return model;
    }
};

// The characters stand at the origin and look along +x.
TEST_F(UnitMotionTest, UnitsWakeByDistanceOnlyInTheirModes) {
    // Without a wake-up component, or in the first mode, a far limit applies: 2900 wakes and 3500
    // does not. The time based mode compares with its own distance, so 600 reaches a unit at 500
    // and 400 does not, yet a unit behind the characters at -500 wakes all the same. The collision
    // mode ignores distance, even at 0.
    const struct {
        const char* wakeUp;  // no wake-up component when null
        float wakeupDistance;
        float x;
        bool wakes;
    } cases[] = {
        {nullptr, 0, 500, true},
        {nullptr, 0, 3500, false},
        {"kNoWakeup", 0, 2900, true},
        {"kTimeBasedWakeup", 600, 500, true},
        {"kTimeBasedWakeup", 400, 500, false},
        {"kTimeBasedWakeup", 400, -500, true},
        {"kCollisionBasedWakeup", 0, 0, false},
        {"kCollisionBasedWakeup", 0, 500, false},
    };
    for (const auto& c : cases) {
        KZModelObjectAssetUnit* model = moving("kPhysicsObjectType", {0, 0}, 0, {c.x, 0});
        if (c.wakeUp) wakeUpOn(model, c.wakeUp, c.wakeupDistance);
        KZPObjectAssetUnit* made = place(model);
        // One update is enough to decide. The body's type is checked as well, since a unit that
        // counts as awake on a static body would not move.
        made->update(1.0f / 60);
        const std::string what = std::string(c.wakeUp ? c.wakeUp : "none") + " at " + std::to_string(c.x);
        EXPECT_EQ(made->isAwake(), c.wakes) << what;
        EXPECT_EQ(made->getBody()->GetType(), c.wakes ? b2_dynamicBody : b2_staticBody) << what;
    }
}

TEST_F(UnitMotionTest, AUnitWithoutABodyNeverWakes) {
    // The false makes an asset from which no body is built. The unit stands at the characters'
    // place and wakeUp is called directly, so distance cannot be what keeps it asleep.
    KZPObjectAssetUnit* made = place(unitModel({0, 0}, "kPhysicsObjectType", obstacle(20, false)));
    made->wakeUp();
    EXPECT_FALSE(made->isAwake());
}

TEST_F(UnitMotionTest, ACharactersTouchWakesAUnitOfTheTouchMode) {
    const struct {
        int otherType;
        bool wakes;
    } cases[] = {{kObjectTypeCharacter, true}, {kObjectTypeUnit, false}};
    for (const auto& c : cases) {
        KZModelObjectAssetUnit* model = moving("kPhysicsObjectType", {0, 0});
        wakeUpOn(model, "kCollisionBasedWakeup");
        KZPObjectAssetUnit* made = place(model);
        TestObject* toucher = object("toucher", {15, 0});
        toucher->setType(c.otherType);
        // The sleeping unit's body is static, and Box2D reports contacts only where at least one
        // of the two bodies is dynamic. Without this line no touch would be seen in either case.
        physics->setType(toucher->getBody(), b2_dynamicBody);
        // At distance 0 an update alone must leave this mode asleep; otherwise the touch would
        // prove nothing.
        made->update(1.0f / 60);
        ASSERT_FALSE(made->isAwake());

        // The contact is reported inside the step, while the world is locked and Box2D lets no
        // body change its type. The unit can only be marked awake there; its body turns dynamic
        // with the update that follows.
        stepWorld();
        EXPECT_EQ(made->isAwake(), c.wakes) << c.otherType;
        made->update(1.0f / 60);
        EXPECT_EQ(made->getBody()->GetType(), c.wakes ? b2_dynamicBody : b2_staticBody) << c.otherType;
        discard(made);
        discard(toucher);
    }
}

TEST_F(UnitMotionTest, WakingGivesTheBodyItsKindAndVelocity) {
    // Enemies are kinematic by default. With a destroy type that needs collisions they become
    // dynamic bullets, as Box2D makes no contacts between a kinematic body and static or other
    // kinematic ones. Gravity scale 0 and fixed rotation keep them flying as before.
    const struct {
        const char* objectType;
        const char* destroyType;  // after the presets when given
        b2BodyType bodyType;
        bool bullet, fixedRotation;
        float gravityScale;
    } cases[] = {
        {"kPhysicsObjectType", nullptr, b2_dynamicBody, false, false, 1},
        {"kWheelObjectType", nullptr, b2_dynamicBody, false, false, 1},
        {"kPlatformObjectType", nullptr, b2_kinematicBody, false, true, 0},
        {"kEnemyObjectType", nullptr, b2_kinematicBody, false, true, 0},
        {"kBulletCharacterObjectType", nullptr, b2_dynamicBody, true, true, 0},
        {"kEnemyObjectType", "kDestroyEnemyCollision", b2_dynamicBody, true, true, 0},
        {"kEnemyObjectType", "kDestroyAllCollision", b2_dynamicBody, true, true, 0},
    };
    for (const auto& c : cases) {
        KZModelObjectAssetUnit* model = moving(c.objectType, {3, 4});
        // Set after the object type, whose presets would otherwise replace it.
        if (c.destroyType) model->setDestroyType(c.destroyType);
        KZPObjectAssetUnit* made = place(model);
        made->update(1.0f / 60);
        const std::string what = std::string(c.objectType) + " " + (c.destroyType ? c.destroyType : "");
        b2Body* body = made->getBody();
        EXPECT_EQ(body->GetType(), c.bodyType) << what;
        EXPECT_EQ(body->IsBullet(), c.bullet) << what;
        EXPECT_EQ(body->IsFixedRotation(), c.fixedRotation) << what;
        EXPECT_EQ(body->GetGravityScale(), c.gravityScale) << what;
        discard(made);
    }
}

TEST_F(UnitMotionTest, APhysicsUnitStartsWithItsVelocityTurnedByItsAngle) {
    KZModelObjectAssetUnit* model = moving("kPhysicsObjectType", {3, 4}, 2);
    model->setRotation(90);  // clockwise: the body's angle is -pi/2
    KZPObjectAssetUnit* made = place(model);
    made->update(1.0f / 60);
    // Turning (3, 4) by -pi/2 gives (y, -x), which is (4, -3). The world has not been stepped, so
    // gravity has not changed the value yet. The angular velocity is taken over unturned.
    const b2Vec2 velocity = made->getBody()->GetLinearVelocity();
    EXPECT_NEAR(velocity.x, 4, 1e-4);
    EXPECT_NEAR(velocity.y, -3, 1e-4);
    EXPECT_FLOAT_EQ(made->getBody()->GetAngularVelocity(), 2);
}

TEST_F(UnitMotionTest, SpreadsDrawFromTheSeededSourceInTheirOrder) {
    // Each spread is value + variable x a fresh draw in [-1, 1]: the
    // angular speed first for a linear unit, then y before x.
    auto draw = [] { return 2.0f * static_cast<float>(engine::randomNext()) / engine::randomMax - 1.0f; };
    const std::string velocities = entry("Linear Velocity", key("value", "{3.000,4.000}") +
                                                                key("variableValue", "{1.000,2.000}")) +
                                   entry("Angular Velocity", key("value", "2") + key("variableValue", "0.5"));
    for (const char* movement : {"kMovementLinear", "kMovementPhysics"}) {
        KZModelObjectAssetUnit* model = unitModel({0, 0});
        read(model, velocities + entry("Movement Type", key("selectedStringValue", movement)));
        model->setAsset(obstacle());
        const bool linear = std::string(movement) == "kMovementLinear";

        // Works out the expected values by drawing from the source in the same order as the unit
        // will. A draw added, dropped or moved in the unit shifts all that follow it.
        engine::randomSeed(11);
        // The physics unit makes no draw here, so its sequence begins with y.
        const float angular = linear ? 2 + 0.5f * draw() : 0;
        // y has to stay in front of x, since declarators are evaluated from left to right and each
        // one takes the next number.
        const float y = 4 + 2 * draw(), x = 3 + draw();
        // Waking spreads the velocity a second time, on top of the values already spread: y starts
        // within 4 plus or minus 2 and may end anywhere from 0 to 8. The angular draw comes last.
        // The linear unit leaves these three unused.
        const float wakeY = y + 2 * draw(), wakeX = x + draw();
        const float wakeAngular = 2 + 0.5f * draw();

        // Back to the same seed, so that the unit draws the very numbers used above. Nothing
        // between this line and place may draw.
        engine::randomSeed(11);
        KZPObjectAssetUnit* made = place(model);
        EXPECT_FLOAT_EQ(made->getAngularSpeed(), angular) << movement;
        EXPECT_FLOAT_EQ(made->getMotionVector().x, x) << movement;
        EXPECT_FLOAT_EQ(made->getMotionVector().y, y) << movement;
        if (!linear) {
            // An update of no length wakes the unit. It is not rotated, so the velocity reaches
            // the body without being turned.
            made->update(0);
            EXPECT_FLOAT_EQ(made->getBody()->GetLinearVelocity().x, wakeX);
            EXPECT_FLOAT_EQ(made->getBody()->GetLinearVelocity().y, wakeY);
            EXPECT_FLOAT_EQ(made->getBody()->GetAngularVelocity(), wakeAngular);
        }
        discard(made);
    }
}

TEST_F(UnitMotionTest, ALinearUnitMovesByItsMotionVectorUntilItsSleepDistance) {
    KZModelObjectAssetUnit* model = moving("kPlatformObjectType", {10, 0});
    wakeUpOn(model, "kNoWakeup", 0, "kDistanceBasedSleep", 50);
    KZPObjectAssetUnit* made = place(model);
    // Wakes the unit first, so that the steps after it find it moving.
    made->update(1.0f / 60);
    stepAll(made);
    // Ten points a step at 32 steps a second, in metres.
    EXPECT_NEAR(made->getBody()->GetLinearVelocity().x, 10 * 32 * 0.05f, 1e-4);
    // At 320 points a second a frame covers about 5.33 points, so 50 points are passed in the
    // tenth frame. Thirty frames would carry a unit that did not stop to about 160.
    for (int i = 0; i < 30; ++i) stepAll(made);
    EXPECT_TRUE(made->isStopped());
    EXPECT_EQ(made->getBody()->GetLinearVelocity().Length(), 0);
    // Within a step of its sleep distance.
    const float stoppedAt = made->getPositionX();
    // The distance is checked once a frame, so the unit may overshoot by up to one frame's way,
    // 320 / 60 points.
    EXPECT_NEAR(stoppedAt, 50, 10 * 32 / 60.0f);
    for (int i = 0; i < 10; ++i) stepAll(made);
    EXPECT_FLOAT_EQ(made->getPositionX(), stoppedAt);
}

TEST_F(UnitMotionTest, LogicChangesApplyOnceToTheBodyOrToTheNodeWithout) {
    // All cases start from (10, 20) at 30 degrees. In the fourth, y becomes 20 x 3 = 60 and the
    // rotation 30 + 15 = 45, which also shows that two changes can wait for the same update.
    const struct {
        const char* what;
        float x, xOp, y, yOp, rotation, rotationOp;  // op: 0 none, 1 add, 2 multiply, 3 replace
        engine::Point position;
        float expectedRotation;
    } cases[] = {
        {"add x", 5, 1, 0, 0, 0, 0, {15, 20}, 30},
        {"multiply x", 2, 2, 0, 0, 0, 0, {20, 20}, 30},
        {"replace y", 0, 0, -7, 3, 0, 0, {10, -7}, 30},
        {"multiply y, add rotation", 0, 0, 3, 2, 15, 1, {10, 60}, 45},
        {"replace rotation", 0, 0, 0, 0, -90, 3, {10, 20}, -90},
    };
    // The order must match the numbers used for op in the table, which serve as indexes here.
    const char* const operations[] = {"kNone", "kAdd", "kMultiply", "kReplace"};
    for (bool withBody : {true, false}) {
        for (const auto& c : cases) {
            KZModelObjectAssetUnit* model = unitModel({10, 20}, "kPlatformObjectType", obstacle(20, withBody));
            model->setRotation(30);
            KZPObjectAssetUnit* made = place(model);
            ASSERT_EQ(made->getBody() != nullptr, withBody);
            made->setPositionXChange(c.x, operations[static_cast<int>(c.xOp)]);
            made->setPositionYChange(c.y, operations[static_cast<int>(c.yOp)]);
            made->setRotationChange(c.rotation, operations[static_cast<int>(c.rotationOp)]);
            // Applied by the first update, not again by the second.
            made->update(1.0f / 60);
            // A change that was kept would show here: adding 5 to x = 10 must give 15, and a
            // second round would make it 20.
            made->update(1.0f / 60);
            const std::string what = std::string(c.what) + (withBody ? " with a body" : " without");
            EXPECT_NEAR(made->getPositionX(), c.position.x, 1e-3) << what;
            EXPECT_NEAR(made->getPositionY(), c.position.y, 1e-3) << what;
            EXPECT_NEAR(made->getRotation(), c.expectedRotation, 1e-3) << what;
            // The body has to move along with the node, or the next step would pull the unit back.
            // An x of 15 points is 0.75 m, and 45 degrees clockwise is about -0.785 radians.
            if (b2Body* body = made->getBody()) {
                EXPECT_NEAR(body->GetPosition().x, c.position.x * 0.05f, 1e-4) << what;
                EXPECT_NEAR(body->GetPosition().y, c.position.y * 0.05f, 1e-4) << what;
                EXPECT_NEAR(body->GetAngle(), -c.expectedRotation * 0.017453292f, 1e-4) << what;
            }
            discard(made);
        }
    }
}

}  // namespace
