/*
 * Implements the settings components: each constructor declares named attributes with their
 * defaults, and thin accessors read or write them. Values from a file arrive later through
 * initWithDictionary, which two kinds extend: health derives its remaining lives from what was
 * read, and wake-up shows the distances its modes use. Apart from those remaining lives, the kinds
 * add no state beside their attributes. The behaviour itself lies with whoever reads the values.
 */
#include "model/classes/KZModelComponents.h"

#include "model/KZModelController.h"
#include "model/attributes/KZPAttributeAnimation.h"
#include "model/attributes/KZPAttributeBoolean.h"
#include "model/attributes/KZPAttributeEnum.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributePoint.h"
#include "model/attributes/KZPAttributeSound.h"
#include "model/classes/KZAttributeDeclarations.h"

// Health

KZModelComponentHealth::KZModelComponentHealth() : KZModelComponent("KZModelComponentHealth", std::string()) {
    // Attribute names serve as file keys too, so the shortened "Anim." has to stay as it is.
    takingDamageAnimation = addAttribute<KZPAttributeAnimation>("Taking Damage Anim.");
    takingDamageSound = addAttribute<KZPAttributeSound>("Taking Damage Sound");
    deathDelay = declareFloat(this, "Death Delay", 0);
    health = declareFloat(this, "Health", 1);
    // The member livesLeft starts at 1 to match this default. The constructor does not call
    // resetLivesLeft, so a change to one needs the same change to the other.
    lives = declareFloat(this, "Lives", 1);
}

void KZModelComponentHealth::initWithDictionary(const engine::PlistDictionary& dictionary) {
    KZModelComponent::initWithDictionary(dictionary);
    // Must follow the base call, which reads the attributes: with "Lives" 3 in the file, a reset
    // made earlier would still see the default and leave 1 life.
    resetLivesLeft();
}

// Each kind here overrides clone because the inherited one builds a plain KZModelComponent, which
// carries the class name but none of the attributes this constructor declares.
KZModel* KZModelComponentHealth::clone() { return finishClone(new KZModelComponentHealth()); }

KZModelAnimation* KZModelComponentHealth::getTakingDamageAnimation() const { return takingDamageAnimation->getValue(); }
KZModelSound* KZModelComponentHealth::getTakingDamageSound() const { return takingDamageSound->getValue(); }
float KZModelComponentHealth::getDeathDelay() const { return deathDelay->getValue(); }
// Fractions are cut off: 2.7 reads as 2, and 0.5 reads as 0, which is no health at all.
int KZModelComponentHealth::getHealth() const { return health->getIntValue(); }
int KZModelComponentHealth::getLives() const { return lives->getIntValue(); }

void KZModelComponentHealth::refillAllLives() {
    // Goes through the registry and not through the placed objects, so a health model that is not
    // registered keeps its count. The cast skips an entry that carries the class name without
    // being this type.
    for (KZModel* model : KZModelController::sharedModelController()->getModelsOfClass("KZModelComponentHealth"))
        if (auto* health = dynamic_cast<KZModelComponentHealth*>(model)) health->resetLivesLeft();
}

// Damage

KZModelComponentDamage::KZModelComponentDamage() : KZModelComponent("KZModelComponentDamage", std::string()) {
    damage = declareFloat(this, "Damage", 1);
    // The small d belongs to the key, unlike in "Death Delay" above.
    damageDelay = declareFloat(this, "Damage delay", 0);
}

KZModel* KZModelComponentDamage::clone() { return finishClone(new KZModelComponentDamage()); }

int KZModelComponentDamage::getDamage() const { return damage->getIntValue(); }
float KZModelComponentDamage::getDamageDelay() const { return damageDelay->getValue(); }
// The attribute holds a float and the accessors speak in whole numbers. Because of the clamping,
// getDamage may return something other than the value just passed in.
void KZModelComponentDamage::setDamage(int value) { damage->setIntValue(value); }
void KZModelComponentDamage::setDamageDelay(float value) { damageDelay->setValue(value); }

// Character icon

