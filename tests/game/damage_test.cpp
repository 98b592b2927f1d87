/*
 * Calls KZPObjectAsset::resolveDamage directly on pairs of objects, with no physics step, and
 * checks whether the victim is hit. The attacker's destroy mode, its dying state and the victim's
 * type and mode decide that. A hit shows in one of two ways: a victim without a health component
 * gets a destroy request, while one with health loses hit points and may be protected for a while.
 * The two helpers build the models with or without those components before the objects are made
 * from them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/KZComponentHealth.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/classes/KZModelComponents.h"
#include "tests/game/GameFixture.h"

namespace {

class DamageTest : public GameFixture {
protected:
    TestObject* attacker(int destroyMode, float damage = -1, bool dying = false) {
        KZModelObjectAsset* model = placed({0, 0});
        // A negative damage means no damage component at all, while 0 adds one that deals nothing.
        // The two differ: without a component an attacker still deals 1.
        if (damage >= 0) {
            auto* component = create<KZModelComponentDamage>("KZModelComponentDamage");
            component->setDamage(static_cast<int>(damage));
            component->setDamageDelay(0.5f);
            model->getAsset()->addComponent(component);
        }
        auto* made = engine::autoreleased(new TestObject(model));
        made->destroyMode = destroyMode;
        if (dying) made->setState(kObjectStateDying);
        return made;
    }
    // With a health component of that many hit points when health is above 0.
    TestObject* victim(int type, int destroyMode = 0, float health = 0) {
        KZModelObjectAsset* model = placed({0, 0});
        if (health > 0) {
            auto* component = create<KZModelComponentHealth>("KZModelComponentHealth");
            // The hit points go into the model's attribute before the object is built from that
            // model.
            dynamic_cast<KZPAttributeFloat*>(component->getAttributeByName("Health"))->setValue(health);
            model->getAsset()->addComponent(component);
        }
        auto* made = engine::autoreleased(new TestObject(model));
        made->setType(type);
        made->destroyMode = destroyMode;
        return made;
    }
};

TEST_F(DamageTest, TheAttackersDestroyModeDecidesWhoIsHit) {
    struct Case {
        const char* what;
        int attackerMode;
        bool attackerDying;
        int victimType;
        int victimMode;
        bool hit;
    } cases[] = {
        {"mode 1 hits a character", 1, false, kObjectTypeCharacter, 0, true},
        {"mode 1 hits a unit of mode 2", 1, false, kObjectTypeUnit, 2, true},
        {"mode 1 spares a unit of mode 1", 1, false, kObjectTypeUnit, 1, false},
        {"mode 1 dying hits nobody", 1, true, kObjectTypeCharacter, 0, false},
        {"mode 2 hits a unit of mode 1", 2, false, kObjectTypeUnit, 1, true},
        {"mode 2 hits it even dying", 2, true, kObjectTypeUnit, 1, true},
        {"mode 2 spares a character", 2, false, kObjectTypeCharacter, 0, false},
        {"mode 3 hits a unit", 3, false, kObjectTypeUnit, 0, true},
        {"mode 3 hits a character", 3, false, kObjectTypeCharacter, 0, true},
        {"mode 3 spares a powerup", 3, false, kObjectTypePowerup, 0, false},
        {"mode 3 dying hits nobody", 3, true, kObjectTypeUnit, 0, false},
        {"mode 0 hits nobody", 0, false, kObjectTypeCharacter, 0, false},
    };
    for (const Case& c : cases) {
        // Each case gets a new victim, since a destroy request left by an earlier hit would pass
        // for a new one. It has no health, so a hit shows as that request.
        TestObject* target = victim(c.victimType, c.victimMode);
        KZPObjectAsset::resolveDamage(attacker(c.attackerMode, -1, c.attackerDying), target);
        EXPECT_EQ(target->isDestroyRequested(), c.hit) << c.what;
    }
}

TEST_F(DamageTest, HealthTakesTheDamageComponentsDamageAndDelay) {
    TestObject* target = victim(kObjectTypeCharacter, 0, 5);
    KZComponentHealth* health = target->getHealthComponent();
    ASSERT_NE(health, nullptr);
    // The clock counts in steps of 100 nanoseconds, as the delay shows: 0.5 s is 5000000 ticks.
    // The hit at tick 1 protects the victim up to 5000001, so tick 5000000 is still covered and
    // the next one is not.
    std::int64_t now = 1;
    health->setClock([&now] { return now; });

    KZPObjectAsset::resolveDamage(attacker(1, 3), target);
    EXPECT_EQ(health->getHitPoints(), 2);
    EXPECT_FALSE(target->isDestroyRequested());
    // The damage component's delay of half a second protects the victim.
    now += 4999999;
    KZPObjectAsset::resolveDamage(attacker(1), target);
    EXPECT_EQ(health->getHitPoints(), 2) << "still invulnerable";
    now += 1;
    // Without a damage component a plain asset deals 1.
    KZPObjectAsset::resolveDamage(attacker(1), target);
    EXPECT_EQ(health->getHitPoints(), 1);
    EXPECT_FALSE(health->isDying());
    // The clock has not moved since the last hit, yet this one lands: an attacker without a damage
    // component gives the victim no time of protection.
    KZPObjectAsset::resolveDamage(attacker(1), target);
    EXPECT_EQ(health->getHitPoints(), 0);
    EXPECT_TRUE(health->isDying());
    // With a health component, running out of hit points marks the component as dying and raises
    // no destroy request at that moment.
    EXPECT_FALSE(target->isDestroyRequested()) << "the death delay decides";
}

TEST_F(DamageTest, NoDamageNoSpawnersNoAssetNoHit) {
    // One victim serves all three attempts, which works because none of them may leave a request.
    // It is a character, which an ordinary attacker of mode 1 would hit, so each refusal comes
    // from the one thing that differs.
    TestObject* target = victim(kObjectTypeCharacter);
    KZPObjectAsset::resolveDamage(attacker(1, 0), target);
    EXPECT_FALSE(target->isDestroyRequested()) << "damage 0";

    TestObject* spawner = attacker(1);
    spawner->setSpawner(true);
    KZPObjectAsset::resolveDamage(spawner, target);
    EXPECT_FALSE(target->isDestroyRequested()) << "a spawner attacks";

    // The model is created without setAsset, unlike those from placed, so the attacker has no
    // asset to take its damage from.
    TestObject* withoutAsset = engine::autoreleased(new TestObject(create<KZModelObjectAsset>("KZModelObjectAsset")));
    withoutAsset->destroyMode = 1;
    KZPObjectAsset::resolveDamage(withoutAsset, target);
    EXPECT_FALSE(target->isDestroyRequested()) << "no asset";
}

}  // namespace
