/*
 * Runs the slide on two separate flags: held says the control is down, and enabled says a slide is
 * running. startSlide takes motion control and swaps the body's shape, and endSlide gives both
 * back. When a press finds the owner without motion control, only held is set, and update calls
 * startSlide again once control has returned.
 */
#include "game/KZComponentSlide.h"

#include "game/KZPAnimationObject.h"
#include "game/KZPObjectAsset.h"
#include "model/classes/KZModelComponentsInput.h"
#include "model/media/KZModelSound.h"
#include "ui/KZPInputActions.h"

KZComponentSlide::KZComponentSlide() = default;

KZComponentSlide::~KZComponentSlide() {
    engine::safeRelease(animation);
    engine::safeRelease(model);
}

void KZComponentSlide::initWithModel(KZModelComponent* component) {
    engine::assignRetained(model, dynamic_cast<KZModelComponentSlide*>(component));
    if (!model || model->getEvent() != "kEventButton") return;
    subscriptions.subscribe(kInputActionButtonPress, [this](engine::Ref*) { startSlide(); });
    subscriptions.subscribe(kInputActionButtonRelease, [this](engine::Ref*) { endSlide(); });
}

void KZComponentSlide::setOwner(KZPObject* object) {
    KZComponent::setOwner(object);
    KZModelAnimation* linked = model ? model->getAnimation() : nullptr;
    if (!object || !linked || animation) return;
    animation = KZPMakeComponentAnimation(linked, object);
    object->addChild(animation);
}

void KZComponentSlide::startSlide() {
    auto* owner = dynamic_cast<KZPObjectAsset*>(getOwner());
    if (!owner || owner->getState() == kObjectStateDying || owner->getState() == kObjectStateRemoved) return;
    held = true;
    // Whatever carries the owner has it until it lets go.
    if (!owner->hasMotionControl()) return;
    KZComponent::setEnabled(true);
    // Taking control also makes a further press during the slide end at the check above, so the
    // swap is not made twice.
    owner->setMotionControl(false);
    owner->setVisible(true);
    if (owner->getBody()) {
        // Without an outline the body keeps none until the slide ends.
        KZModelPolygon* shape = model ? model->getCollisionShape() : nullptr;
        // The last argument removes the old fixture even when the outline makes none.
        KZPSwapShapeFixture(owner, shape, swap, true);
        if (!shape) return;
    }
    if (KZModelSound* sound = model ? model->getSlideSound() : nullptr) sound->playEffect(false);
}

void KZComponentSlide::endSlide() {
    // Cleared before the check below, so a release also cancels a press still waiting for the
    // owner.
    held = false;
    auto* owner = dynamic_cast<KZPObjectAsset*>(getOwner());
    if (!isEnabled() || !owner) return;
    KZComponent::setEnabled(false);
    owner->setMotionControl(true);
    // Its own next update shows it again when it is on screen.
    owner->setVisible(false);
    if (owner->getBody()) KZPRestoreShapeFixture(owner, swap);
    if (KZModelSound* sound = model ? model->getSlideSound() : nullptr) sound->stop();
}

void KZComponentSlide::update(float /*dt*/) {
    if (animation) animation->setVisible(isEnabled());
    KZPObject* owner = getOwner();
    if (!isEnabled() && held && owner && owner->hasMotionControl()) startSlide();
}

// The slide ends without endSlide: the swapped shape and motion control stay as they are, and a
// later release finds the component disabled and returns.
void KZComponentSlide::ownerStateChanged(int state) {
    if (state != kObjectStateDying && state != kObjectStateRemoved) return;
    if (isEnabled()) {
        held = false;
        KZComponent::setEnabled(false);
        if (animation) animation->setVisible(false);
    }
    if (KZModelSound* sound = model ? model->getSlideSound() : nullptr) sound->stop();
}
