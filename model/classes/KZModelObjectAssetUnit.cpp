/*
 * Describes a placed unit by its type, movement, collision and destroy keys and two velocities,
 * and keeps direct pointers to one wake-up and one spawner component. Adding components, removing
 * them and reading connections update these pointers, and the getters fall back to fixed answers
 * when one is null. A change of object type reaches attributeChanged, which writes that type's
 * preset into the other attributes. Spawners made by setSpawnerEnabled are also recorded in
 * madeSpawners, so that disabling the spawner or destroying the unit can unregister and release
 * them.
 */
#include "model/classes/KZModelObjectAssetUnit.h"

#include <algorithm>

#include "model/KZModelController.h"
#include "model/attributes/KZPAttributeEnum.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributeGroup.h"
#include "model/attributes/KZPAttributePoint.h"
#include "model/classes/KZAttributeDeclarations.h"
#include "model/classes/KZModelAssetObstacle.h"
#include "model/classes/KZModelComponents.h"

namespace {

const char* const kWakeupClass = "KZModelComponentWakeup";
const char* const kSpawnerClass = "KZModelComponentSpawner";

// What choosing an object type presets.
struct KZUnitPreset {
    const char* objectType;
    const char* collisionType;
    const char* destroyType;
    const char* movementType;
    bool bullet;  // also sets the velocities
    float bulletSpeed;
};

// The keys match the seven that the constructor offers for "Object Type", so a new type needs an
// entry in both places. For example, "kEnemyObjectType" sets character collision, destruction on
// collision and linear movement, and leaves the velocities alone.
const KZUnitPreset kPresets[] = {
    {"kDecorationObjectType", "kNoCollision", "kDestroyNo", "kMovementLinear", false, 0},
    {"kPlatformObjectType", "kCharacterCollision", "kDestroyNo", "kMovementLinear", false, 0},
    {"kPhysicsObjectType", "kCharacterCollision", "kDestroyNo", "kMovementPhysics", false, 0},
    {"kEnemyObjectType", "kCharacterCollision", "kDestroyCollision", "kMovementLinear", false, 0},
    {"kBulletObjectType", "kNoCollision", "kDestroyCollision", "kMovementLinear", true, -20},
    {"kBulletCharacterObjectType", "kNoCollision", "kDestroyEnemyCollision", "kMovementLinear", true, 20},
    {"kWheelObjectType", "kCharacterCollision", "kDestroyNo", "kMovementPhysics", false, 0},
};

}  // namespace

KZModelObjectAssetUnit::KZModelObjectAssetUnit(const std::string& className) : KZModelObjectAsset(className) {
    objectType = declareEnum(this, "Object Type",
                             {"kPlatformObjectType", "kPhysicsObjectType", "kEnemyObjectType", "kBulletObjectType",
                              "kBulletCharacterObjectType", "kDecorationObjectType", "kWheelObjectType"});
    moveAttribute(objectType, 0);

    auto* movement = addAttribute<KZPAttributeGroup>("Movement");
    movementType = declareEnum(this, "Movement Type", {"kMovementLinear", "kMovementPhysics"}, movement);
    moveAttribute(movementType, 1);
    // Flag 1: their variable values are random ranges.
    linearVelocity = addAttribute<KZPAttributePoint>("Linear Velocity", 1, movement);
    linearVelocity->setDefaultValue({0, 0});
    angularVelocity = addAttribute<KZPAttributeFloat>("Angular Velocity", 1, movement);
    angularVelocity->setDefaultValue(0);

    auto* properties = addAttribute<KZPAttributeGroup>("Properties");
    collisionType = declareEnum(this, "Collision Type", {"kNoCollision", "kCharacterCollision"}, properties);
    // A new unit starts with character collision, although "kNoCollision" is listed first.
    // objectType and movementType are already assigned here, so attributeChanged can compare
    // against them.
    collisionType->setValue("kCharacterCollision");
    destroyType =
        declareEnum(this, "Destroy Type",
                    {"kDestroyNo", "kDestroyCollision", "kDestroyEnemyCollision", "kDestroyAllCollision"}, properties);
}

