/*
 * Shows a jump by moving the owner's current state animation, while the owner's own position stays
 * on the ground with the shadow. The control handlers only note a request; update picks it up,
 * starts the jump, moves the animation and calls land once the time is over or the height is back
 * at 0. During the jump the owner's motion control is off and its body may carry another collision
 * shape, both of which land puts back. A death in mid-air goes through ownerStateChanged instead,
 * which turns the height reached into the owner's own position.
 */
#include "game/KZComponentIsoJump.h"

#include <box2d/b2_body.h>

#include <algorithm>
#include <cmath>

#include "game/KZPAnimationObject.h"
#include "game/KZPObjectAsset.h"
#include "game/KZPObjectAssetCharacter.h"
#include "game/KZPPhysicsWorld.h"
#include "model/classes/KZModelComponentsInput.h"
#include "model/classes/KZModelObjectAsset.h"
#include "model/media/KZModelAnimation.h"
#include "model/media/KZModelPolygon.h"
#include "model/media/KZModelSound.h"

namespace {

// The jump animation draws above the owner's other children, the shadow
// among them.
constexpr int kJumpAnimationDepth = 500;

bool hasPoints(const KZModelPolygon* shape) { return shape && !shape->isEmpty(); }

// A node that is already the owner's child has to be reordered through the owner; any other just
// gets its depth set.
void setDepth(engine::Node* owner, engine::Node* node, int depth) {
    if (node->getParent() == owner)
        owner->reorderChild(node, depth);
    else
        node->setZOrder(depth);
}

}  // namespace

KZComponentIsoJump::KZComponentIsoJump() = default;

KZComponentIsoJump::~KZComponentIsoJump() {
    engine::safeRelease(shadow);
    engine::safeRelease(animation);
    engine::safeRelease(model);
}

void KZComponentIsoJump::initWithModel(KZModelComponent* component) {
    auto* jump = dynamic_cast<KZModelComponentIsoJump*>(component);
    if (!jump) return;
    // Retained before the old model is released, so that passing the same model again cannot free
    // it.
    engine::safeRetain(jump);
    engine::safeRelease(model);
    model = jump;
    source = KZPEventSource::parse(model->getEvent());
    subscriptions.subscribeControl(
        source, [this](engine::Ref* sender) { onControlPressed(sender); },
        [this](engine::Ref* sender) { onControlReleased(sender); });
}

KZPObjectAsset* KZComponentIsoJump::assetOwner() const { return dynamic_cast<KZPObjectAsset*>(getOwner()); }

void KZComponentIsoJump::setOwner(KZPObject* object) {
    KZComponent::setOwner(object);
    if (!model || !object) return;
    if (KZModelAnimation* ground = model->getGround()) {
        engine::safeRelease(shadow);
        shadow = KZPMakeComponentAnimation(ground, object);
        object->addChild(shadow, object->getZOrder());
    }
    // Not added to the owner here: startJump does that by way of addStateAnimation.
    if (KZModelAnimation* jump = model->getAnimation()) {
        engine::safeRelease(animation);
        animation = KZPMakeComponentAnimation(jump, object);
        animation->setZOrder(object->getZOrder() + kJumpAnimationDepth);
        // The jump drives its frame.
        if (model->isSynchronizeAnimation()) animation->stopAnimation();
    }
}

void KZComponentIsoJump::onControlPressed(engine::Ref* sender) {
    if (!model || !KZPControlMatches(sender, source.name)) return;
    held = true;
    // Only a flag, so several presses before the next update make one jump.
    if (!model->isActivateOnRelease()) jumpRequested = true;
}

void KZComponentIsoJump::onControlReleased(engine::Ref* sender) {
    if (!model || !KZPControlMatches(sender, source.name)) return;
    held = false;
    if (model->isActivateOnRelease()) jumpRequested = true;
}

void KZComponentIsoJump::startJump() {
    KZPObjectAsset* owner = assetOwner();
    if (!animation || !owner) return;
    if (owner->getState() == kObjectStateDying || owner->getState() == kObjectStateRemoved) return;
    // With a count of 2, jumpsDone of 0 and 1 pass and a third jump is refused until land sets it
    // back to 0.
    if (!(static_cast<float>(jumpsDone) < model->getJumpCount())) return;

    // jumping still tells of the time before this call, so it has to be read before it is set
    // below.
    if (KZModelSound* sound = jumping ? model->getDoubleJumpSound() : model->getJumpSound()) sound->playEffect(false);
    // Replaces the velocity left over, so a second jump in the air starts at full speed. riseTime
    // starts again too, but jumpTime runs on: all jumps up to the landing share one duration.
    jumpVelocity = model->getJumpVelocity();
    ++jumpsDone;
    jumping = true;
    rising = true;
    riseTime = 0;

    animation->restartAnimation();
    owner->addStateAnimation(kObjectStateShooting, animation);
    // Taken as a state animation it stands at depth 0 among the owner's
    // children, below the shadow.
    setDepth(owner, animation, owner->getZOrder() + kJumpAnimationDepth);
    // Restarting ran its flipbooks again.
    if (model->isSynchronizeAnimation()) animation->stopAnimation();
    if (shadow) {
        setDepth(owner, shadow, owner->getZOrder());
        shadow->restartAnimation();
        shadow->setVisible(true);
    }
    owner->setMotionControl(false);

    // A later jump in the air swaps again; a shape that makes no fixture
    // leaves the body as it is.
    if (hasPoints(model->getCollisionShape())) KZPSwapShapeFixture(owner, model->getCollisionShape(), swap);
}

