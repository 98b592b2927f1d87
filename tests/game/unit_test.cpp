/*
 * Builds platform units from models and checks what they take from the model and how they behave
 * once running. A test prepares a unit model, sometimes with its own asset, and turns it into an
 * object through KZPObjectFactory::createObject or the fixture's place. The tests that need a body
 * or run the unit over time use place, while those that only read modes or distances call the
 * factory directly. The model is complete before the object is made from it; after that the tests
 * act on the object through update, setState or the fixture's stepping.
 */
#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include <cmath>
#include <string>

#include "game/KZComponentSupport.h"
#include "game/KZPAnimationObject.h"
#include "tests/game/UnitFixture.h"

namespace {

using UnitTest = UnitFixture;

TEST_F(UnitTest, TheFactoryMakesAUnitOnlyForAPlacementWithAnAsset) {
    KZModelObjectAssetUnit* bare = create<KZModelObjectAssetUnit>("KZModelObjectAssetUnit");
    EXPECT_EQ(KZPObjectFactory::createObject(bare), nullptr);

    // The cast gives null both for a null result and for an object of another class, so the
    // assertion below covers the two.
    auto* made = dynamic_cast<KZPObjectAssetUnit*>(KZPObjectFactory::createObject(unitModel({0, 0})));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getType(), kObjectTypeUnit);
    EXPECT_NE(made->getIdleAnimation(), nullptr);
    EXPECT_EQ(made->getIdleAnimation()->getParent(), made);
}

// The two units differ only in the asset: obstacle(20, false) has no idle animation, and without
// one there is no body either.
TEST_F(UnitTest, WithoutAnIdleAnimationAUnitGetsNoBody) {
    KZPObjectAssetUnit* shown = place(unitModel({0, 0}, "kPlatformObjectType"));
    KZPObjectAssetUnit* bare = place(unitModel({0, 0}, "kPlatformObjectType", obstacle(20, false)));
    EXPECT_NE(shown->getBody(), nullptr);
    EXPECT_EQ(bare->getBody(), nullptr);
    EXPECT_EQ(bare->getIdleAnimation(), nullptr);
}

// Each row pairs an object type key with the numbers the finished unit must report. The last two
// rows start from the enemy preset, whose destroy mode is 1, and override it to 3 and 0.
TEST_F(UnitTest, TheModelsKeysGiveTheModes) {
    const struct {
        const char* objectType;
        const char* destroyType;  // set after the presets when given
        int object, collision, destroy;
        bool selfMoving;
    } cases[] = {
        {"kPlatformObjectType", nullptr, 1, 1, 0, true},
        {"kPhysicsObjectType", nullptr, 0, 1, 0, false},
        {"kEnemyObjectType", nullptr, 2, 1, 1, true},
        {"kBulletObjectType", nullptr, 0, 0, 1, true},
        {"kBulletCharacterObjectType", nullptr, 0, 0, 2, true},
        {"kDecorationObjectType", nullptr, 3, 0, 0, true},
        {"kWheelObjectType", nullptr, 0, 1, 0, false},
        {"kEnemyObjectType", "kDestroyAllCollision", 2, 1, 3, true},
        {"kEnemyObjectType", "kDestroySometimes", 2, 1, 0, true},
    };
    for (const auto& c : cases) {
        KZModelObjectAssetUnit* model = unitModel({0, 0}, c.objectType);
        if (c.destroyType) model->setDestroyType(c.destroyType);
        auto* made = dynamic_cast<KZPObjectAssetUnit*>(KZPObjectFactory::createObject(model));
        ASSERT_NE(made, nullptr);
        // The null check is needed because appending a null char pointer to a std::string is
        // undefined.
        const std::string what = std::string(c.objectType) + " " + (c.destroyType ? c.destroyType : "");
        EXPECT_EQ(made->getObjectType(), c.object) << what;
        EXPECT_EQ(made->getCollisionMode(), c.collision) << what;
        EXPECT_EQ(made->getDestroyMode(), c.destroy) << what;
        EXPECT_EQ(made->isSelfMoving(), c.selfMoving) << what;
        // The shadow has no column because it follows the collision mode: bullets and decorations,
        // with 0, cast none.
        EXPECT_EQ(made->castsShadow(), c.collision != 0) << what;
    }
}

TEST_F(UnitTest, TheWakeUpComponentGivesTheWakeAndSleepDistances) {
    const struct {
        const char* wakeUp;
        const char* sleep;
        int wakeMode, sleepMode;
        float wakeDistance, sleepDistance;
    } cases[] = {
        {nullptr, nullptr, 0, 0, 3000, 0},
        {"kNoWakeup", "kNoSleep", 0, 0, 3000, 0},
        {"kTimeBasedWakeup", "kDistanceBasedSleep", 1, 1, 250, 80},
        {"kCollisionBasedWakeup", "kNoSleep", 2, 0, -3000, 0},
    };
    for (const auto& c : cases) {
        KZModelObjectAssetUnit* model = unitModel({0, 0}, "kEnemyObjectType");
        // Every component gets the same 250 and 80, so a distance of 3000, -3000 or 0 comes from
        // the mode and not from the component.
        if (c.wakeUp) wakeUpOn(model, c.wakeUp, 250, c.sleep, 80);
        auto* made = dynamic_cast<KZPObjectAssetUnit*>(KZPObjectFactory::createObject(model));
        const std::string what = c.wakeUp ? c.wakeUp : "no component";
        EXPECT_EQ(made->getWakeUpMode(), c.wakeMode) << what;
        EXPECT_EQ(made->getSleepMode(), c.sleepMode) << what;
        EXPECT_EQ(made->getWakeDistance(), c.wakeDistance) << what;
        EXPECT_EQ(made->getSleepDistance(), c.sleepDistance) << what;
        // Removed, it is far from waking whatever its mode.
        made->setState(kObjectStateRemoved);
        EXPECT_EQ(made->getWakeDistance(), 3000) << what;
    }
}

