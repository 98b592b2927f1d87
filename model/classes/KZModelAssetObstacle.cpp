/*
 * Describes an obstacle by two animations and three sounds, and can derive its collision outline
 * from an image. The constructor declares the attributes and the accessors pass straight through
 * to them. Only setIdleAnimationSprite touches two things at once: the idle animation and the
 * outline that the base class created.
 */
#include "model/classes/KZModelAssetObstacle.h"

#include "model/attributes/KZPAttributeAnimation.h"
#include "model/attributes/KZPAttributeGroup.h"
#include "model/attributes/KZPAttributeSound.h"
#include "model/media/KZModelPolygon.h"
#include "model/media/KZModelSpriteContainer.h"

KZModelAssetObstacle::KZModelAssetObstacle(const std::string& name) : KZModelAsset("KZModelAssetObstacle", name) {
    auto* animation = addAttribute<KZPAttributeGroup>("Animation");
    idleAnimation = addAttribute<KZPAttributeAnimation>("Idle Animation", 0, animation);
    defeatedAnimation = addAttribute<KZPAttributeAnimation>("Defeated Animation", 0, animation);
    auto* sound = addAttribute<KZPAttributeGroup>("Sound");
    idleSound = addAttribute<KZPAttributeSound>("Idle Sound", 0, sound);
    deathSound = addAttribute<KZPAttributeSound>("Death Sound", 0, sound);
    // Spelled as the files spell it.
    wakeUpSound = addAttribute<KZPAttributeSound>("WakeUp Sound", 0, sound);
}

KZModel* KZModelAssetObstacle::clone() { return finishClone(new KZModelAssetObstacle()); }

KZModelSpriteContainer* KZModelAssetObstacle::getSpriteContainer() const { return idleAnimation->getSpriteContainer(); }

KZModelAnimation* KZModelAssetObstacle::getIdleAnimation() const { return idleAnimation->getValue(); }

KZModelAnimation* KZModelAssetObstacle::getDefeatedAnimation() const { return defeatedAnimation->getValue(); }

KZModelSound* KZModelAssetObstacle::getIdleSound() const { return idleSound->getValue(); }

KZModelSound* KZModelAssetObstacle::getDeathSound() const { return deathSound->getValue(); }

KZModelSound* KZModelAssetObstacle::getWakeUpSound() const { return wakeUpSound->getValue(); }

void KZModelAssetObstacle::setIdleAnimation(KZModelAnimation* animation) { idleAnimation->setValue(animation); }

void KZModelAssetObstacle::setIdleAnimationSprite(KZModelSpriteContainer* container) {
    KZModelPolygon* outline = getCollisionShape();
    // Without an image the idle animation keeps what it had, and only the outline changes.
    if (!container) {
        if (outline) outline->setBox({10, 10}, {0, 0});
        return;
    }
    idleAnimation->setSpriteContainer(container);
    // Read back after the set, so the box is measured from what the attribute now holds and not
    // from the argument; if it holds nothing, no box is added. A current frame of 40 x 20 gives a
    // box of 40 x 20, shifted by the anchor offset.
    const KZModelSpriteContainer* shown = idleAnimation->getSpriteContainer();
    if (outline && shown) outline->setBox(shown->getCurrentFrameSize(), shown->getAnchorOffset());
}
