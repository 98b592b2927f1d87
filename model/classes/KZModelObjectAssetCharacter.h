#pragma once
// A character placed in a game field: everything comes from its character
// asset; without one, or with an asset of another kind, the forwarders give
// no media, zeros and false.
#include <string>

#include "model/classes/KZModelObjectAsset.h"

class KZModelAnimation;

class KZModelObjectAssetCharacter : public KZModelObjectAsset {
public:
    explicit KZModelObjectAssetCharacter(const std::string& className = "KZModelObjectAssetCharacter");

    KZModel* clone() override;

    KZModelAnimation* getDefaultAnimation() const;
    KZModelAnimation* getShootingAnimation() const;
    KZModelAnimation* getBulletAnimation() const;
    KZModelAnimation* getJumpAnimation() const;
    KZModelAnimation* getMoveAnimation() const;
    KZModelAnimation* getDefeatedAnimation() const;
    KZModelSound* getJumpSound() const;
    KZModelSound* getShootSound() const;
    KZModelSound* getDefeatedSound() const;
    KZModelSound* getGroundCollision() const;
    bool isCastShadow() const;
    bool isAutoTilt() const;
    float getCameraShake() const;
    float getCameraFlash() const;
    float getFallAttribute() const;
};
