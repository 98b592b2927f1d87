#pragma once
// The object the player steers. Input (keys, game pad, on-screen controls)
// arrives through the input controller as operations on the character,
// which turns them into velocities on its body once per fixed step from
// the world settings in force: running, jumping, leaning, or, in
// fixed-position play, a target point its body is pulled to by a mouse
// joint. It finds the ground by two ray casts, shows one of five
// animations by its state, plays its sounds, dies with a defeated
// animation, a flash, a shake and an optional fall, and carries a hidden
// gun that fires bullets while it shoots.
#include <box2d/b2_collision.h>

#include <cstdint>

#include "game/KZPObjectAsset.h"

class KZModel;
class KZModelAssetObstacle;
class KZModelComponentDamage;
class KZModelObjectAssetCharacter;
class KZModelObjectAssetUnit;
class b2Body;
class b2MouseJoint;

class KZPObjectAssetCharacter : public KZPObjectAsset {
public:
    // Bits of the input flags.
    enum InputFlag : std::uint32_t {
        kJumpHeld = 0x1,
        kMoving = 0x2,
        kRotateLeft = 0x4,
        kRotateRight = 0x8,
        kGrounded = 0x10,
        kShooting = 0x20,
        kBouncePending = 0x40,
    };

    // Applies the character's gameplay settings to the world settings and
    // builds its idle, shooting, jump and move animations.
    explicit KZPObjectAssetCharacter(KZModelObjectAssetCharacter* model);
    ~KZPObjectAssetCharacter() override;
    // The factory's entry for a placed character: built from the selected
    // character's model of its own (KZPObjectFactory::characterModelFor),
    // with its one reference; null when that gives no model.
    static KZPObject* createForPlacement(KZModel* placed);

    // Once per fixed step: follows the body, then jump, bounce, ground test,
    // lean, run or target point, the dying fall.
    void update(float dt) override;
    void setVisible(bool visible) override;
    // Dying is refused while invincible; once dying only removal follows.
    void setState(int value) override;
    // With a mouse joint the box stands where the joint pulls the body.
    b2AABB getBodyAabb() const override;
    bool castsShadow() const override;
    void setMotionControl(bool value) override;
    // A dynamic body that collides with the field but not with other
    // characters; the mouse joint in fixed-position play; the gun.
    void createBody(KZPPhysicsWorld* world, bool onlyWhenNeeded) override;
    void beginContact(KZPObjectAsset* other, b2Contact* contact, bool known) override;
    void preSolve(KZPObjectAsset* other, b2Contact* contact, const b2Manifold* oldManifold) override;
    // The held direction: moving and state 1, or still and state 0.
    void setMoveDirection(float x, float y) override;
    bool isInvincible() const override { return invincible; }

    // Input operations.
    void jump();
    void releaseJump();
    void startRotateLeft();
    void stopRotateLeft();
    void startRotateRight();
    void stopRotateRight();
    void setShooting(bool value);
    // Game-pad axes set the direction directly.
    void setAxisX(float value);
    void setAxisY(float value);
    // The on-screen joystick: scaled by the move speed, added to the
    // direction, or moving the target point in fixed-position play.
    void move(float x, float y);
    void setVelocity(float x, float y);
    void setInvincible(bool value) { invincible = value; }
    // Points, game-layer coordinates.
    void setTargetPosition(const engine::Point& value) { targetPosition = value; }
    engine::Point getTargetPosition() const { return targetPosition; }
    // Places the body at (x, y) in points, angle kept, and moves every body
    // joined to it by as much.
    void moveBodyTo(float x, float y);
    bool isFixedPosition() const;
    // Landing resets the jump counter, plays the ground sound and may
    // bounce.
    void setGrounded(bool value);
    void deathAnimationDidEnd();

    std::uint32_t getInputFlags() const { return inputFlags; }
    bool hasInputFlag(InputFlag flag) const { return (inputFlags & flag) != 0; }
    bool isGrounded() const { return hasInputFlag(kGrounded); }
    bool isShooting() const { return hasInputFlag(kShooting); }
    int getJumpCount() const { return jumpCount; }
    float getJumpTimer() const { return jumpTimer; }
    engine::Point getMoveDirection() const { return moveDirection; }
    // Metres per second added in the last step.
    engine::Point getExtraVelocity() const { return extraVelocity; }
    bool isFallPending() const { return fallPending; }
    KZModelObjectAssetCharacter* getCharacterModel() const { return characterModel; }
    KZPAnimationObject* getIdleAnimation() const { return idleAnimation; }
    KZPAnimationObject* getShootingAnimation() const { return shootingAnimation; }
    KZPAnimationObject* getJumpAnimation() const { return jumpAnimation; }
    KZPAnimationObject* getMoveAnimation() const { return moveAnimation; }
    KZPAnimationObject* getDefeatedAnimation() const { return defeatedAnimation; }
    b2MouseJoint* getTargetJoint() const { return targetJoint; }
    // The hidden spawner that fires the bullets; null without a bullet
    // animation.
    KZPObjectAsset* getGun() const { return gun; }
    int getShootSoundId() const { return shootSoundId; }
    int getJumpSoundId() const { return jumpSoundId; }
    int getDefeatedSoundId() const { return defeatedSoundId; }

private:
    void setFlag(InputFlag flag, bool on);
    // Two rays down the bottom of the body's box, one corner to the other,
    // find what it stands on.
    void testGround();
    // The hidden spawner that fires the bullet animation, from models made
    // here; only with a bullet animation that has frames.
    void makeGun(KZPPhysicsWorld* world);
    // Still, the defeated animation (or removal without one), the fall and
    // the defeated sound.
    void startDying();

    KZModelObjectAssetCharacter* characterModel;  // held by the base
    KZPAnimationObject* idleAnimation = nullptr;      // retained
    KZPAnimationObject* shootingAnimation = nullptr;  // retained
    KZPAnimationObject* jumpAnimation = nullptr;      // retained
    KZPAnimationObject* moveAnimation = nullptr;      // retained
    KZPAnimationObject* defeatedAnimation = nullptr;  // retained while a child
    int jumpSoundId = -1;
    int defeatedSoundId = -1;
    int shootSoundId = -1;
    engine::Point targetPosition;
    b2MouseJoint* targetJoint = nullptr;
    b2Body* targetAnchorBody = nullptr;
    engine::Point moveDirection;
    engine::Point extraVelocity;
    std::uint32_t inputFlags = 0;
    float jumpTimer = 0;
    int jumpCount = 0;
    engine::Point lastBounceForce;
    float tiltAngle = 0;
    bool fallPending = false;
    bool invincible = false;
    KZPObjectAsset* gun = nullptr;  // a child node
};
