#pragma once
// A placed unit at run time: platforms, physics objects, enemies, bullets,
// decorations and wheels. It shows its obstacle's idle animation (and the
// defeated one while dying), stays static and asleep until woken by
// distance or by a character's touch, then moves as a dynamic, kinematic or
// bullet body. An outline with a one-way vector makes it a one-way platform;
// a spawner stays hidden and spawns copies of itself; logic objects hand it
// position and rotation changes that its next update applies.
#include <string>
#include <vector>

#include "game/KZPObjectAsset.h"

class KZModel;
class KZModelAnimation;
class KZModelObjectAssetUnit;
class KZPAnimationObject;

class KZPObjectAssetUnit : public KZPObjectAsset {
public:
    explicit KZPObjectAssetUnit(KZModelObjectAssetUnit* model);
    ~KZPObjectAssetUnit() override;

    // The factory's entry: null for a model that is no unit or has no asset.
    static KZPObject* make(KZModel* model);

    void update(float dt) override;
    void setVisible(bool visible) override;
    void setState(int value) override;
    // The idle animation's box, centred on the position in the game layer.
    engine::Rect getBoundingRect() const override;
    void wakeUp() override;
    void setSpawner(bool value) override;
    void setType(int flags) override;
    KZModelObject* getModel() const override;
    bool castsShadow() const override { return collisionMode != 0; }

    // No body without an idle animation; a spawner's fixture is a sensor.
    void createBody(KZPPhysicsWorld* world, bool onlyWhenNeeded) override;
    void beginContact(KZPObjectAsset* other, b2Contact* contact, bool known) override;
    void endContact(KZPObjectAsset* other, b2Contact* contact) override;
    void preSolve(KZPObjectAsset* other, b2Contact* contact, const b2Manifold* oldManifold) override;
    // A copy at this unit's place in the game field, once the countdown ran
    // out; never off the field or while its world steps.
    void spawnObject() override;
    float getWakeDistance() const override;
    float getSleepDistance() const override;
    void updateBoundingRect() override;
    bool isLandable() const override { return landable; }
    void setAlpha(float value) override;

    // Pending changes from a logic object: "kAdd", "kMultiply" or
    // "kReplace" (anything else changes nothing), applied once by the next
    // update.
    void setPositionXChange(float value, const std::string& operation);
    void setPositionYChange(float value, const std::string& operation);
    void setRotationChange(float value, const std::string& operation);

    // Whether a contact with that normal, in this body's frame, lands on the
    // unit rather than passing through it: always without a one-way vector.
    bool oneWayAdmits(KZPObjectAsset* other, b2Vec2 normal) const;
    // The objects whose contacts with this unit are off until they end.
    std::size_t passThroughCount(const KZPObjectAsset* other) const;

    KZModelObjectAssetUnit* getUnitModel() const { return unitModel; }
    KZPAnimationObject* getIdleAnimation() const { return idleAnimation; }
    KZPAnimationObject* getDefeatedAnimation() const { return defeatedAnimation; }
    int getWakeUpMode() const { return wakeUpMode; }
    int getSleepMode() const { return sleepMode; }
    bool isWakePending() const { return wakePending; }
    int getWakeUpSoundChannel() const { return wakeUpSoundChannel; }
    int getDeathSoundChannel() const { return deathSoundChannel; }

protected:
    // The idle and defeated animations run on this object's own update.
    bool advancesItself(const engine::Node* child) const override;

private:
    struct Change {
        float value = 0;
        std::string operation = "kNone";
    };
    struct PassThrough {
        KZPObjectAsset* object;  // alive: its removal takes it off the list
        ListenerHandle removal;
    };

    KZPAnimationObject* makeAnimation(KZModelAnimation* animation) const;
    void readModes();
    // The static body starts to move: dynamic, kinematic or a bullet.
    void startMoving();
    void applyChanges();
    // The spawn trigger follows the input action.
    void subscribe(int action);
    void unsubscribe();
    void addPassThrough(KZPObjectAsset* other);
    void dropPassThrough(KZPObjectAsset* other, bool all);

    KZModelObjectAssetUnit* unitModel;  // held by the base
    int wakeUpSoundChannel = -1;
    int deathSoundChannel = -1;
    KZPAnimationObject* idleAnimation = nullptr;      // retained
    KZPAnimationObject* defeatedAnimation = nullptr;  // retained
    engine::Rect boundingRect;
    bool wakePending = false;
    bool landable = true;
    bool subscribed = false;  // to the shared input controller
    std::vector<PassThrough> passThrough;
    Change changeX, changeY, changeRotation;
};
