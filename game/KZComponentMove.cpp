/*
 * Turns input, contacts and the start event into flags, and lets update act on them in a fixed
 * order: queued shape changes, an exclusive start that stops the owner's other move components,
 * then start, stop, velocity and timeout. Starts and stops go through setActive; activate computes
 * the velocity once, and update writes it to the body on each active step. The owner's death is
 * the exception and ends the activity directly in ownerStateChanged. Shape swaps pass through a
 * queue, because the world may be locked when they are asked for.
 */
#include "game/KZComponentMove.h"

#include <box2d/b2_body.h>

#include "game/KZPAnimationObject.h"
#include "game/KZPObjectAsset.h"
#include "model/classes/KZModelComponentsInput.h"
#include "model/classes/KZModelObjectAsset.h"
#include "model/media/KZModelAnimation.h"
#include "model/media/KZModelSound.h"
#include "platform/base/Numbers.h"
#include "ui/KZPSwitchStates.h"

KZComponentMove::~KZComponentMove() {
    // The owner is going (its parts are gone already): only what is this
    // component's own is let go here.
    engine::safeRelease(animation);
    engine::safeRelease(model);
}

void KZComponentMove::initWithModel(KZModelComponent* component) {
    auto* moveModel = dynamic_cast<KZModelComponentMove*>(component);
    engine::assignRetained(model, moveModel);
    if (!model) return;
    source = KZPEventSource::parse(model->getEvent());
    subscriptions.subscribeControl(
        source, [this](engine::Ref* sender) { onControlPressed(sender); },
        [this](engine::Ref* sender) { onControlReleased(sender); });
    const std::string mathematical = model->getMathematicalOperation();
    if (mathematical == "kAdd")
        operation = kAdd;
    else if (mathematical == "kMultiply")
        operation = kMultiply;
}

void KZComponentMove::setOwner(KZPObject* object) {
    KZComponent::setOwner(object);
    asset = dynamic_cast<KZPObjectAsset*>(object);
    if (!model || !object) return;
    KZModelAnimation* animationModel = model->getAnimation();
    if (animationModel && animationModel->getFrameCount() > 0 && !animation) {
        animation = KZPMakeComponentAnimation(animationModel, object);
    }
    const std::string& event = source.kind;
    if (event == "kEventCollision" && asset)
        // The owner's listeners go with it, and the component goes with the
        // owner: the registration is never left behind.
        asset->addEventListener(kObjectEventCollision,
                                [this](KZPObjectAsset* a, KZPObjectAsset* b) { onCollision(a, b); });
    if (event == "kEventStart") {
        // A component begun by the start event leaves the owner's motion control alone, both in
        // activate and in deactivate.
        keepMotionControl = true;
        startRequested = true;
    }
}

// Requests

bool KZComponentMove::matches(engine::Ref* sender) const { return KZPControlMatches(sender, source.name); }

void KZComponentMove::onControlPressed(engine::Ref* sender) {
    if (!model || !matches(sender) || model->isActivateOnRelease()) return;
    startRequested = true;
    exclusiveStart = true;
}

void KZComponentMove::onControlReleased(engine::Ref* sender) {
    if (!model || !matches(sender)) return;
    // A start on release is not exclusive: the owner's other move components keep running.
    if (model->isActivateOnRelease())
        startRequested = true;
    else
        stopRequested = true;
}

void KZComponentMove::onCollision(KZPObjectAsset* a, KZPObjectAsset* b) {
    if (!model || !a || !b) return;
    KZPObjectAsset* unit = nullptr;
    if (a->hasType(kObjectTypeCharacter) && b->hasType(kObjectTypeUnit))
        unit = b;
    else if (b->hasType(kObjectTypeCharacter) && a->hasType(kObjectTypeUnit))
        unit = a;
    // Contacts are ignored while the component is active, so a lasting touch does not restart it
    // as a press would.
    if (!unit || enabled) return;
    KZModelObjectAsset* placed = unit->getAssetModel();
    const KZModelAsset* unitAsset = placed ? placed->getAsset() : nullptr;
    // "-1" (labelled "All") names no asset; "None" reads as 0.
    if (!unitAsset || engine::parseInt64(model->getAffectedAsset()) != static_cast<int64_t>(unitAsset->getId()))
        return;
    startRequested = true;
    exclusiveStart = true;
}

// The step