KZModelObjectAssetUnit::~KZModelObjectAssetUnit() {
    for (const auto& made : madeSpawners) {
        KZModelComponentSpawner* component = made.get();
        // A link reads null once its component is gone, and a spawner that has another owner by
        // now is not this unit's to release.
        if (!component || component->getOwner() != this) continue;
        // The component leaves the list before it is released, so the list and the tracked pointer
        // do not keep a dead component. removeComponent does not alter madeSpawners, so the loop
        // stays valid.
        removeComponent(component);
        component->remove();
        component->release();
    }
}

void KZModelObjectAssetUnit::addComponent(KZModelComponent* component) {
    KZModelObjectAsset::addComponent(component);
    // Only a component that this unit owns after the base call is tracked. A later one of the same
    // class replaces the earlier: after two spawners are added, the second answers.
    if (!component || component->getOwner() != this) return;
    if (component->hasClassName(kWakeupClass)) wakeUp = dynamic_cast<KZModelComponentWakeup*>(component);
    if (component->hasClassName(kSpawnerClass)) spawner = dynamic_cast<KZModelComponentSpawner*>(component);
}

void KZModelObjectAssetUnit::removeComponent(KZModelComponent* component) {
    KZModelObjectAsset::removeComponent(component);
    // Another one of the class leaving keeps the tracked one.
    if (component && component == wakeUp) wakeUp = nullptr;
    // No other spawner still in the list takes its place here; the pointer stays null until one is
    // added or the connections are read.
    if (component && component == spawner) spawner = nullptr;
}

void KZModelObjectAssetUnit::initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) {
    KZModelObjectAsset::initConnectionsWithDictionary(dictionary);
    // Both pointers are set again from the complete list, replacing what addComponent tracked,
    // which is the last one added of each class.
    wakeUp = dynamic_cast<KZModelComponentWakeup*>(getComponentOfClass(kWakeupClass));
    spawner = dynamic_cast<KZModelComponentSpawner*>(getComponentOfClass(kSpawnerClass));
}

KZModel* KZModelObjectAssetUnit::clone() {
    auto* fresh = new KZModelObjectAssetUnit(getClassName());
    // Unlike the other kinds, this does not use finishClone: the copy is registered here, then
    // gets its components, then its values. Spawners it receives this way are not entered in
    // madeSpawners, which only setSpawnerEnabled fills.
    KZModelController::sharedModelController()->addModel(fresh, KZModelController::kAppend);
    fresh->copyComponentsFrom(this);
    fresh->copyFrom(this);
    return fresh;
}

void KZModelObjectAssetUnit::attributeChanged(KZPAttribute* attribute) {
    KZModelObjectAsset::attributeChanged(attribute);
    if (attribute == movementType) {
        // Both velocities are shown for either movement type.
        linearVelocity->show();
        angularVelocity->show();
        return;
    }
    if (attribute != objectType) return;
    const std::string type = objectType->getValue();
    for (const KZUnitPreset& preset : kPresets) {
        if (type != preset.objectType) continue;
        // When these setters run this hook again, the recursion ends at once: the collision and
        // destroy attributes match neither test, and the movement attribute only shows the
        // velocities.
        collisionType->setValue(preset.collisionType);
        destroyType->setValue(preset.destroyType);
        movementType->setValue(preset.movementType);
        if (preset.bullet) {
            // "kBulletObjectType" gives (-20, 0) and "kBulletCharacterObjectType" gives (20, 0),
            // both with angular velocity 0. The other types keep the velocities they had.
            linearVelocity->setValue({preset.bulletSpeed, 0});
            angularVelocity->setValue(0);
        }
        return;
    }
}

float KZModelObjectAssetUnit::getSpawnRate() const { return spawner ? spawner->getRandomSpawnRate() : 1.0f; }

KZModelSound* KZModelObjectAssetUnit::getIdleSound() const { return forward(&KZModelAssetObstacle::getIdleSound); }

