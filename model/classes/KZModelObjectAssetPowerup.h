#pragma once
// A placed powerup: everything it has comes from its powerup asset through
// the forwarders below.
//
// The powerup asset model is not part of the registry yet, so no link can
// hold one: every forwarder gives its unlinked answer (empty keys, no media,
// zero numbers, false flags).
#include <string>

#include "model/classes/KZModelObjectAsset.h"

class KZModelAnimation;

class KZModelObjectAssetPowerup : public KZModelObjectAsset {
public:
    KZModelObjectAssetPowerup();

    KZModel* clone() override;

    std::string getPowerupType() const { return std::string(); }
    std::string getAnimationPlacement() const { return std::string(); }
    std::string getAnimationBehaviour() const { return std::string(); }
    KZModelAnimation* getIdleAnimation() const { return nullptr; }
    KZModelSound* getIdleSound() const override { return nullptr; }
    KZModelSound* getStartSound() const { return nullptr; }
    KZModelSound* getEndSound() const { return nullptr; }
    int getRewardCoins() const { return 0; }
    int getRewardPoints() const { return 0; }
    bool isShowCoinReward() const { return false; }
    bool isShowPointsReward() const { return false; }
    float getDuration() const { return 0; }
    float getCameraShake() const { return 0; }
    float getCameraFlash() const { return 0; }
    // Truncated to an integer; 0 without a powerup asset.
    int getAppearanceChance() const { return 0; }
};
