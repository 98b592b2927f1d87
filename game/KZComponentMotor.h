#pragma once
// Drives its owner's body at a steady velocity every step, enabled or not.
// A press of any control, or a collision with a unit of the affected asset,
// multiplies that velocity again: the multipliers compound.
#include "game/KZComponent.h"
#include "game/KZComponentSupport.h"
#include "platform/base/Geometry.h"

class KZModelComponentMotor;
class KZPObjectAsset;

class KZComponentMotor : public KZComponent {
public:
    KZComponentMotor();
    ~KZComponentMotor() override;

    // The model's velocities; a button motor listens to every press.
    void initWithModel(KZModelComponent* model) override;
    // A collision motor listens to the owner's collisions.
    void setOwner(KZPObject* object) override;
    // An axis of 0 keeps the body's own velocity on it; the angular velocity
    // is forced, 0 included. Static bodies are left alone.
    void update(float dt) override;

    void applyMultipliers();
    engine::Point getVelocity() const { return velocity; }
    float getAngularVelocity() const { return angularVelocity; }

private:
    // A unit of the affected asset multiplies once per contact: reports of
    // it on consecutive steps (as the character's ground test makes while
    // standing) are the same contact.
    void onCollision(KZPObjectAsset* other);

    KZModelComponentMotor* model = nullptr;  // retained
    engine::Point velocity;
    float angularVelocity = 0;
    KZPComponentSubscriptions subscriptions;
    int step = 0;
    int lastMatchStep = -2;  // no matching contact yet
};