void KZComponentMove::update(float dt) {
    changes.runPending();
    if (!model) return;
    if (exclusiveStart) {
        // Cleared before the loop, since the other components' updates may come back to this one;
        // left set, two exclusive starts would call each other without end.
        exclusiveStart = false;
        if (owner)
            for (KZComponent* component : owner->getComponents()) {
                auto* other = dynamic_cast<KZComponentMove*>(component);
                if (!other) continue;
                if (other != this) other->update(dt);
                // This component is stopped too: setActive ignores a start when already enabled,
                // so only from the stopped state does a repeated press restart the animation, the
                // timeout and the velocity.
                other->setEnabled(false);
            }
    }
    // While a jump runs, the return below leaves the request set and also holds back the stop, the
    // velocity and the timeout.
    if (startRequested) {
        if (owner)
            for (KZComponent* component : owner->getComponents())
                if (component->isIsoJump() && component->isEnabled()) return;  // starts once it has landed
        startRequested = false;
        setEnabled(true);
    }
    if (stopRequested) {
        stopRequested = false;
        setEnabled(false);
    }
    if (!enabled) return;

    if (b2Body* body = owner ? owner->getBody() : nullptr) {
        if (body->GetType() != b2_staticBody) {
            const b2Vec2 current = body->GetLinearVelocity();
            body->SetLinearVelocity(b2Vec2(model->hasLinearVelocityX() ? velocity.x : current.x,
                                           model->hasLinearVelocityY() ? velocity.y : current.y));
            if (model->hasAngularVelocity()) body->SetAngularVelocity(angularVelocity);
        }
    }
    // A timeout of 0 means no limit. With a timeout of 1 and a dt of 0.25, the fourth active step
    // reaches 0 and asks for the stop, which the fifth carries out before it writes a velocity.
    if (timeLeft != 0) {
        timeLeft -= dt;
        if (timeLeft <= 0) stopRequested = true;
    }
}

// Clears enabled directly, because setActive refuses changes while the owner is dying.
void KZComponentMove::ownerStateChanged(int state) {
    if (state != kObjectStateDying) return;
    // The swapped fixture stays: the dying body keeps the shape it has.
    enabled = false;
    hideAnimation();
    if (owner) owner->setMotionControl(true);
}

// Activity

void KZComponentMove::setActive(bool active, bool keepVelocity) {
    if ((owner && owner->getState() == kObjectStateDying) || enabled == active) return;
    enabled = active;
    if (!model) return;
    if (active)
        activate(keepVelocity);
    else
        deactivate();
}

bool KZComponentMove::hasAnimation() const { return animation && animation->getChildCount() > 0; }

void KZComponentMove::hideAnimation() {
    if (!hasAnimation()) return;
    if (asset) asset->removeStateAnimation(kObjectStateDying, animation);
    animation->setVisible(false);
}

void KZComponentMove::activate(bool keepVelocity) {
    if (model->isForcedSwitchButton()) toggleAllSwitchStates();
    if (KZModelSound* sound = model->getSound()) sound->playEffect(false);
    if (hasAnimation() && asset) {
        animation->restartAnimation();
        asset->addStateAnimation(kObjectStateDying, animation);
    }
    if (!keepMotionControl && owner) owner->setMotionControl(false);
    // Set before the shape check below can return early, so the timeout runs either way.
    timeLeft = model->getTimeout();

    if (asset && asset->getCollisionMode() == 1) {
        // With an animation the component brings its own outline; without one the owner's outline
        // is built anew.
        KZModelObjectAsset* ownerModel = asset->getAssetModel();
        KZModelPolygon* shape =
            hasAnimation() ? model->getCollisionShape() : (ownerModel ? ownerModel->getCollisionShape() : nullptr);
        // Without a shape of its own the component keeps the velocity it had.
        if (!KZPShapeMakesFixture(asset, shape)) return;
        // If the world is locked, the swap waits in the queue with a bare pointer to the shape,
        // which must live until then.
        changes.run(asset, [this, shape] { KZPSwapShapeFixture(asset, shape, swap); });
    }
    computeVelocity(keepVelocity);
}

void KZComponentMove::deactivate() {
    hideAnimation();
    if (!keepMotionControl && owner) owner->setMotionControl(true);
    // Uses the same queue as the swap, so a stop asked for while the swap still waits runs after
    // it and undoes it.
    if (asset) changes.run(asset, [this] { KZPRestoreShapeFixture(asset, swap); });
}

// Works on the body's velocity at the moment of the start, so a multiplier acts once per start,
// not on each step. With a body moving at x = 2 and a model value of 3, replace gives 3, add 5 and
// multiply 6. Without a body, add counts from 0 and multiply leaves the stored velocity as it is.
// keepBodyVelocity skips the model's values altogether.
void KZComponentMove::computeVelocity(bool keepBodyVelocity) {
    const bool has[3] = {model->hasLinearVelocityX(), model->hasLinearVelocityY(), model->hasAngularVelocity()};
    const engine::Point linear = model->getLinearVelocity();
    const float given[3] = {linear.x, linear.y, model->getAngularVelocity()};
    float* parts[3] = {&velocity.x, &velocity.y, &angularVelocity};

    b2Body* body = owner ? owner->getBody() : nullptr;
    if (body) {
        velocity = engine::Point(body->GetLinearVelocity().x, body->GetLinearVelocity().y);
        angularVelocity = body->GetAngularVelocity();
        if (keepBodyVelocity) return;
    } else if (keepBodyVelocity) {
        velocity = engine::Point();
        angularVelocity = 0;
        return;
    } else if (operation == kMultiply) {
        return;
    }
    // Metres and radians per second as the model gives them.
    for (int i = 0; i < 3; ++i) {
        if (!has[i]) continue;  // marked empty: the body's own
        switch (operation) {
            case kAdd: *parts[i] = (body ? *parts[i] : 0) + given[i]; break;
            case kMultiply: *parts[i] *= given[i]; break;
            default: *parts[i] = given[i]; break;
        }
    }
}

void KZComponentMove::toggleAllSwitchStates() {
    for (auto& entry : switchStateMap) entry.second = !entry.second;
}