TEST_F(UnitTest, APhysicsUnitFallsOntoAStaticFloorAndRestsThere) {
    useGravity();
    KZPObjectAssetUnit* floor = place(unitModel({0, 0}, "kPlatformObjectType", obstacle(200)));
    KZPObjectAssetUnit* box = place(unitModel({0, 200}, "kPhysicsObjectType"));
    ASSERT_NE(box->getBody(), nullptr);
    // The body starts static and turns dynamic only during the steps, so its type is checked on
    // both sides of the loop.
    EXPECT_EQ(box->getBody()->GetType(), b2_staticBody);

    // The box has to drop 90 units, from 200 to 110, and then come to rest before the velocity
    // check.
    for (int i = 0; i < 180; ++i) stepAll(floor, box);
    EXPECT_EQ(box->getBody()->GetType(), b2_dynamicBody);
    EXPECT_NE(floor->getBody()->GetType(), b2_dynamicBody);
    // The floor's top is at 100, the box's half side 10.
    EXPECT_NEAR(box->getPositionY(), 110, 1);
    EXPECT_NEAR(box->getPositionX(), 0, 0.5f);
    EXPECT_NEAR(box->getBody()->GetLinearVelocity().Length(), 0, 0.05f);
    EXPECT_NEAR(floor->getPositionY(), 0, 0.001f);
}

TEST_F(UnitTest, TheIdleAnimationAdvancesOncePerStep) {
    KZModelAssetObstacle* asset = obstacle();
    asset->setIdleAnimation(animation(10));
    KZPObjectAssetUnit* made = place(unitModel({0, 0}, "kPlatformObjectType", asset));
    // Two updates of 0.25 must add up to 0.5; advancing the animation twice in a step would give
    // 1.
    made->update(0.25f);
    made->update(0.25f);
    EXPECT_FLOAT_EQ(made->getIdleAnimation()->getTime(), 0.5f);
}

// The defeated animation lasts 0.5, so the first update of 0.3 leaves the unit dying and the
// second, reaching 0.6, removes it. Only one animation is attached at a time: setState detaches
// the idle one and attaches the defeated one.
TEST_F(UnitTest, DyingShowsTheDefeatedAnimationThenTheUnitIsRemoved) {
    KZModelAssetObstacle* asset = obstacle();
    asset->getAttributeByName("Defeated Animation");
    dynamic_cast<KZPAttributeAnimation*>(asset->getAttributeByName("Defeated Animation"))->setValue(animation(0.5f));
    KZPObjectAssetUnit* made = place(unitModel({0, 0}, "kEnemyObjectType", asset));
    KZPAnimationObject* idle = made->getIdleAnimation();
    KZPAnimationObject* defeated = made->getDefeatedAnimation();
    ASSERT_NE(defeated, nullptr);
    EXPECT_EQ(defeated->getParent(), nullptr);

    made->setState(kObjectStateDying);
    EXPECT_EQ(idle->getParent(), nullptr);
    EXPECT_EQ(defeated->getParent(), made);
    made->update(0.3f);
    EXPECT_EQ(made->getState(), kObjectStateDying);
    EXPECT_TRUE(defeated->isVisible());
    // The dying unit keeps its body and fixture, but a sensor only reports contacts and pushes
    // nothing.
    EXPECT_TRUE(made->getBody()->GetFixtureList()->IsSensor());
    made->update(0.3f);
    EXPECT_EQ(made->getState(), kObjectStateRemoved);
    EXPECT_EQ(defeated->getParent(), nullptr);
}

TEST_F(UnitTest, AUnitDyingWithoutAShapeStaysWithoutOne) {
    KZModelAssetObstacle* asset = obstacle();
    dynamic_cast<KZPAttributeAnimation*>(asset->getAttributeByName("Defeated Animation"))->setValue(animation(0.5f));
    KZPObjectAssetUnit* made = place(unitModel({0, 0}, "kEnemyObjectType", asset));
    KZPShapeSwap none;
    // Swapping in a null shape leaves the body without a fixture, so dying finds none to turn into
    // a sensor and must not create one.
    ASSERT_TRUE(KZPSwapShapeFixture(made, nullptr, none, true));
    made->setState(kObjectStateDying);
    made->update(0.3f);
    EXPECT_EQ(made->getState(), kObjectStateDying);
    EXPECT_EQ(made->getBody()->GetFixtureList(), nullptr);
}

// With no animation to wait for, setState itself passes through dying to removed, before any
// update.
TEST_F(UnitTest, WithoutADefeatedAnimationDyingRemovesAtOnce) {
    KZPObjectAssetUnit* made = place(unitModel({0, 0}, "kEnemyObjectType"));
    made->setState(kObjectStateDying);
    EXPECT_EQ(made->getState(), kObjectStateRemoved);
}

}  // namespace
