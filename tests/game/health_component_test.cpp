/*
 * Checks how hits use up a unit's health and when the unit dies of it. Some tests build a health
 * component straight from its model and damage it directly; the others place an enemy unit and hit
 * it through the damage resolution between two objects. Invulnerability is measured on a clock
 * that the tests move by hand, while the death delay and the hit animation run on the unit's
 * updates. Damage does not change the unit's state itself: it marks the component as dying, and a
 * later update takes that over to the owner.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "game/KZComponent.h"
#include "game/KZComponentHealth.h"
#include "game/KZPAnimationObject.h"
#include "model/attributes/KZPAttributeAnimation.h"
#include "model/classes/KZModelObjectImage.h"
#include "tests/game/UnitFixture.h"

namespace {

// A tick is 100 ns, so one millisecond is 10000 ticks.
constexpr std::int64_t kTicksPerSecond = 10000000;

class HealthComponentTest : public UnitFixture {
protected:
    // The death delay is in seconds; with 0 the owner dies at its first update after the last hit
    // point is gone.
    KZModelComponentHealth* healthModel(float health, float deathDelay = 0) {
        auto* made = create<KZModelComponentHealth>("KZModelComponentHealth");
        setNumber(made, "Health", health);
        setNumber(made, "Death Delay", deathDelay);
        return made;
    }
    // An enemy unit whose obstacle carries the health model and a defeated
    // animation of a second, so that it stays dying; its health component
    // reads the test's clock.
    KZPObjectAssetUnit* enemy(KZModelComponentHealth* health) {
        KZModelAssetObstacle* asset = obstacle();
        KZModelAnimation* defeated = animation(1);
        defeated->addFrame(create<KZModelObjectImage>("KZModelObjectImage"));
        dynamic_cast<KZPAttributeAnimation*>(asset->getAttributeByName("Defeated Animation"))->setValue(defeated);
        asset->addComponent(health);
        KZPObjectAssetUnit* made = place(unitModel({0, 0}, "kEnemyObjectType", asset));
        // The lambda reads the fixture's member, so changing the time reaches the component
        // without setting its clock again. A null unit is handed on for the caller to check.
        if (made && made->getHealthComponent()) made->getHealthComponent()->setClock([this] { return now; });
        return made;
    }
    // Hits the unit as an enemy's collision does.
    void hit(KZPObjectAssetUnit* victim) {
        TestObject* attacker = object("attacker", {0, 0});
        attacker->destroyMode = 3;
        KZPObjectAsset::resolveDamage(attacker, victim);
    }

    std::int64_t now = 50 * kTicksPerSecond;
};

// The fraction is cut off, not rounded: 2.7 gives 2, and 0.5 gives a component that starts with no
// hit points.
TEST_F(HealthComponentTest, HitPointsAreTheHealthTruncated) {
    const struct {
        float health;
        int hitPoints;
    } cases[] = {{2.7f, 2}, {1, 1}, {0.5f, 0}, {3.99f, 3}};
    for (const auto& c : cases) {
        auto made = KZComponent::createComponent(healthModel(c.health));
        auto* health = dynamic_cast<KZComponentHealth*>(made.get());
        ASSERT_NE(health, nullptr);
        EXPECT_EQ(health->getHitPoints(), c.hitPoints) << c.health;
    }
}

TEST_F(HealthComponentTest, OnlyTheFirstOfTwoDamagesInsideTheInvulnerabilityCounts) {
    // Half a second is 5000000 ticks: a second damage after 4999999 is ignored, one after exactly
    // 5000000 counts. For 0.0019 s the protection is cut to 1 ms, so a damage 10000 ticks later
    // counts.
    const struct {
        const char* what;
        float invulnerable;
        std::int64_t later;  // ticks between the two damages
        int hitPointsLeft;
    } cases[] = {
        {"inside the time", 0.5f, kTicksPerSecond / 2 - 1, 9},
        {"at its end", 0.5f, kTicksPerSecond / 2, 8},
        {"of no time, at once", 0, 0, 8},
        // Whole milliseconds only: 1.9 ms protects for 1 ms.
        {"a fraction of a millisecond", 0.0019f, kTicksPerSecond / 1000, 8},
    };
    for (const auto& c : cases) {
        auto made = KZComponent::createComponent(healthModel(10));
        auto* health = dynamic_cast<KZComponentHealth*>(made.get());
        health->setClock([this] { return now; });
        EXPECT_TRUE(health->applyDamage(1, c.invulnerable)) << c.what;
        // The clock runs on without any step, as while the game is paused.
        now += c.later;
        // The result tells whether the damage counted: from 10 points, 8 left means both did, 9
        // means the second was refused.
        EXPECT_EQ(health->applyDamage(1, c.invulnerable), c.hitPointsLeft == 8) << c.what;
        EXPECT_EQ(health->getHitPoints(), c.hitPointsLeft) << c.what;
    }
}

TEST_F(HealthComponentTest, HitPointsStopAtZero) {
    auto made = KZComponent::createComponent(healthModel(2));
    auto* health = dynamic_cast<KZComponentHealth*>(made.get());
    // Five points of damage on two must end at 0, not at -3.
    health->applyDamage(5, 0);
    EXPECT_EQ(health->getHitPoints(), 0);
}

TEST_F(HealthComponentTest, TheLastHitPointGoneTheOwnerDiesAtItsNextUpdate) {
    KZPObjectAssetUnit* unit = enemy(healthModel(2));
    ASSERT_NE(unit, nullptr);
    hit(unit);
    unit->update(1.0f / 60);
    EXPECT_EQ(unit->getState(), kObjectStateIdle) << "one hit point left";
    // The test's clock has not moved since the first hit, so this one counts only because a hit on
    // this model leaves no invulnerability.
    hit(unit);
    EXPECT_TRUE(unit->getHealthComponent()->isDying());
    EXPECT_EQ(unit->getState(), kObjectStateIdle) << "not inside the damage";
    unit->update(1.0f / 60);
    EXPECT_EQ(unit->getState(), kObjectStateDying);
}

TEST_F(HealthComponentTest, TheDeathDelayRunsInSteps) {
    KZPObjectAssetUnit* unit = enemy(healthModel(1, 0.5f));
    hit(unit);
    // 29 steps are about 0.483 s, just short of the delay of 0.5 s. Two more make 0.517 s, which
    // leaves room for rounding at the 30th step.
    for (int i = 0; i < 29; ++i) unit->update(1.0f / 60);
    EXPECT_EQ(unit->getState(), kObjectStateIdle);
    for (int i = 0; i < 2; ++i) unit->update(1.0f / 60);
    EXPECT_EQ(unit->getState(), kObjectStateDying);
    // The mark is cleared once the owner has taken it over, so the death is not started a second
    // time.
    EXPECT_FALSE(unit->getHealthComponent()->isDying()) << "asked once";
}

TEST_F(HealthComponentTest, WithoutHealthTheVictimIsDestroyed) {
    KZPObjectAssetUnit* unit = place(unitModel({0, 0}, "kEnemyObjectType"));
    EXPECT_EQ(unit->getHealthComponent(), nullptr);
    hit(unit);
    EXPECT_TRUE(unit->isDestroyRequested());
}

TEST_F(HealthComponentTest, TheHitAnimationShowsInTheIdleStateUntilItEndsOrTheOwnerDies) {
    KZModelAnimation* flash = animation(0.5f);
    flash->addFrame(create<KZModelObjectImage>("KZModelObjectImage"));
    for (bool dies : {false, true}) {
        SCOPED_TRACE(dies ? "dies" : "ends");
        // One hit takes one point: a health of 1 dies of it, a health of 3 goes on with 2.
        KZModelComponentHealth* model = healthModel(dies ? 1 : 3);
        dynamic_cast<KZPAttributeAnimation*>(model->getAttributeByName("Taking Damage Anim."))->setValue(flash);
        KZPObjectAssetUnit* unit = enemy(model);
        KZPAnimationObject* shown = unit->getHealthComponent()->getHitAnimation();
        ASSERT_NE(shown, nullptr);
        EXPECT_FALSE(shown->isVisible()) << "hidden until a hit";

        hit(unit);
        EXPECT_EQ(unit->getCurrentStateAnimation(), shown);
        EXPECT_EQ(shown->getParent(), unit);
        EXPECT_TRUE(shown->isVisible());
        if (dies) {
            unit->update(1.0f / 60);
            EXPECT_EQ(unit->getState(), kObjectStateDying);
        } else {
            // 40 steps are about 0.67 s, longer than the animation's half second, so it ends by
            // itself while the unit lives.
            for (int i = 0; i < 40; ++i) unit->update(1.0f / 60);
        }
        // Both ways out must take the animation off the unit and hide it again, so that nothing is
        // left showing over the dying state.
        EXPECT_EQ(unit->getCurrentStateAnimation(), nullptr);
        EXPECT_EQ(shown->getParent(), nullptr);
        EXPECT_FALSE(shown->isVisible());
        discard(unit);
    }
}

}  // namespace