KZModelComponentCharacterIcon::KZModelComponentCharacterIcon()
    : KZModelComponent("KZModelComponentCharacterIcon", std::string()) {
    // All three links start out unset by this constructor; a reader has to be ready for an icon
    // that was never chosen.
    regularIcon = addAttribute<KZPAttributeAnimation>("Regular Icon");
    lockedIcon = addAttribute<KZPAttributeAnimation>("Locked Icon");
    selectedIcon = addAttribute<KZPAttributeAnimation>("Selected Icon");
}

KZModel* KZModelComponentCharacterIcon::clone() { return finishClone(new KZModelComponentCharacterIcon()); }

KZModelAnimation* KZModelComponentCharacterIcon::getRegularIcon() const { return regularIcon->getValue(); }
KZModelAnimation* KZModelComponentCharacterIcon::getLockedIcon() const { return lockedIcon->getValue(); }
KZModelAnimation* KZModelComponentCharacterIcon::getSelectedIcon() const { return selectedIcon->getValue(); }
// This setter and the next serve KZModelAssetCharacter when it converts older icon links into this
// component.
void KZModelComponentCharacterIcon::setRegularIcon(KZModelAnimation* animation) { regularIcon->setValue(animation); }
void KZModelComponentCharacterIcon::setLockedIcon(KZModelAnimation* animation) { lockedIcon->setValue(animation); }

// Rotation mapper

KZModelComponentRotationMapper::KZModelComponentRotationMapper()
    : KZModelComponent("KZModelComponentRotationMapper", std::string()) {
    // Holds the animation alone; nothing in this class picks a frame or turns an image.
    animation = addAttribute<KZPAttributeAnimation>("Animation");
}

KZModel* KZModelComponentRotationMapper::clone() { return finishClone(new KZModelComponentRotationMapper()); }

KZModelAnimation* KZModelComponentRotationMapper::getAnimation() const { return animation->getValue(); }

// Spawner

KZModelComponentSpawner::KZModelComponentSpawner() : KZModelComponent("KZModelComponentSpawner", std::string()) {
    spawnRate = declareFloat(this, "Spawn Rate", 1);
    // The order counts: the first key is what a new spawner starts with, so moving another one to
    // the front changes every spawner created without a stored action.
    spawnAction = declareEnum(this, "Spawn Action",
                              {"kPermanentSpawning", "kShootingSpawning", "kNonResetShootingSpawning",
                               "kJumpingSpawning"});
}

KZModel* KZModelComponentSpawner::clone() { return finishClone(new KZModelComponentSpawner()); }

float KZModelComponentSpawner::getSpawnRate() const { return spawnRate->getValue(); }
// Two calls may give different results, so a caller that needs one rate for several steps keeps
// the returned value. getSpawnRate gives the plain setting.
float KZModelComponentSpawner::getRandomSpawnRate() const { return spawnRate->getRandomValue(); }
std::string KZModelComponentSpawner::getSpawnAction() const { return spawnAction->getValue(); }
// Expects one of the four keys declared in the constructor, spelled exactly so.
void KZModelComponentSpawner::setSpawnAction(const std::string& key) { spawnAction->setValue(key); }
void KZModelComponentSpawner::setSpawnRate(float rate) { spawnRate->setValue(rate); }

// Wake-up

namespace {

// Named once because the declaration, the loading step and the change hook must agree on the
// spelling; a mismatch would leave a distance hidden while its mode is active.
const char* const timeBasedWakeup = "kTimeBasedWakeup";
const char* const distanceBasedSleep = "kDistanceBasedSleep";

}  // namespace

KZModelComponentWakeup::KZModelComponentWakeup() : KZModelComponent("KZModelComponentWakeup", std::string()) {
    // Only the time-based mode goes with "Wakeup Distance"; the collision-based one needs no
    // distance.
    wakeUp = declareEnum(this, "Wake Up", {"kNoWakeup", timeBasedWakeup, "kCollisionBasedWakeup"});
    wakeupDistance = declareFloat(this, "Wakeup Distance", 0);
    // The off key is "kNoWakeup" here as well, so the key alone does not tell which of the two
    // attributes it came from.
    sleep = declareEnum(this, "Sleep", {"kNoWakeup", distanceBasedSleep});
    sleepDistance = declareFloat(this, "Sleep Distance", 0);
}

