#pragma once
// Everything that lives on a game field is a runtime object: a node with a
// state, type flags, an optional physics body and the behaviour components
// it owns. Objects are updated by their owner (the field, or the object
// they are children of), never by the scheduler; an object leaves the field
// by reaching the removed state, after which its parent takes it out in its
// next update.
#include <box2d/b2_collision.h>

#include <memory>
#include <vector>

#include "game/KZPBodyOwner.h"
#include "platform/base/Geometry.h"
#include "platform/graphics/Node.h"

class KZComponent;
class KZComponentHealth;
class KZModelObject;
class KZPPhysicsWorld;
class b2Body;

enum KZPObjectState {
    kObjectStateIdle = 0,
    kObjectStateMove = 1,
    kObjectStateShooting = 2,
    kObjectStateJump = 3,
    kObjectStateDying = 4,
    kObjectStateRemoved = 5,
};

enum KZPObjectType {
    kObjectTypeCharacter = 0x1,
    kObjectTypeUnit = 0x2,
    kObjectTypePowerup = 0x4,
    kObjectTypeBackgroundLayer = 0x8,
    kObjectTypeSpawnedUnit = 0x10,
    kObjectTypeEffect = 0x20,  // lights, trails, flags, particles
    kObjectTypeScoreText = 0x40,
    kObjectTypeLogic = 0x80,  // logic, paths, gatekeepers, screen jumps
    kObjectTypeTeleport = 0x100,
    kObjectTypeCarriedByPath = 0x200,
    kObjectTypeGroup = 0x400,
    kObjectTypeMirror = 0x800,
};

// The physics world works in metres, 20 points each; body angles are
// counter-clockwise radians, node rotations clockwise degrees.
constexpr float kMetresPerPoint = 0.05f;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kDegreesPerRadian = 57.29578f;

class KZPObject : public engine::Node, public KZPBodyOwner {
public:
    ~KZPObject() override;

    // Pending state, components, children (taking out those removed), then
    // visibility from the on-screen test.
    void update(float dt) override;

    virtual void notifyTransformChanged();
    virtual void reset() {}
    // Stores the state and tells every component.
    virtual void setState(int value);
    // 100 x 100 points around the position in game-layer coordinates.
    virtual engine::Rect getBoundingRect() const;
    virtual void wakeUp() {}
    // The box of the body's first fixture in metres; all zero without one.
    virtual b2AABB getBodyAabb() const;
    virtual void setSpawner(bool value) { spawner = value; }
    virtual void setGameLayer(engine::Node* layer) { gameLayer = layer; }
    virtual void setType(int flags) { type = flags; }
    virtual bool isOnScreen();
    virtual KZModelObject* getModel() const { return nullptr; }
    // Whether the object blocks light.
    virtual bool castsShadow() const { return false; }
    virtual void setMotionControl(bool value) { motionControl = value; }

    int getState() const { return state; }
    // Applied through setState by the next update.
    void setPendingState(int value) { pendingState = value; }
    int getPendingState() const { return pendingState; }
    int getType() const { return type; }
    bool hasType(int flags) const { return (type & flags) != 0; }
    bool isSpawner() const { return spawner; }
    bool isAwake() const { return awake; }
    bool hasMotionControl() const { return motionControl; }
    engine::Node* getGameLayer() const { return gameLayer; }
    b2Body* getBody() const { return body; }
    KZPPhysicsWorld* getPhysicsWorld() const { return physics; }
    // How often the body's shape fixture was replaced (a new body counts
    // too): components that swap it tell by this whether their swap still
    // stands, since Box2D reuses fixture addresses.
    int countShapeSwap() { return ++shapeSwaps; }
    int getShapeSwapCount() const { return shapeSwaps; }

    // Owned; the object outlives them.
    void addComponent(std::unique_ptr<KZComponent> component);
    std::vector<KZComponent*> getComponents() const;
    // The first health component, or null.
    KZComponentHealth* getHealthComponent() const;
    // The enabled states of the source's components, index by index, as far
    // as both have components.
    void copyComponentStates(const KZPObject& source);
    // The z-order of the outermost object or animation under the game layer
    // that holds this one (0 when that chain does not end at the game
    // layer).
    int getRootZOrder() const;

    // The position in game-layer coordinates: through world space when the
    // parent is not the game layer.
    engine::Point getPositionInGameLayer() const;

protected:
    KZPObject();

    // The body this object owns, in a world it keeps alive while it has it.
    // Letting it go clears its user data first and waits for the world to
    // be unlocked to destroy it.
    void adoptBody(KZPPhysicsWorld* world, b2Body* newBody);
    void releaseBody();
    // A child that this object advances in its own update, which the object
    // update then leaves alone so that it runs once per step.
    virtual bool advancesItself(const engine::Node* /*child*/) const { return false; }

    int state = kObjectStateIdle;
    int type = 0;
    bool spawner = false;
    bool awake = false;
    b2Body* body = nullptr;
    engine::Node* gameLayer = nullptr;  // an ancestor: it outlives the object on the field
    int pendingState = -1;
    bool motionControl = true;

private:
    KZPPhysicsWorld* physics = nullptr;  // retained while there is a body
    int shapeSwaps = 0;
    std::vector<std::unique_ptr<KZComponent>> components;
};
