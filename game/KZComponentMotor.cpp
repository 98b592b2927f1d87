/*
 * Holds one linear and one angular velocity, taken from the model once, and writes them to the
 * owner's body on each update. The trigger the model names, a button press or a collision, changes
 * only the stored values, so its effect reaches the body at the next update. The step counter that
 * update advances is what lets onCollision tell a new contact from a continuing one.
 */
#include "game/KZComponentMotor.h"

#include <box2d/b2_body.h>

#include "game/KZPObjectAsset.h"
#include "model/KZHelpers.h"
#include "model/classes/KZModelAsset.h"
#include "model/classes/KZModelComponentsInput.h"
#include "model/classes/KZModelObjectAsset.h"
#include "platform/base/Numbers.h"
#include "ui/KZPInputActions.h"

KZComponentMotor::KZComponentMotor() = default;

KZComponentMotor::~KZComponentMotor() {
    debugLog("[KZComponentMotor] deallocate");
    engine::safeRelease(model);
}

void KZComponentMotor::initWithModel(KZModelComponent* component) {
    engine::assignRetained(model, dynamic_cast<KZModelComponentMotor*>(component));
    if (!model) return;
    velocity = model->getLinearVelocity();
    angularVelocity = model->getAngularVelocity();
    if (model->getEvent() == "kEventButton")
        subscriptions.subscribe(kInputActionButtonPress, [this](engine::Ref*) { applyMultipliers(); });
}

void KZComponentMotor::setOwner(KZPObject* object) {
    KZComponent::setOwner(object);
    auto* asset = dynamic_cast<KZPObjectAsset*>(object);
    // The owner drops its listeners before its components go.
    if (asset && model && model->getEvent() == "kEventCollision")
        asset->addEventListener(kObjectEventCollision,
                                [this](KZPObjectAsset*, KZPObjectAsset* other) { onCollision(other); });
}

void KZComponentMotor::applyMultipliers() {
    if (!model) return;
    const engine::Point linear = model->getLinearMultiplier();
    velocity = engine::Point(velocity.x * linear.x, velocity.y * linear.y);
    angularVelocity *= model->getAngularMultiplier();
}

void KZComponentMotor::onCollision(KZPObjectAsset* other) {
    if (!other || !other->hasType(kObjectTypeUnit) || !model) return;
    const KZModelObjectAsset* placed = other->getAssetModel();
    const KZModelAsset* asset = placed ? placed->getAsset() : nullptr;
    if (!asset || engine::parseInt(model->getAffectedAsset()) != static_cast<long long>(asset->getId())) return;
    // With lastMatchStep 10, a report at step 11 is the same contact and one at step 12 is a new
    // one (10 >= 11 fails). The start value -2 makes a report at step 0 count as new.
    const bool sameContact = lastMatchStep >= step - 1;
    // Written for repeated reports too, so a long contact stays one however many steps it lasts.
    lastMatchStep = step;
    if (!sameContact) applyMultipliers();
}

void KZComponentMotor::update(float /*dt*/) {
    ++step;
    KZPObject* owner = getOwner();
    b2Body* body = owner ? owner->getBody() : nullptr;
    if (!body || body->GetType() == b2_staticBody) return;
    const b2Vec2 current = body->GetLinearVelocity();
    // A multiplier of 0 gives the axis back to the body for good: the stored 0 stays 0 under later
    // multipliers.
    body->SetLinearVelocity(b2Vec2(velocity.x != 0 ? velocity.x : current.x, velocity.y != 0 ? velocity.y : current.y));
    body->SetAngularVelocity(angularVelocity);
}
