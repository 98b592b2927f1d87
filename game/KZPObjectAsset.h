#pragma once
// The runtime object of a placed asset: it builds its physics body from the
// asset's collision outline, moves by its own motion vector or follows its
// body, wakes and sleeps by distance, and tells listeners of collisions and
// of its removal. The kinds (characters, units, powerups, ...) derive from
// it and override what differs.
#include <box2d/b2_world_callbacks.h>

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_set>

#include "game/KZPAnimationChild.h"
#include "game/KZPObject.h"
#include "model/KZLinkedModel.h"
#include "platform/base/CallbackList.h"

class KZModelObjectAsset;
class KZModelSound;
class KZPAnimationObject;
class b2Contact;
struct b2Manifold;

enum KZPObjectEvent {
    kObjectEventRemoved = 0,
    kObjectEventCollision = 1,
};

class KZPObjectAsset : public KZPObject, public KZPAnimationChild {
public:
    using Listener = std::function<void(KZPObjectAsset* self, KZPObjectAsset* other)>;
    using ListenerHandle = std::uint64_t;

    // Takes the transform from the model and makes a component for each
    // component model of its asset that has runtime code.
    explicit KZPObjectAsset(KZModelObjectAsset* model);
    ~KZPObjectAsset() override;

    // The object update, then the body: wake-up, travel limit, following
    // the parent or being followed, the world's velocity scale, and dying
    // when destruction was asked for.
    void update(float dt) override;
    void setState(int value) override;
    // The current state animation shows and hides with the object.
    void setVisible(bool visible) override;
    KZModelObject* getModel() const override;
    KZModelObjectAsset* getAssetModel() const { return model; }

    // A static body from the outline at the node's scale, unless the object
    // has nothing to collide or move for and onlyWhenNeeded is set. The
    // object holds the world while it has the body.
    virtual void createBody(KZPPhysicsWorld* world, bool onlyWhenNeeded);
    // From the contact listener, for both objects of a contact; the flag
    // says the other object is known.
    virtual void beginContact(KZPObjectAsset* other, b2Contact* contact, bool known);
    virtual void endContact(KZPObjectAsset* /*other*/, b2Contact* /*contact*/) {}
    virtual void preSolve(KZPObjectAsset* /*other*/, b2Contact* /*contact*/, const b2Manifold* /*oldManifold*/) {}
    // The motion vector turns to (x, y), keeping its length.
    virtual void setMoveDirection(float x, float y);
    virtual void spawnObject() {}
    virtual float getWakeDistance() const { return 1000.0f; }
    virtual float getSleepDistance() const { return 0.0f; }
    virtual void updateBoundingRect() {}
    virtual bool isLandable() const { return true; }
    virtual void setAlpha(float value) { alpha = value; }
    // Inside an animation the object takes the animation's opacity factor.
    void setAnimationAlpha(float value) override { setAlpha(value); }

    // Animations by object state, one of them current and shown: a new one
    // for a state no higher than the current one's takes over (restarted),
    // one for a higher state waits hidden. Removing the current one hands
    // over to the last one stored under the first of the states 1 to 4 that
    // has any. The object holds them as its children.
    virtual void addStateAnimation(int state, KZPAnimationObject* animation);
    virtual void removeStateAnimation(int state, KZPAnimationObject* animation);
    KZPAnimationObject* getCurrentStateAnimation() const;
    // Animations shown on the object besides the state animations.
    virtual void addChildObject(KZPAnimationObject* animation);
    virtual void removeChildObject(KZPAnimationObject* animation);
    const std::unordered_set<KZPAnimationObject*>& getAttachedAnimations() const { return attachedAnimations; }

    // Removal (kObjectEventRemoved) and collision listeners, called with
    // this object and the other one (null for removal). Removal listeners
    // are called once: reaching the removed state drops them all.
    ListenerHandle addEventListener(int event, Listener listener);
    void removeEventListener(ListenerHandle handle);

    // Signed distance of the position's projection on the gameplay line
    // through the centre: positive ahead of the centre, negative behind.
    static float distanceAlongGameplay(const engine::Point& centre, const engine::Point& position);
    // From the characters' centre to the position in game-layer coordinates.
    float distanceToCharacters() const;
    // From the middle of the visible field to the position; 0 without a
    // game layer.
    float distanceToScreenCentre() const;

    // What a contact between the two does to the victim, by the attacker's
    // destroy mode and the damage component of its asset: the victim's
    // health takes the damage, or without health it is destroyed.
    static void resolveDamage(KZPObjectAsset* attacker, KZPObjectAsset* victim);
    // A character that is invincible deals a mortal blow.
    virtual bool isInvincible() const { return false; }

    void requestDestroy() { destroyRequested = true; }
    bool isDestroyRequested() const { return destroyRequested; }
    void setMotionVector(const engine::Point& vector) { motionVector = vector; }
    engine::Point getMotionVector() const { return motionVector; }
    void setAngularSpeed(float value) { angularSpeed = value; }
    float getAngularSpeed() const { return angularSpeed; }
    void setFollowParent(bool value) { followsParent = value; }
    bool isFollowingParent() const { return followsParent; }
    void setSectionId(int value) { sectionId = value; }
    int getSectionId() const { return sectionId; }
    // Set and cleared by the input controller; setting it restarts the spawn
    // timer when the reset option is on.
    void setSpawnTrigger(bool value);
    bool getSpawnTrigger() const { return spawnTrigger; }
    float getSpawnTimer() const { return spawnTimer; }
    int getCollisionMode() const { return collisionMode; }
    int getDestroyMode() const { return destroyMode; }
    int getObjectType() const { return objectType; }
    bool isSelfMoving() const { return selfMoving; }
    bool isStopped() const { return stopped; }
    float getTravelled() const { return travelled; }
    float getAlpha() const { return alpha; }
    // The audio id of the idle sound playing, or -1.
    int getIdleSoundChannel() const { return idleSoundChannel; }
    // The idle sound loops while the object idles near the visible field,
    // fainter with distance, and fades out over a second once no character
    // lives. The
    // field runs it alone while the game is over.
    void updateIdleSound(float dt);

protected:
    int idleSoundChannel = -1;
    int collisionMode = 0;  // 0: the fixture is a sensor
    int destroyMode = 0;    // 0 never, 1 by collision, 2 by an enemy's, 3 by any
    int wakeUpMode = 0;
    int sleepMode = 0;  // 1: stops after its sleep distance
    float angularSpeed = 0;
    engine::Point motionVector;  // points per step at 32 steps a second
    bool selfMoving = false;
    bool stopped = false;
    float travelled = 0;
    bool followsParent = false;
    bool spawnTrigger = false;
    float spawnTimer = 0;
    bool resetSpawnTimerOnTrigger = true;
    int sectionId = 0;
    int objectType = 0;
    bool destroyRequested = false;
    float alpha = 1.0f;

private:
    struct EventListener {
        int event;
        Listener call;
    };
    void callListeners(int event, KZPObjectAsset* other);
    void stopIdleSound();
    // The body placed from the node's transform in the game layer.
    void placeBodyFromNode();
    // The node placed from the body, after the own motion.
    void followBody(float dt);

    using StateAnimations = std::multimap<int, KZPAnimationObject*>;  // retained
    void detachAnimation(KZPAnimationObject* animation);

    KZModelObjectAsset* model;  // retained
    KZLinkedModel<KZModelSound> idleSound;
    StateAnimations stateAnimations;
    StateAnimations::iterator currentStateAnimation = stateAnimations.end();
    std::unordered_set<KZPAnimationObject*> attachedAnimations;  // retained
    engine::CallbackList<EventListener> listeners;
};
