#include "game/KZPObjectAssetCharacter.h"

#include "game/KZPObjectFactory.h"
#include "model/KZHelpers.h"
#include "model/classes/KZModelObjectAssetCharacter.h"

KZPObjectAssetCharacter::KZPObjectAssetCharacter(KZModelObjectAssetCharacter* model)
    : KZPObjectAsset(model), characterModel(model) {
    collisionMode = 1;
    destroyMode = 2;
    type = kObjectTypeCharacter;
}

KZPObjectAssetCharacter::~KZPObjectAssetCharacter() = default;

KZPObject* KZPObjectAssetCharacter::createForPlacement(KZModel* placed) {
    auto* model = dynamic_cast<KZModelObjectAssetCharacter*>(
        KZPObjectFactory::characterModelFor(dynamic_cast<KZModelObjectAsset*>(placed)));
    if (!model) return nullptr;
    auto* character = new KZPObjectAssetCharacter(model);
    debugLog("character created");
    return character;
}

void KZPObjectAssetCharacter::update(float dt) { KZPObject::update(dt); }

void KZPObjectAssetCharacter::setVisible(bool visible) { KZPObjectAsset::setVisible(visible); }

void KZPObjectAssetCharacter::setState(int value) { KZPObjectAsset::setState(value); }

b2AABB KZPObjectAssetCharacter::getBodyAabb() const { return KZPObject::getBodyAabb(); }

bool KZPObjectAssetCharacter::castsShadow() const { return false; }

void KZPObjectAssetCharacter::setMotionControl(bool value) { KZPObject::setMotionControl(value); }

void KZPObjectAssetCharacter::createBody(KZPPhysicsWorld* world, bool onlyWhenNeeded) {
    KZPObjectAsset::createBody(world, onlyWhenNeeded);
}

void KZPObjectAssetCharacter::beginContact(KZPObjectAsset* other, b2Contact* contact, bool known) {
    KZPObjectAsset::beginContact(other, contact, known);
}

void KZPObjectAssetCharacter::preSolve(KZPObjectAsset* /*other*/, b2Contact* /*contact*/,
                                       const b2Manifold* /*oldManifold*/) {}

void KZPObjectAssetCharacter::setMoveDirection(float x, float y) { moveDirection = engine::Point(x, y); }

void KZPObjectAssetCharacter::jump() {}
void KZPObjectAssetCharacter::releaseJump() { setFlag(kJumpHeld, false); }
void KZPObjectAssetCharacter::startRotateLeft() { setFlag(kRotateLeft, true); }
void KZPObjectAssetCharacter::stopRotateLeft() { setFlag(kRotateLeft, false); }
void KZPObjectAssetCharacter::startRotateRight() { setFlag(kRotateRight, true); }
void KZPObjectAssetCharacter::stopRotateRight() { setFlag(kRotateRight, false); }
void KZPObjectAssetCharacter::setShooting(bool value) { setFlag(kShooting, value); }
void KZPObjectAssetCharacter::setAxisX(float value) { moveDirection.x = value; }
void KZPObjectAssetCharacter::setAxisY(float value) { moveDirection.y = value; }
void KZPObjectAssetCharacter::move(float /*x*/, float /*y*/) {}
void KZPObjectAssetCharacter::setVelocity(float /*x*/, float /*y*/) {}
void KZPObjectAssetCharacter::moveBodyTo(float /*x*/, float /*y*/) {}
bool KZPObjectAssetCharacter::isFixedPosition() const { return false; }
void KZPObjectAssetCharacter::setGrounded(bool value) { setFlag(kGrounded, value); }
void KZPObjectAssetCharacter::deathAnimationDidEnd() { setState(kObjectStateRemoved); }

void KZPObjectAssetCharacter::setFlag(InputFlag flag, bool on) {
    if (on)
        inputFlags |= flag;
    else
        inputFlags &= ~static_cast<std::uint32_t>(flag);
}