void KZComponentIsoJump::update(float dt) {
    // Comes before the model check, so that waiting body changes run even without a model.
    bodyChanges.runPending();
    if (!model) return;
    if (jumpRequested) {
        jumpRequested = false;
        startJump();
    }
    // Follows jumping in both directions; the owner's move components look at it.
    setEnabled(jumping);
    if (!jumping) {
        if (animation) animation->setVisible(false);
        // The jump started here begins to move on the next update, since this one returns.
        if (model->isContinuousJump() && held) startJump();
        return;
    }

    KZPObjectAsset* owner = assetOwner();
    KZPAnimationObject* current = owner ? owner->getCurrentStateAnimation() : nullptr;
    // With no animation to move, the jump could not come down by height, so it ends at once.
    if (!current) {
        land();
        return;
    }
    jumpTime += dt;
    riseTime += dt;
    // The speed scales time for both movement and gravity. At speed 2 and a step of 0.02, k is
    // 0.04: an upward velocity of 100 moves the animation by 4, and a gravity of 50 takes 2 off
    // the velocity.
    const float k = model->getJumpSpeed() * dt;
    const engine::Point step = jumpVelocity * k;
    current->setPosition(current->getPosition() + step);
    for (KZPAnimationObject* attached : owner->getAttachedAnimations())
        attached->setPosition(attached->getPosition() + step);

    if (jumpTime > model->getJumpDuration() || current->getPositionY() <= 0) {
        // land resets only the jump's own animation; the current one may be another, and the
        // attached ones moved along as well.
        current->setPosition(0, 0);
        for (KZPAnimationObject* attached : owner->getAttachedAnimations()) attached->setPosition(0, 0);
        land();
        return;
    }
    // The velocity stays constant while rising. The flag is cleared after this line, so gravity
    // first acts on the step after the timeout has passed.
    if (!rising) jumpVelocity = jumpVelocity - model->getJumpGravity() * k;
    if (riseTime > model->getJumpTimeout()) rising = false;

    // Frame 0 as the rise starts, half-way at the top, the last one once it
    // falls at the speed it rose with.
    const float v = model->getJumpVelocity().y;
    if (current == animation && model->isSynchronizeAnimation() && v != 0) {
        const float limit = std::fabs(v);
        // Keeps the frame from running past the end when the fall gets faster than the rise was.
        const float c = std::clamp(jumpVelocity.y, -limit, limit);
        const int frames = animation->getTotalFrames();
        // With v at 100 and 10 frames, c of 100 gives frame 0, 50 gives 2.5, cut to 2, and 0 gives
        // 5.
        animation->setFrame(static_cast<int>((1 - (v + c) / (2 * v)) * static_cast<float>(frames)));
    }
}

// Called from update once the model is known to be there, so the model is used unchecked.
void KZComponentIsoJump::land() {
    jumpsDone = 0;
    jumpTime = 0;
    jumping = false;
    rising = false;
    KZPObjectAsset* owner = assetOwner();
    if (animation) {
        animation->setFrame(0);
        animation->setPosition(0, 0);
        if (owner) owner->removeStateAnimation(kObjectStateShooting, animation);
        animation->setVisible(false);
    }
    if (!owner) return;
    owner->setMotionControl(true);
    if (auto* character = dynamic_cast<KZPObjectAssetCharacter*>(owner)) {
        // False first, so that the true after it is a change even for a character already marked
        // as grounded.
        character->setGrounded(false);
        character->setGrounded(true);
    } else {
        owner->setState(kObjectStateIdle);
    }
    if (shadow) shadow->setVisible(false);
    // Either sound may still be playing, depending on how many jumps were made.
    if (KZModelSound* sound = model->getDoubleJumpSound()) sound->stop();
    if (KZModelSound* sound = model->getJumpSound()) sound->stop();

    // Nothing to put back once another swap took the body's shape over.
    if (hasPoints(model->getCollisionShape())) KZPRestoreShapeFixture(owner, swap);
}

void KZComponentIsoJump::ownerStateChanged(int state) {
    if ((state != kObjectStateDying && state != kObjectStateRemoved) || !jumping) return;
    jumping = false;
    KZPObjectAsset* owner = assetOwner();
    // Read before the animation's position is set back to 0 below.
    const float height = animation ? animation->getPositionY() : 0;
    if (owner) {
        // Body and node are raised by the same height, in metres and in points, so that they stay
        // together.
        if (owner->getBody()) liftBody(height * kMetresPerPoint);
        owner->setPositionY(owner->getPositionY() + height);
    }
    if (animation) {
        if (owner) owner->removeStateAnimation(kObjectStateShooting, animation);
        animation->setPosition(0, 0);
        animation->setVisible(false);
    }
    if (shadow) shadow->setVisible(false);
}

void KZComponentIsoJump::liftBody(float metres) {
    KZPObject* owner = getOwner();
    // Body and world are looked up when the change runs, which may be as late as update's
    // runPending, and the body may be gone by then.
    bodyChanges.run(owner, [owner, metres] {
        b2Body* body = owner->getBody();
        KZPPhysicsWorld* world = owner->getPhysicsWorld();
        if (body && world) world->setTransform(body, body->GetPosition() + b2Vec2(0, metres), body->GetAngle());
    });
}
