/*
 * Lets units and bodies touch in a stepped physics world and checks what the contacts lead to:
 * passing or landing on a one-way platform, destruction by a bullet, or a push. platform() and
 * hero() set up the two sides, stepAll() moves the world and the units on, and passThroughCount()
 * tells whether a unit is letting an object through at the moment. That count has to fall back to
 * zero when the passage ends, however it ends, or a later landing would fail. The first test asks
 * oneWayAdmits() directly, without a step.
 */
#include <gtest/gtest.h>

#include <box2d/b2_body.h>

#include <cmath>
#include <string>

#include "game/KZComponentSupport.h"
#include "tests/game/UnitFixture.h"

namespace {

class UnitContactTest : public UnitFixture {
protected:
    // A platform 200 wide and 20 high at the origin whose outline lets
    // through what comes against the one-way vector.
    KZPObjectAssetUnit* platform(const engine::Point& oneWay, const char* objectType = "kPlatformObjectType") {
        // The box and the vector are set on the asset before the unit is placed, so the unit is
        // built with them. The box reaches from -10 to 10 in height.
        KZModelAssetObstacle* asset = obstacle(0);
        asset->getCollisionShape()->setBox(engine::Size(200, 20), engine::Point());
        asset->getCollisionShape()->setOneWayCollisionVector(oneWay);
        KZPObjectAssetUnit* made = place(unitModel({0, 0}, objectType, asset));
        made->update(1.0f / 60);
        return made;
    }
    // A character box moving at that vertical speed in metres a second.
    TestObject* hero(float y, float speed) {
        TestObject* made = object("hero", {0, y});
        made->setType(kObjectTypeCharacter);
        // The type comes before the velocity because Box2D ignores a velocity given to a static
        // body.
        physics->setType(made->getBody(), b2_dynamicBody);
        made->getBody()->SetLinearVelocity(b2Vec2(0, speed));
        return made;
    }
    // Turns metres back into points at 0.05 metres a point, so a body at 1 metre is at height 20.
    float heightOf(const TestObject* made) const { return made->getBody()->GetPosition().y / 0.05f; }
};

TEST_F(UnitContactTest, TheOneWayTestLandsWithinARightAngleOfTheVector) {
    KZPObjectAssetUnit* up = platform({0, 1});
    KZPObjectAssetUnit* left = platform({-1, 0});
    TestObject* other = hero(100, 0);
    // A right angle plus 0.01 radian. The table adds it to the up vector's own angle of half pi,
    // which gives a normal of about (-1, -0.01), just below the horizontal.
    const float beyond = 1.5707964f + 0.01f;
    // The left vector lies at the half-turn, about 3.14. The normal (-1, -0.1) has an angle of
    // about -3.04, so plain subtraction gives 6.18 although the two are just 0.1 apart. When the
    // normal is zero, the other's velocity decides instead.
    const struct {
        const char* what;
        KZPObjectAssetUnit* unit;
        b2Vec2 normal;
        b2Vec2 otherVelocity;
        bool lands;
    } cases[] = {
        {"along the vector", up, {0, 1}, {0, 0}, true},
        {"at a right angle", up, {1, 0}, {0, 0}, true},
        {"at a right angle the other way", up, {-1, 0}, {0, 0}, true},
        {"just past a right angle", up, {std::cos(beyond + 1.5707964f), std::sin(beyond + 1.5707964f)}, {0, 0}, false},
        {"against it", up, {0, -1}, {0, 0}, false},
        {"no normal, the other falling", up, {0, 0}, {0, -5}, true},
        {"no normal, the other rising", up, {0, 0}, {0, 5}, false},
        {"no normal, the other still", up, {0, 0}, {0, 0}, true},
        // Across the half-turn where angles jump: still within a right angle.
        {"left, slightly down", left, {-1, -0.1f}, {0, 0}, true},
        {"left, slightly up", left, {-1, 0.1f}, {0, 0}, true},
        {"left, no normal, the other still", left, {0, 0}, {0, 0}, true},
        {"left, against it", left, {1, 0}, {0, 0}, false},
    };
    for (const auto& c : cases) {
        // One body serves the whole table, so its velocity is set anew to keep that of the case
        // before from deciding.
        other->getBody()->SetLinearVelocity(c.otherVelocity);
        EXPECT_EQ(c.unit->oneWayAdmits(other, c.normal), c.lands) << c.what;
    }
    // Without a vector everything lands.
    EXPECT_TRUE(platform({0, 0})->oneWayAdmits(other, b2Vec2(0, -1)));
}

TEST_F(UnitContactTest, ACharacterPassesUpThroughAOneWayPlatformAndLandsOnItFromAbove) {
    KZPObjectAssetUnit* up = platform({0, 1});
    TestObject* rising = hero(-40, 8);
    // The count is above zero just while the two overlap, so it is gathered over the steps and not
    // read at the end.
    bool passedThrough = false;
    for (int i = 0; i < 30; ++i) {
        stepAll(up);
        passedThrough = passedThrough || up->passThroughCount(rising) > 0;
    }
    EXPECT_TRUE(passedThrough);
    // The boxes part once the centre is above 20, the top at 10 plus the half side of 10, so 30
    // means well clear.
    EXPECT_GT(heightOf(rising), 30);
    EXPECT_EQ(up->passThroughCount(rising), 0u);
    EXPECT_TRUE(up->isLandable());

    // Falling back, it lands on the top at 10 with its half side 10.
    rising->getBody()->SetLinearVelocity(b2Vec2(0, -8));
    for (int i = 0; i < 60; ++i) stepAll(up);
    EXPECT_NEAR(heightOf(rising), 20, 1);
    EXPECT_EQ(up->passThroughCount(rising), 0u);
}

TEST_F(UnitContactTest, AShapeSwapWhilePassingThroughLeavesThePlatformLandableFromAbove) {
    KZPObjectAssetUnit* up = platform({0, 1});
    TestObject* rising = hero(-25, 8);
    // The hero's top starts at -15, 5 below the platform's underside, so the contact comes within
    // a few steps. The loop stops at the first one, while the hero is still passing.
    for (int i = 0; i < 10 && up->passThroughCount(rising) == 0; ++i) stepAll(up);
    ASSERT_EQ(up->passThroughCount(rising), 1u);
    // A component's shape of the same size takes the place of the one that
    // is passing: that one's contact ends with it.
    auto* same = engine::autoreleased(new KZModelPolygon());
    same->setBox(engine::Size(20, 20), engine::Point());
    KZPShapeSwap swap;
    // The swap removes the fixture in the middle of its contact. The new one has the same size and
    // still overlaps the platform, so the passage has to be counted afresh.
    ASSERT_TRUE(KZPSwapShapeFixture(rising, same, swap));
    for (int i = 0; i < 30; ++i) stepAll(up);
    ASSERT_GT(heightOf(rising), 30);
    // An entry left over from the old fixture would let the hero fall through the platform below.
    EXPECT_EQ(up->passThroughCount(rising), 0u);

    rising->getBody()->SetLinearVelocity(b2Vec2(0, -8));
    for (int i = 0; i < 60; ++i) stepAll(up);
    EXPECT_NEAR(heightOf(rising), 20, 1) << "lands on the top";
}

TEST_F(UnitContactTest, ADecorationNeverRunsTheOneWayTest) {
    KZPObjectAssetUnit* decoration = platform({0, 1}, "kDecorationObjectType");
    TestObject* rising = hero(-40, 8);
    for (int i = 0; i < 30; ++i) {
        stepAll(decoration);
        // The hero gets through a decoration as well, but the count stays zero at each step, so it
        // is not the one-way list that lets it pass.
        EXPECT_EQ(decoration->passThroughCount(rising), 0u);
    }
    EXPECT_GT(heightOf(rising), 30);
}

TEST_F(UnitContactTest, ThePassThroughListDropsObjectsThatAreRemoved) {
    KZPObjectAssetUnit* up = platform({0, 1});
    TestObject* rising = hero(-25, 2);
    for (int i = 0; i < 10 && up->passThroughCount(rising) == 0; ++i) stepAll(up);
    ASSERT_EQ(up->passThroughCount(rising), 1u);
    rising->setState(kObjectStateRemoved);
    // No step runs after the change of state, so the entry is dropped by the removal itself and
    // not by the end of a contact.
    EXPECT_EQ(up->passThroughCount(rising), 0u);
}

TEST_F(UnitContactTest, AUnitThatGoesFirstLeavesNothingBehindInThoseItLetThrough) {
    KZPObjectAssetUnit* up = platform({0, 1});
    TestObject* rising = hero(-25, 2);
    for (int i = 0; i < 10 && up->passThroughCount(rising) == 0; ++i) stepAll(up);
    ASSERT_EQ(up->passThroughCount(rising), 1u);
    int removals = 0;
    rising->addEventListener(kObjectEventRemoved, [&removals](KZPObjectAsset*, KZPObjectAsset*) { ++removals; });
    up->removeFromParentAndCleanup(true);
    // The drain lets go of the platform before the hero is removed. A listener it had left on the
    // hero would then be called for a unit that no longer exists.
    engine::AutoreleasePool::sharedPool().drain();
    // Only the test's own listener is left to hear of it.
    rising->setState(kObjectStateRemoved);
    EXPECT_EQ(removals, 1);
}

TEST_F(UnitContactTest, ABulletTouchingAnEnemyThatDiesOnCollisionDestroysBoth) {
    KZPObjectAssetUnit* enemy = place(unitModel({0, 0}, "kEnemyObjectType"));
    KZModelObjectAssetUnit* shot = unitModel({-30, 0}, "kBulletCharacterObjectType");
    KZPObjectAssetUnit* bullet = place(shot);
    KZPObjectAssetUnit* bystander = place(unitModel({0, 100}, "kPhysicsObjectType"));
    // The limit of 30 keeps a missed contact from looping forever, and the checks below then
    // report it.
    for (int i = 0; i < 30 && enemy->getState() != kObjectStateRemoved; ++i) stepAll(enemy, bullet, bystander);
    EXPECT_EQ(enemy->getState(), kObjectStateRemoved);
    EXPECT_EQ(bullet->getState(), kObjectStateRemoved);
    // The bystander goes through the same steps 100 points away, so its idle state ties the two
    // removals to the touch.
    EXPECT_EQ(bystander->getState(), kObjectStateIdle);
}

TEST_F(UnitContactTest, ASelfMovingUnitNeverPushesTheObjectItIsAChildOf) {
    for (bool child : {true, false}) {
        TestObject* carrier = object("carrier", {0, 0});
        physics->setType(carrier->getBody(), b2_dynamicBody);
        KZPObjectAssetUnit* carried = place(unitModel({0, 0}, "kPlatformObjectType"));
        if (child) {
            // Detached without clean-up, because the unit goes on being used under its new parent.
            carried->removeFromParentAndCleanup(false);
            carrier->addChild(carried, 0);
        }
        for (int i = 0; i < 30; ++i) stepAll(carried);
        // One check covers both rounds: as a child the unit must leave the carrier within 0.01
        // metres of the origin, and beside it the carrier must have moved. The second round shows
        // that the overlap really does push.
        EXPECT_EQ(carrier->getBody()->GetPosition().Length() < 0.01f, child) << (child ? "child" : "beside");
        // Both are discarded so that the next pair at the origin does not overlap bodies left from
        // this round.
        discard(carried);
        discard(carrier);
    }
}

}  // namespace
