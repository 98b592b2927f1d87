#pragma once
// While active, a move component forces its owner's body to a velocity made
// from its model (replacing, adding to or multiplying the body's own), may
// give the body a shape of its own and show an animation as the owner's
// dying-state animation. A control of the model's Event key (button, switch
// or swipe), a character touching a unit of the "Affected asset", the start
// of the field or a timeout start and stop it.
//
// Input and contacts only set requests; every change of activity happens in
// the owner's fixed step (update), start before stop, so a press and a
// release in one frame start and then stop it.
#include <string>

#include "game/KZComponent.h"
#include "game/KZComponentSupport.h"
#include "platform/base/Geometry.h"

class KZModelComponentMove;
class KZPAnimationObject;
class KZPObjectAsset;

namespace engine {
class Ref;
}

class KZComponentMove : public KZComponent {
public:
    KZComponentMove() = default;
    ~KZComponentMove() override;

    void initWithModel(KZModelComponent* model) override;
    void setOwner(KZPObject* object) override;
    void update(float dt) override;
    void ownerStateChanged(int state) override;
    void setEnabled(bool value) override { setActive(value, false); }

    // Starts or stops at once (nothing while the owner dies or when already
    // so). keepVelocity starts it at the body's own velocity, as a copy of
    // another object's state does.
    void setActive(bool active, bool keepVelocity);

    void onControlPressed(engine::Ref* sender);
    void onControlReleased(engine::Ref* sender);
    // A character and a unit in contact: a unit of the model's asset starts
    // the component.
    void onCollision(KZPObjectAsset* a, KZPObjectAsset* b);

    // Turns every stored switch state over; switches without one stay so.
    static void toggleAllSwitchStates();

    engine::Point getVelocity() const { return velocity; }
    float getAngularVelocity() const { return angularVelocity; }
    float getTimeLeft() const { return timeLeft; }
    bool isStartRequested() const { return startRequested; }
    bool isStopRequested() const { return stopRequested; }
    KZPAnimationObject* getAnimation() const { return animation; }

private:
    // Replace, add, multiply.
    enum Operation { kReplace = 0, kAdd = 1, kMultiply = 2 };

    void activate(bool keepVelocity);
    void deactivate();
    void computeVelocity(bool keepBodyVelocity);
    bool hasAnimation() const;
    bool matches(engine::Ref* sender) const;
    void hideAnimation();

    int operation = kReplace;
    KZModelComponentMove* model = nullptr;  // retained
    KZPObjectAsset* asset = nullptr;        // the owner as an asset object, if it is one
    KZPEventSource source;
    KZPComponentSubscriptions subscriptions;
    KZPShapeSwap swap;
    KZPOwnerChanges changes;
    KZPAnimationObject* animation = nullptr;  // retained
    float timeLeft = 0;
    bool startRequested = false;
    bool exclusiveStart = false;
    bool stopRequested = false;
    bool keepMotionControl = false;
    engine::Point velocity;
    float angularVelocity = 0;
};