void KZModelComponentWakeup::initWithDictionary(const engine::PlistDictionary& dictionary) {
    KZModelComponent::initWithDictionary(dictionary);
    // A distance the mode uses is shown whatever the file said.
    if (wakeUp->getValue() == timeBasedWakeup) wakeupDistance->show();
    // Runs after the base call because it depends on the mode just read. A file with
    // "kDistanceBasedSleep" gets its distance shown; with "kNoWakeup" the visibility stays as it
    // was after reading.
    if (sleep->getValue() == distanceBasedSleep) sleepDistance->show();
}

KZModel* KZModelComponentWakeup::clone() { return finishClone(new KZModelComponentWakeup()); }

void KZModelComponentWakeup::attributeChanged(KZPAttribute* attribute) {
    // The two modes are handled apart: a change of "Wake Up" never touches "Sleep Distance".
    // Switching from the time-based to the collision-based mode hides the wake-up distance again.
    if (attribute == wakeUp) wakeupDistance->setVisible(wakeUp->getValue() == timeBasedWakeup);
    if (attribute == sleep) sleepDistance->setVisible(sleep->getValue() == distanceBasedSleep);
}

std::string KZModelComponentWakeup::getWakeUp() const { return wakeUp->getValue(); }
float KZModelComponentWakeup::getWakeupDistance() const { return wakeupDistance->getValue(); }
std::string KZModelComponentWakeup::getSleep() const { return sleep->getValue(); }
float KZModelComponentWakeup::getSleepDistance() const { return sleepDistance->getValue(); }

// Forced movement

KZModelComponentForcedMovement::KZModelComponentForcedMovement()
    : KZModelComponent("KZModelComponentForcedMovement", std::string()) {
    // The file key keeps the authoring tool's spelling.
    forceMin = declareFloat(this, "Froce Min", 3);
    forceMax = declareFloat(this, "Force Max", 10);
    // With these defaults the way from 3 to 10 takes 70 increases of 0.1.
    forceIncrease = declareFloat(this, "Force Increase", 0.1f);
}

KZModel* KZModelComponentForcedMovement::clone() { return finishClone(new KZModelComponentForcedMovement()); }

float KZModelComponentForcedMovement::getForceMin() const { return forceMin->getValue(); }
float KZModelComponentForcedMovement::getForceMax() const { return forceMax->getValue(); }
float KZModelComponentForcedMovement::getForceIncrease() const { return forceIncrease->getValue(); }
// Each of the three setters changes its own value and compares it with no other, so a caller that
// moves both bounds has to keep the minimum below the maximum.
void KZModelComponentForcedMovement::setForceMin(float value) { forceMin->setValue(value); }
void KZModelComponentForcedMovement::setForceMax(float value) { forceMax->setValue(value); }
void KZModelComponentForcedMovement::setForceIncrease(float value) { forceIncrease->setValue(value); }

// Deletion threshold

KZModelComponentDeletionThreshold::KZModelComponentDeletionThreshold()
    : KZModelComponent("KZModelComponentDeletionThreshold", std::string()) {
    // Back and sides are separate limits; by default the sides reach 250 further than the back.
    backThreshold = declareFloat(this, "Back Deletion Threshold", 300);
    sidesThreshold = declareFloat(this, "Sides Deletion Threshold", 550);
}

KZModel* KZModelComponentDeletionThreshold::clone() { return finishClone(new KZModelComponentDeletionThreshold()); }

float KZModelComponentDeletionThreshold::getBackDeletionThreshold() const { return backThreshold->getValue(); }
float KZModelComponentDeletionThreshold::getSidesDeletionThreshold() const { return sidesThreshold->getValue(); }
void KZModelComponentDeletionThreshold::setBackDeletionThreshold(float value) { backThreshold->setValue(value); }
void KZModelComponentDeletionThreshold::setSidesDeletionThreshold(float value) { sidesThreshold->setValue(value); }

// Character gameplay settings

