#pragma once
// The component kinds that carry settings only: each declares its attributes
// with their defaults, and the runtime, the unit and scene models and the
// world settings read them.
#include <string>

#include "model/classes/KZModelComponent.h"
#include "platform/base/Geometry.h"

class KZModelAnimation;
class KZModelSound;
class KZPAttributeAnimation;
class KZPAttributeBoolean;
class KZPAttributeEnum;
class KZPAttributeFloat;
class KZPAttributePoint;
class KZPAttributeSound;

class KZModelComponentHealth : public KZModelComponent {
public:
    KZModelComponentHealth();
    // Also sets the lives left to "Lives".
    void initWithDictionary(const engine::PlistDictionary& dictionary) override;
    KZModel* clone() override;

    KZModelAnimation* getTakingDamageAnimation() const;
    KZModelSound* getTakingDamageSound() const;
    float getDeathDelay() const;
    // Truncated toward zero.
    int getHealth() const;
    int getLives() const;

    // Run time only: lives left in the current run.
    int getLivesLeft() const { return livesLeft; }
    void setLivesLeft(int value) { livesLeft = value; }
    // A new run starts with full lives.
    void resetLivesLeft() { livesLeft = getLives(); }
    // Every health model of the registry back to full lives.
    static void refillAllLives();

private:
    KZPAttributeAnimation* takingDamageAnimation;
    KZPAttributeSound* takingDamageSound;
    KZPAttributeFloat* deathDelay;
    KZPAttributeFloat* health;
    KZPAttributeFloat* lives;
    int livesLeft = 1;
};

class KZModelComponentDamage : public KZModelComponent {
public:
    KZModelComponentDamage();
    KZModel* clone() override;

    // Truncated toward zero.
    int getDamage() const;
    float getDamageDelay() const;
    // Clamped to the attribute's range; the value-changed hook runs.
    void setDamage(int value);
    void setDamageDelay(float value);

private:
    KZPAttributeFloat* damage;
    KZPAttributeFloat* damageDelay;
};

class KZModelComponentCharacterIcon : public KZModelComponent {
public:
    KZModelComponentCharacterIcon();
    KZModel* clone() override;

    KZModelAnimation* getRegularIcon() const;
    KZModelAnimation* getLockedIcon() const;
    KZModelAnimation* getSelectedIcon() const;
    // Null leaves the link as it is.
    void setRegularIcon(KZModelAnimation* animation);
    void setLockedIcon(KZModelAnimation* animation);

private:
    KZPAttributeAnimation* regularIcon;
    KZPAttributeAnimation* lockedIcon;
    KZPAttributeAnimation* selectedIcon;
};

class KZModelComponentRotationMapper : public KZModelComponent {
public:
    KZModelComponentRotationMapper();
    KZModel* clone() override;

    KZModelAnimation* getAnimation() const;

private:
    KZPAttributeAnimation* animation;
};

class KZModelComponentSpawner : public KZModelComponent {
public:
    KZModelComponentSpawner();
    KZModel* clone() override;

    float getSpawnRate() const;
    // "Spawn Rate" with its random spread.
    float getRandomSpawnRate() const;
    std::string getSpawnAction() const;
    void setSpawnAction(const std::string& key);
    void setSpawnRate(float rate);

private:
    KZPAttributeFloat* spawnRate;
    KZPAttributeEnum* spawnAction;
};

class KZModelComponentWakeup : public KZModelComponent {
public:
    KZModelComponentWakeup();
    // Shows the distances that the read modes use; hides nothing.
    void initWithDictionary(const engine::PlistDictionary& dictionary) override;
    KZModel* clone() override;
    // A changed mode shows its distance when the mode uses one, else hides it.
    void attributeChanged(KZPAttribute* attribute) override;

    std::string getWakeUp() const;
    float getWakeupDistance() const;
    std::string getSleep() const;
    float getSleepDistance() const;

private:
    KZPAttributeEnum* wakeUp;
    KZPAttributeFloat* wakeupDistance;
    KZPAttributeEnum* sleep;
    KZPAttributeFloat* sleepDistance;
};

class KZModelComponentForcedMovement : public KZModelComponent {
public:
    KZModelComponentForcedMovement();
    KZModel* clone() override;

    float getForceMin() const;
    float getForceMax() const;
    float getForceIncrease() const;
    // The value-changed hook runs.
    void setForceMin(float value);
    void setForceMax(float value);
    void setForceIncrease(float value);

private:
    KZPAttributeFloat* forceMin;
    KZPAttributeFloat* forceMax;
    KZPAttributeFloat* forceIncrease;
};

class KZModelComponentDeletionThreshold : public KZModelComponent {
public:
    KZModelComponentDeletionThreshold();
    KZModel* clone() override;

    float getBackDeletionThreshold() const;
    float getSidesDeletionThreshold() const;
    // The value-changed hook runs.
    void setBackDeletionThreshold(float value);
    void setSidesDeletionThreshold(float value);

private:
    KZPAttributeFloat* backThreshold;
    KZPAttributeFloat* sidesThreshold;
};

class KZModelComponentCharacterGameplaySettings : public KZModelComponent {
public:
    // Data of major version 1 starts from other movement defaults.
    KZModelComponentCharacterGameplaySettings();
    KZModel* clone() override;

    engine::Point getMaxSpeed() const;
    engine::Point getBounceForce() const;
    engine::Point getJumpForce() const;
    float getJumpTimeout() const;
    float getJumpCounter() const;
    float getGroundThreshold() const;
    bool getJumpFromGround() const;
    float getLeftLeanForce() const;
    float getRightLeanForce() const;
    float getPlatformFriction() const;
    float getRotationDrag() const;
    engine::Point getAirDrag() const;
    bool getDirectMovement() const;
    bool getForcedMovement() const;
    bool getFixedRotation() const;
    bool getImageDirection() const;

private:
    KZPAttributePoint* maxSpeed;
    KZPAttributePoint* bounceForce;
    KZPAttributePoint* jumpForce;
    KZPAttributeFloat* jumpTimeout;
    KZPAttributeFloat* jumpCounter;
    KZPAttributeFloat* groundThreshold;
    KZPAttributeBoolean* jumpFromGround;
    KZPAttributeFloat* leftLeanForce;
    KZPAttributeFloat* rightLeanForce;
    KZPAttributeFloat* platformFriction;
    KZPAttributeFloat* rotationDrag;
    KZPAttributePoint* airDrag;
    KZPAttributeBoolean* directMovement;
    KZPAttributeBoolean* forcedMovement;
    KZPAttributeBoolean* fixedRotation;
    KZPAttributeBoolean* imageDirection;
};
