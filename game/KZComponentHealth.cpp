/*
 * Takes damage off an object's hit points and later asks for the object's destruction. applyDamage
 * compares readings of the clock for the invulnerable spell, while the death delay is counted down
 * by update's steps. Reaching 0 hit points does not start the dying here; that takes a call of
 * startDying. initWithModel has to come before setOwner, which builds the hit animation from the
 * model.
 */
#include "game/KZComponentHealth.h"

#include <algorithm>
#include <chrono>

#include "game/KZComponentSupport.h"
#include "game/KZPAnimationObject.h"
#include "game/KZPObjectAsset.h"
#include "model/classes/KZModelComponents.h"
#include "model/media/KZModelSound.h"

namespace {

constexpr std::int64_t kTicksPerMillisecond = 10000;

}  // namespace

std::int64_t KZComponentHealth::steadyClockTicks() {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

KZComponentHealth::KZComponentHealth() : clock(&KZComponentHealth::steadyClockTicks) {}

KZComponentHealth::~KZComponentHealth() {
    if (hitAnimation) {
        // The animation may outlive this component in the owner's tree.
        hitAnimation->setFinishCallback({});
        hitAnimation->release();
    }
    engine::safeRelease(model);
}

void KZComponentHealth::initWithModel(KZModelComponent* component) {
    // A model of another kind casts to null, which leaves no model and 0 hit points.
    auto* health = dynamic_cast<KZModelComponentHealth*>(component);
    engine::assignRetained(model, health);
    hitPoints = health ? health->getHealth() : 0;
}

void KZComponentHealth::setOwner(KZPObject* object) {
    KZComponent::setOwner(object);
    KZModelAnimation* animation = model ? model->getTakingDamageAnimation() : nullptr;
    // Made once, so a second call neither builds another animation nor loses the reference to the
    // first.
    if (!object || !animation || hitAnimation) return;
    hitAnimation = KZPMakeComponentAnimation(animation, object);
    hitAnimation->setFinishCallback([this] { hideHitAnimation(); });
}

bool KZComponentHealth::applyDamage(int amount, float invulnerableSeconds) {
    const std::int64_t now = clock();
    // A hit at the very tick the spell ends counts again.
    if (now < invulnerableUntil) return false;
    hitPoints = std::max(0, hitPoints - amount);
    const auto milliseconds = static_cast<std::int64_t>(invulnerableSeconds * 1000);
    // 1.5 seconds become 1500 ms and so 15,000,000 ticks; fractions of a millisecond are dropped.
    invulnerableUntil = clock() + milliseconds * kTicksPerMillisecond;
    if (KZModelSound* sound = model ? model->getTakingDamageSound() : nullptr) sound->playEffect(false);
    if (hitAnimation) {
        hitAnimation->restartAnimation();
        if (auto* asset = dynamic_cast<KZPObjectAsset*>(getOwner()))
            asset->addStateAnimation(kObjectStateIdle, hitAnimation);
    }
    return true;
}

void KZComponentHealth::startDying() {
    if (dying) return;
    dying = true;
    deathTimer = model ? model->getDeathDelay() : 0;
}

void KZComponentHealth::update(float dt) {
    if (!dying) return;
    // A delay of 0.05 with steps of 0.02 ends on the third step.
    deathTimer -= dt;
    if (deathTimer > 0) return;
    // Cleared so that the next update does not ask for the destruction again.
    dying = false;
    // The owner dies at the end of this same update.
    if (auto* asset = dynamic_cast<KZPObjectAsset*>(getOwner())) asset->requestDestroy();
}

void KZComponentHealth::ownerStateChanged(int state) {
    if (state == kObjectStateDying) hideHitAnimation();
}

void KZComponentHealth::hideHitAnimation() {
    if (!hitAnimation || hitAnimation->getChildCount() == 0) return;
    if (auto* asset = dynamic_cast<KZPObjectAsset*>(getOwner()))
        asset->removeStateAnimation(kObjectStateIdle, hitAnimation);
    hitAnimation->setVisible(false);
}
