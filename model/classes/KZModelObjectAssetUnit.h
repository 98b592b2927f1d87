#pragma once
// A placed unit: platforms, physics objects, enemies, bullets, decorations
// and wheels. It links an obstacle asset and says what kind of unit it is,
// how it moves, what it collides with and what destroys it. It keeps track
// of its first wake-up and spawner components and answers for them with
// defaults when they are absent.
//
// Choosing an "Object Type" presets the collision, destroy and movement
// types, as the authoring tool does; reading a file never does.
#include <string>
#include <vector>

#include "model/KZLinkedModel.h"
#include "model/classes/KZModelObjectAsset.h"

class KZModelAnimation;
class KZModelComponentSpawner;
class KZModelComponentWakeup;
class KZPAttributeEnum;
class KZPAttributeFloat;
class KZPAttributePoint;

class KZModelObjectAssetUnit : public KZModelObjectAsset {
public:
    explicit KZModelObjectAssetUnit(const std::string& className = "KZModelObjectAssetUnit");
    // Takes the spawners it made itself out of the registry and releases
    // them.
    ~KZModelObjectAssetUnit() override;

    void addComponent(KZModelComponent* component) override;
    void removeComponent(KZModelComponent* component) override;
    // After the components are added: the first wake-up and the first
    // spawner are the tracked ones.
    void initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) override;
    // With clones of the components, which the clone tracks.
    KZModel* clone() override;
    void attributeChanged(KZPAttribute* attribute) override;

    bool hasSpawner() const override { return getSpawner() != nullptr; }
    // The spawner's "Spawn Rate" with its random spread; 1 without one.
    float getSpawnRate() const override;
    // The obstacle's "Idle Sound".
    KZModelSound* getIdleSound() const override;

    std::string getObjectType() const;
    std::string getMovementType() const;
    std::string getCollisionType() const;
    std::string getDestroyType() const;
    engine::Point getLinearVelocity() const;
    engine::Point getLinearVelocityVariableValue() const;
    float getAngularVelocity() const;
    float getAngularVelocityVariableValue() const;
    KZModelAnimation* getIdleAnimation() const;
    KZModelAnimation* getDefeatedAnimation() const;
    KZModelSound* getDeathSound() const;
    KZModelSound* getWakeUpSound() const;
    // "kNoWakeup", "kNoSleep", 0 and 0 without a wake-up component.
    std::string getWakeUp() const;
    float getWakeupDistance() const;
    std::string getSleep() const;
    float getSleepDistance() const;
    // Empty without a spawner.
    std::string getSpawnAction() const;

    KZModelComponentWakeup* getWakeUpComponent() const { return wakeUp; }
    KZModelComponentSpawner* getSpawner() const { return spawner; }

    // Used when the character builds its gun.
    void setCollisionType(const std::string& key);
    void setDestroyType(const std::string& key);
    void setLinearVelocity(const engine::Point& velocity);
    // True makes a registered spawner, adds and tracks it (twice makes two);
    // false takes the tracked one out of the list.
    void setSpawnerEnabled(bool enabled);
    // Nothing without a spawner.
    void setSpawnAction(const std::string& key);
    void setSpawnRate(float rate);

    KZPAttributeEnum* getObjectTypeAttribute() const { return objectType; }
    KZPAttributeEnum* getMovementTypeAttribute() const { return movementType; }
    KZPAttributePoint* getLinearVelocityAttribute() const { return linearVelocity; }
    KZPAttributeFloat* getAngularVelocityAttribute() const { return angularVelocity; }

private:
    void forgetMadeSpawner(const KZModelComponent* component);

    KZPAttributeEnum* objectType;
    KZPAttributeEnum* movementType;
    KZPAttributePoint* linearVelocity;
    KZPAttributeFloat* angularVelocity;
    KZPAttributeEnum* collisionType;
    KZPAttributeEnum* destroyType;
    // Members of the component list, cleared when they leave it.
    KZModelComponentWakeup* wakeUp = nullptr;
    KZModelComponentSpawner* spawner = nullptr;
    // The spawners setSpawnerEnabled made: this unit's to release. By id, so
    // that those the registry's clean-up released read as gone.
    std::vector<KZLinkedModel<KZModelComponentSpawner>> madeSpawners;
};