std::string KZModelObjectAssetUnit::getObjectType() const { return objectType->getValue(); }
std::string KZModelObjectAssetUnit::getMovementType() const { return movementType->getValue(); }
std::string KZModelObjectAssetUnit::getCollisionType() const { return collisionType->getValue(); }
std::string KZModelObjectAssetUnit::getDestroyType() const { return destroyType->getValue(); }
engine::Point KZModelObjectAssetUnit::getLinearVelocity() const { return linearVelocity->getValue(); }
engine::Point KZModelObjectAssetUnit::getLinearVelocityVariableValue() const {
    return linearVelocity->getVariableValue();
}
float KZModelObjectAssetUnit::getAngularVelocity() const { return angularVelocity->getValue(); }
float KZModelObjectAssetUnit::getAngularVelocityVariableValue() const { return angularVelocity->getVariableValue(); }

KZModelAnimation* KZModelObjectAssetUnit::getIdleAnimation() const {
    return forward(&KZModelAssetObstacle::getIdleAnimation);
}
KZModelAnimation* KZModelObjectAssetUnit::getDefeatedAnimation() const {
    return forward(&KZModelAssetObstacle::getDefeatedAnimation);
}
KZModelSound* KZModelObjectAssetUnit::getDeathSound() const { return forward(&KZModelAssetObstacle::getDeathSound); }
KZModelSound* KZModelObjectAssetUnit::getWakeUpSound() const { return forward(&KZModelAssetObstacle::getWakeUpSound); }

std::string KZModelObjectAssetUnit::getWakeUp() const { return wakeUp ? wakeUp->getWakeUp() : "kNoWakeup"; }
float KZModelObjectAssetUnit::getWakeupDistance() const { return wakeUp ? wakeUp->getWakeupDistance() : 0.0f; }
std::string KZModelObjectAssetUnit::getSleep() const { return wakeUp ? wakeUp->getSleep() : "kNoSleep"; }
float KZModelObjectAssetUnit::getSleepDistance() const { return wakeUp ? wakeUp->getSleepDistance() : 0.0f; }
std::string KZModelObjectAssetUnit::getSpawnAction() const {
    return spawner ? spawner->getSpawnAction() : std::string();
}

void KZModelObjectAssetUnit::setCollisionType(const std::string& key) { collisionType->setValue(key); }
void KZModelObjectAssetUnit::setDestroyType(const std::string& key) { destroyType->setValue(key); }
void KZModelObjectAssetUnit::setLinearVelocity(const engine::Point& velocity) { linearVelocity->setValue(velocity); }

void KZModelObjectAssetUnit::setSpawnerEnabled(bool enabled) {
    if (enabled) {
        auto* made = dynamic_cast<KZModelComponentSpawner*>(
            KZModelController::sharedModelController()->createModel(kSpawnerClass));
        // Without a spawner from the controller the unit stays as it was, including one already
        // tracked.
        if (!made) return;
        madeSpawners.emplace_back(made);
        addComponent(made);
        // addComponent tracks a spawner only when its owner and class name match; this assignment
        // tracks the new one in any case.
        spawner = made;
        return;
    }
    // The local copy is needed because removeComponent clears the member, while forgetMadeSpawner
    // still has to find the component.
    KZModelComponentSpawner* tracked = spawner;
    if (!tracked) return;
    removeComponent(tracked);
    spawner = nullptr;
    // A spawner that came from a file or from cloning is not in madeSpawners, so it only leaves
    // the list and is not released here.
    forgetMadeSpawner(tracked);
}

void KZModelObjectAssetUnit::forgetMadeSpawner(const KZModelComponent* component) {
    // One this unit made is nobody else's: it leaves the registry too.
    auto made = std::find_if(madeSpawners.begin(), madeSpawners.end(),
                             [component](const auto& link) { return link.get() == component; });
    if (made == madeSpawners.end()) return;
    // The pointer is fetched first because erasing destroys the link, and the link finds its
    // component by id, which needs the registry entry. With the entry erased, the destructor will
    // not release the same spawner again.
    KZModelComponentSpawner* owned = made->get();
    madeSpawners.erase(made);
    owned->remove();
    owned->release();
}

void KZModelObjectAssetUnit::setSpawnAction(const std::string& key) {
    if (spawner) spawner->setSpawnAction(key);
}

void KZModelObjectAssetUnit::setSpawnRate(float rate) {
    if (spawner) spawner->setSpawnRate(rate);
}
