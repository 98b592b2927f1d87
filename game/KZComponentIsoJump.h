#pragma once
// A jump seen from above: the body stays on the ground while the owner's
// visible animations rise along the screen and fall back under their own
// gravity, a shadow animation stays at the body, and the body may take a
// smaller collision shape while in the air. A control named by the Event key
// starts a jump; further jumps up to "Jump Count" may start before landing.
// The owner's move components wait with their starts while a jump runs.
//
// Velocities and gravity are points per second, times "Jump Speed"; they move
// nodes, never the body.
#include "game/KZComponent.h"
#include "game/KZComponentSupport.h"
#include "platform/base/Geometry.h"

class KZModelComponentIsoJump;
class KZPAnimationObject;
class KZPObjectAsset;

class KZComponentIsoJump : public KZComponent {
public:
    KZComponentIsoJump();
    ~KZComponentIsoJump() override;

    void initWithModel(KZModelComponent* model) override;
    // Makes the shadow (a hidden child of the owner) and the jump animation
    // (hidden, shown as the owner's state-2 animation while airborne).
    void setOwner(KZPObject* object) override;
    void update(float dt) override;
    // Dying or removed mid-jump: the body and node rise to where the object
    // was seen, and the jump ends without a landing.
    void ownerStateChanged(int state) override;
    bool isIsoJump() const override { return true; }

    // The bound control: a press marks it held and asks for a jump unless
    // the jump comes on release.
    void onControlPressed(engine::Ref* sender);
    void onControlReleased(engine::Ref* sender);

    bool isJumping() const { return jumping; }
    bool isHeld() const { return held; }
    int getJumpsDone() const { return jumpsDone; }
    // Points per second before the "Jump Speed" factor.
    engine::Point getJumpVelocity() const { return jumpVelocity; }
    KZPAnimationObject* getJumpAnimation() const { return animation; }
    KZPAnimationObject* getShadow() const { return shadow; }
    bool hasShapeSwap() const { return swap.isActive(); }

private:
    void startJump();
    void land();
    KZPObjectAsset* assetOwner() const;
    // Up by the height, angle kept; while the world steps, at the next
    // update.
    void liftBody(float metres);

    KZPAnimationObject* shadow = nullptr;     // retained, a child of the owner
    KZPAnimationObject* animation = nullptr;  // retained
    bool jumping = false;
    bool held = false;
    bool rising = false;
    float jumpTime = 0;
    float riseTime = 0;
    bool jumpRequested = false;
    int jumpsDone = 0;
    engine::Point jumpVelocity;
    KZModelComponentIsoJump* model = nullptr;  // a component model of the owner's asset, which outlives it
    KZPShapeSwap swap;  // the body's fixture from the model's own outline, in the air
    KZPEventSource source;
    KZPOwnerChanges bodyChanges;
    KZPComponentSubscriptions subscriptions;
};
