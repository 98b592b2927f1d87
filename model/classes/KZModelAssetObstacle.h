#pragma once
// The reusable asset behind a unit: its idle and defeated animations and its
// sounds. The character builds one at run time for its gun.
#include <string>

#include "model/classes/KZModelAsset.h"

class KZModelAnimation;
class KZModelSound;
class KZPAttributeAnimation;
class KZPAttributeSound;

class KZModelAssetObstacle : public KZModelAsset {
public:
    explicit KZModelAssetObstacle(const std::string& name = "Obstacle");

    KZModel* clone() override;
    // The container "Idle Animation" was last built from in this run; null
    // for an animation read from the files.
    KZModelSpriteContainer* getSpriteContainer() const override;

    KZModelAnimation* getIdleAnimation() const;
    KZModelAnimation* getDefeatedAnimation() const;
    KZModelSound* getIdleSound() const;
    KZModelSound* getDeathSound() const;
    KZModelSound* getWakeUpSound() const;

    void setIdleAnimation(KZModelAnimation* animation);
    // "Idle Animation" becomes one image of the container, and the outline
    // gains a box of the image's size; without a container the box is
    // 10 x 10 around the centre. Meant for a fresh asset, whose outline is
    // empty: the box's corners are appended.
    void setIdleAnimationSprite(KZModelSpriteContainer* container);

private:
    KZPAttributeAnimation* idleAnimation;
    KZPAttributeAnimation* defeatedAnimation;
    KZPAttributeSound* idleSound;
    KZPAttributeSound* deathSound;
    KZPAttributeSound* wakeUpSound;
};
