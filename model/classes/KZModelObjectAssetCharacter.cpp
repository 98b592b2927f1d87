/*
 * Answers queries about a placed character's animations, sounds and effects by handing a getter of
 * the character asset to the inherited forward template. That template casts the linked asset on
 * each call, then runs the getter or returns an empty result. Nothing is cached here, so linking
 * another asset takes effect on the next call.
 */
#include "model/classes/KZModelObjectAssetCharacter.h"

#include "model/classes/KZModelAssetCharacter.h"

KZModelObjectAssetCharacter::KZModelObjectAssetCharacter(const std::string& className)
    : KZModelObjectAsset(className) {}

// The copy takes this object's class name, so a name other than the default survives cloning.
KZModel* KZModelObjectAssetCharacter::clone() { return finishClone(new KZModelObjectAssetCharacter(getClassName())); }

KZModelAnimation* KZModelObjectAssetCharacter::getDefaultAnimation() const {
    // The asset kind and the result type are both deduced from the pointer, so the getter must be
    // a const member without arguments.
    return forward(&KZModelAssetCharacter::getDefaultAnimation);
}
KZModelAnimation* KZModelObjectAssetCharacter::getShootingAnimation() const {
    return forward(&KZModelAssetCharacter::getShootingAnimation);
}
KZModelAnimation* KZModelObjectAssetCharacter::getBulletAnimation() const {
    return forward(&KZModelAssetCharacter::getBulletAnimation);
}
KZModelAnimation* KZModelObjectAssetCharacter::getJumpAnimation() const {
    return forward(&KZModelAssetCharacter::getJumpAnimation);
}
KZModelAnimation* KZModelObjectAssetCharacter::getMoveAnimation() const {
    return forward(&KZModelAssetCharacter::getMoveAnimation);
}
KZModelAnimation* KZModelObjectAssetCharacter::getDefeatedAnimation() const {
    return forward(&KZModelAssetCharacter::getDefeatedAnimation);
}
KZModelSound* KZModelObjectAssetCharacter::getJumpSound() const {
    return forward(&KZModelAssetCharacter::getJumpSound);
}
KZModelSound* KZModelObjectAssetCharacter::getShootSound() const {
    return forward(&KZModelAssetCharacter::getShootSound);
}
KZModelSound* KZModelObjectAssetCharacter::getDefeatedSound() const {
    return forward(&KZModelAssetCharacter::getDefeatedSound);
}
KZModelSound* KZModelObjectAssetCharacter::getGroundCollision() const {
    return forward(&KZModelAssetCharacter::getGroundCollision);
}
// Result() is false for the flags and 0 for the numbers below, so a caller cannot tell an unlinked
// character from an asset that holds those values.
bool KZModelObjectAssetCharacter::isCastShadow() const { return forward(&KZModelAssetCharacter::isCastShadow); }
bool KZModelObjectAssetCharacter::isAutoTilt() const { return forward(&KZModelAssetCharacter::isAutoTilt); }
float KZModelObjectAssetCharacter::getCameraShake() const { return forward(&KZModelAssetCharacter::getCameraShake); }
float KZModelObjectAssetCharacter::getCameraFlash() const { return forward(&KZModelAssetCharacter::getCameraFlash); }
float KZModelObjectAssetCharacter::getFallAttribute() const {
    return forward(&KZModelAssetCharacter::getFallAttribute);
}
