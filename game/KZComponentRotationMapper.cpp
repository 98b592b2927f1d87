/*
 * Picks an animation frame from the body's angle on each update while enabled. setOwner creates
 * the animation once and registers it with the owner through setEnabled, and update then only sets
 * its frame. Disabling takes the animation off the owner again and hides it.
 */
#include "game/KZComponentRotationMapper.h"

#include <box2d/b2_body.h>

#include <cmath>

#include "game/KZComponentSupport.h"
#include "game/KZPAnimationObject.h"
#include "game/KZPObjectAsset.h"
#include "model/classes/KZModelComponents.h"

// With 8 frames, 100 degrees is 2.2 slices and gives frame 2, 460 degrees is 10.2 slices and wraps
// to 2, and -100 degrees gives 8 - 2 = 6. Results run from 0 to frames inclusive, as -10 degrees
// gives 8.
int KZComponentRotationMapper::frameForAngle(double degrees, int frames) {
    if (frames <= 0) return 0;
    const auto slices = static_cast<long long>(std::fabs(degrees) / 360.0 * frames);
    const int rest = static_cast<int>(slices % frames);
    return degrees >= 0 ? rest : frames - rest;
}

KZComponentRotationMapper::KZComponentRotationMapper() { KZComponent::setEnabled(true); }

KZComponentRotationMapper::~KZComponentRotationMapper() {
    engine::safeRelease(animation);
    engine::safeRelease(model);
}

void KZComponentRotationMapper::initWithModel(KZModelComponent* component) {
    engine::assignRetained(model, dynamic_cast<KZModelComponentRotationMapper*>(component));
}

void KZComponentRotationMapper::setOwner(KZPObject* object) {
    KZComponent::setOwner(object);
    KZModelAnimation* linked = model ? model->getAnimation() : nullptr;
    if (!object || !linked || animation) return;
    animation = KZPMakeComponentAnimation(linked, object);
    animation->stopAnimation();
    // The constructor enabled the component before there was an animation, so this second call is
    // what registers it.
    setEnabled(true);
}

void KZComponentRotationMapper::setEnabled(bool value) {
    KZComponent::setEnabled(value);
    auto* asset = dynamic_cast<KZPObjectAsset*>(getOwner());
    if (!animation || !asset) return;
    if (value) {
        asset->addStateAnimation(kObjectStateJump, animation);
    } else {
        asset->removeStateAnimation(kObjectStateJump, animation);
        animation->setVisible(false);
    }
}

void KZComponentRotationMapper::update(float /*dt*/) {
    KZPObject* owner = getOwner();
    if (!isEnabled() || !owner) return;
    // A template only spawns copies; they map their own angle.
    if (owner->isSpawner()) {
        setEnabled(false);
        return;
    }
    const b2Body* body = owner->getBody();
    // Without a body the angle counts as 0.
    const double degrees = body ? body->GetAngle() * kDegreesPerRadian : 0;
    const int frames = animation ? animation->getTotalFrames() : 0;
    if (frames > 0) animation->setFrame(frameForAngle(degrees, frames));
}

void KZComponentRotationMapper::ownerStateChanged(int state) {
    if (state != kObjectStateDying) return;
    KZComponent::setEnabled(false);
    auto* asset = dynamic_cast<KZPObjectAsset*>(getOwner());
    if (!animation || !asset || animation->getChildCount() == 0) return;
    asset->removeStateAnimation(kObjectStateJump, animation);
    animation->setVisible(false);
}

void KZComponentRotationMapper::ownerTransformChanged() {
    if (KZPObject* owner = getOwner()) owner->setRotation(0);
}