KZModelComponentCharacterGameplaySettings::KZModelComponentCharacterGameplaySettings()
    : KZModelComponent("KZModelComponentCharacterGameplaySettings", std::string()) {
    // Points are given as x, then y: the default speed has only an x part of 27, and the default
    // bounce only a y part of 50.
    maxSpeed = declarePoint(this, "Max Speed", {27, 0});
    bounceForce = declarePoint(this, "Bounce Force", {0, 50});
    jumpForce = declarePoint(this, "Jump Force", {0, 0});
    jumpTimeout = declareFloat(this, "Jump Timeout", 0.25f);
    jumpCounter = declareFloat(this, "Jump Counter", 0);
    groundThreshold = declareFloat(this, "Ground Threshold", 0.01f);
    jumpFromGround = declareBoolean(this, "Jump From Ground", false);
    leftLeanForce = declareFloat(this, "Left Lean Force", 0);
    rightLeanForce = declareFloat(this, "Right Lean Force", 0);
    platformFriction = declareFloat(this, "Platform Friction", 0);
    rotationDrag = declareFloat(this, "Rotation Drag", 1);
    // The default stays (0, 0) while a new model holds (1, 1).
    airDrag = addAttribute<KZPAttributePoint>("Air Drag");
    // Set as a value on a bare attribute because declarePoint would have made (1, 1) the default
    // as well.
    airDrag->setValue({1, 1});
    directMovement = declareBoolean(this, "Direct Movement", false);
    // This is the one flag of the five that starts out true.
    forcedMovement = declareBoolean(this, "Forced Movement", true);
    fixedRotation = declareBoolean(this, "Fixed Rotation", false);
    imageDirection = declareBoolean(this, "Image Direction", false);

    // Zeros first, so that a version which is not filled in fails the test below and the defaults
    // above stand.
    int major = 0, minor = 0, patch = 0;
    getDataVersion(major, minor, patch);
    // Only the major number decides: 1.0.0 and 1.9.3 are treated alike. The block has to come
    // after the declarations, since it uses their pointers and replaces defaults they have set.
    // For such data the jump default becomes (0, 5) instead of (0, 0), and the speed default (0,
    // 0) instead of (27, 0); the float and boolean settings are the same for all versions.
    if (major == 1) {
        maxSpeed->setDefaultValue({0, 0});
        bounceForce->setDefaultValue({0, 0});
        jumpForce->setDefaultValue({0, 5});
        airDrag->setDefaultValue({0.2f, 0});
    }
}

KZModel* KZModelComponentCharacterGameplaySettings::clone() {
    // The copy goes through the constructor first, so the version test runs for it again before
    // finishClone takes over.
    return finishClone(new KZModelComponentCharacterGameplaySettings());
}

// Points are returned by value; changing the result does not change the setting.
engine::Point KZModelComponentCharacterGameplaySettings::getMaxSpeed() const { return maxSpeed->getValue(); }
engine::Point KZModelComponentCharacterGameplaySettings::getBounceForce() const { return bounceForce->getValue(); }
engine::Point KZModelComponentCharacterGameplaySettings::getJumpForce() const { return jumpForce->getValue(); }
float KZModelComponentCharacterGameplaySettings::getJumpTimeout() const { return jumpTimeout->getValue(); }
float KZModelComponentCharacterGameplaySettings::getJumpCounter() const { return jumpCounter->getValue(); }
float KZModelComponentCharacterGameplaySettings::getGroundThreshold() const { return groundThreshold->getValue(); }
bool KZModelComponentCharacterGameplaySettings::getJumpFromGround() const { return jumpFromGround->getValue(); }
float KZModelComponentCharacterGameplaySettings::getLeftLeanForce() const { return leftLeanForce->getValue(); }
float KZModelComponentCharacterGameplaySettings::getRightLeanForce() const { return rightLeanForce->getValue(); }
float KZModelComponentCharacterGameplaySettings::getPlatformFriction() const { return platformFriction->getValue(); }
float KZModelComponentCharacterGameplaySettings::getRotationDrag() const { return rotationDrag->getValue(); }
engine::Point KZModelComponentCharacterGameplaySettings::getAirDrag() const { return airDrag->getValue(); }
// Nothing in this class makes direct and forced movement exclude each other. Both can be true, and
// the reader of the settings decides which one wins.
bool KZModelComponentCharacterGameplaySettings::getDirectMovement() const { return directMovement->getValue(); }
bool KZModelComponentCharacterGameplaySettings::getForcedMovement() const { return forcedMovement->getValue(); }
bool KZModelComponentCharacterGameplaySettings::getFixedRotation() const { return fixedRotation->getValue(); }
bool KZModelComponentCharacterGameplaySettings::getImageDirection() const { return imageDirection->getValue(); }
