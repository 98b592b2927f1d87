#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/KZComponent.h"
#include "model/classes/KZModelComponents.h"
#include "tests/game/GameFixture.h"

namespace {

// Keeps hit points and counts what reached it.
class HealthLike : public KZComponent {
public:
    bool absorbDamage(int damage, float delay) override {
        taken += damage;
        lastDelay = delay;
        return true;
    }
    int taken = 0;
    float lastDelay = -1;
};

class DamageTest : public GameFixture {
protected:
    TestObject* attacker(int destroyMode, float damage = -1, bool dying = false) {
        KZModelObjectAsset* model = placed({0, 0});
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
    TestObject* victim(int type, int destroyMode = 0) {
        auto* made = engine::autoreleased(new TestObject(placed({0, 0})));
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
        TestObject* target = victim(c.victimType, c.victimMode);
        KZPObjectAsset::resolveDamage(attacker(c.attackerMode, -1, c.attackerDying), target);
        EXPECT_EQ(target->isDestroyRequested(), c.hit) << c.what;
    }
}

TEST_F(DamageTest, HealthTakesTheDamageComponentsDamageAndDelay) {
    TestObject* target = victim(kObjectTypeCharacter);
    auto health = std::make_unique<HealthLike>();
    HealthLike* kept = health.get();
    target->addComponent(std::move(health));
    KZPObjectAsset::resolveDamage(attacker(1, 3), target);
    EXPECT_EQ(kept->taken, 3);
    EXPECT_FLOAT_EQ(kept->lastDelay, 0.5f);
    EXPECT_FALSE(target->isDestroyRequested());
    // Without a damage component a plain asset deals 1.
    KZPObjectAsset::resolveDamage(attacker(1), target);
    EXPECT_EQ(kept->taken, 4);
}

TEST_F(DamageTest, NoDamageNoSpawnersNoAssetNoHit) {
    TestObject* target = victim(kObjectTypeCharacter);
    KZPObjectAsset::resolveDamage(attacker(1, 0), target);
    EXPECT_FALSE(target->isDestroyRequested()) << "damage 0";

    TestObject* spawner = attacker(1);
    spawner->setSpawner(true);
    KZPObjectAsset::resolveDamage(spawner, target);
    EXPECT_FALSE(target->isDestroyRequested()) << "a spawner attacks";

    TestObject* withoutAsset = engine::autoreleased(new TestObject(create<KZModelObjectAsset>("KZModelObjectAsset")));
    withoutAsset->destroyMode = 1;
    KZPObjectAsset::resolveDamage(withoutAsset, target);
    EXPECT_FALSE(target->isDestroyRequested()) << "no asset";
}

}  // namespace
