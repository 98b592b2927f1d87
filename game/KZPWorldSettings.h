#pragma once
// The physics and gameplay parameters in force on the current game field,
// one record for the whole process. It starts as a copy of the general
// settings; each game field overwrites its world values from its scene, each
// character its movement values from its gameplay settings, and a gameplay
// powerup replaces values while it is active, putting the previous ones back
// through a nested save and restore. Everything on the field reads it
// through the shared instance and keeps no copy between frames.
#include "platform/base/Geometry.h"

class KZModelComponentCharacterGameplaySettings;
class KZModelGeneralSettings;
class KZModelScreenScene;

namespace engine {
class Dictionary;
}

class KZPWorldSettings {
public:
    // Built on first use from the general settings then current.
    static KZPWorldSettings* sharedWorldSettings();
    // The next sharedWorldSettings() builds afresh. Every reading of the
    // general settings ends with it.
    static void purgeSharedWorldSettings();

    KZPWorldSettings(const KZPWorldSettings&) = delete;
    KZPWorldSettings& operator=(const KZPWorldSettings&) = delete;
    ~KZPWorldSettings();

    // A game field's world values from its scene, before its physics world
    // is made. The character values and the game speed stay.
    void applySceneSettings(const KZModelScreenScene& scene);
    // A character's movement values from its gameplay settings; null changes
    // nothing. The world values stay.
    void applyCharacterSettings(const KZModelComponentCharacterGameplaySettings* settings);

    // Nested save and restore around a gameplay powerup: only the outermost
    // pair stores and reloads, so the values in force before the first of
    // several overlapping powerups come back when the last one ends.
    void save();
    // Nothing at depth 0.
    void restore();
    int getSaveDepth() const { return saveDepth; }
    // Back to depth 0 before a new scene is built. A save still open (a
    // powerup active when its field was left) is restored first, so that it
    // leaves nothing behind; the new scene then applies its own values.
    void resetSaveDepth();

    // The unit vector of the gameplay angle, turned clockwise for positive
    // angles: the scrolling and forward direction.
    engine::Point getGameplayDirection() const;

    engine::Point getGravity() const { return gravity; }
    void setGravity(const engine::Point& value) { gravity = value; }
    engine::Point getMoveSpeed() const { return moveSpeed; }
    void setMoveSpeed(float x, float y) { moveSpeed = engine::Point(x, y); }
    engine::Point getBounceForce() const { return bounceForce; }
    void setBounceForce(const engine::Point& value) { bounceForce = value; }
    engine::Point getUpForce() const { return upForce; }
    void setUpForce(const engine::Point& value) { upForce = value; }
    // Seconds.
    float getUpForceDuration() const { return upForceDuration; }
    void setUpForceDuration(float value) { upForceDuration = value; }
    // 0 jumps without limit.
    float getUpForceCounter() const { return upForceCounter; }
    void setUpForceCounter(float value) { upForceCounter = value; }
    float getJumpGroundThreshold() const { return jumpGroundThreshold; }
    void setJumpGroundThreshold(float value) { jumpGroundThreshold = value; }
    float getLeftLeanForce() const { return leftLeanForce; }
    void setLeftLeanForce(float value) { leftLeanForce = value; }
    float getRightLeanForce() const { return rightLeanForce; }
    void setRightLeanForce(float value) { rightLeanForce = value; }
    float getSimulationTimeScale() const { return simulationTimeScale; }
    void setSimulationTimeScale(float value) { simulationTimeScale = value; }
    float getFriction() const { return friction; }
    void setFriction(float value) { friction = value; }
    engine::Point getCharacterFriction() const { return characterFriction; }
    void setCharacterFriction(const engine::Point& value) { characterFriction = value; }
    // A factor: 1 leaves velocities unchanged.
    float getVelocityScale() const { return velocityScale; }
    void setVelocityScale(float value) { velocityScale = value; }
    float getRotationScale() const { return rotationScale; }
    void setRotationScale(float value) { rotationScale = value; }
    float getRestitution() const { return restitution; }
    void setRestitution(float value) { restitution = value; }
    float getPlatformFriction() const { return platformFriction; }
    void setPlatformFriction(float value) { platformFriction = value; }
    float getScoreMultiplier() const { return scoreMultiplier; }
    void setScoreMultiplier(float value) { scoreMultiplier = value; }
    bool isUpForceFromGround() const { return upForceFromGround; }
    void setUpForceFromGround(bool value) { upForceFromGround = value; }
    bool isFixedPosition() const { return fixedPosition; }
    void setFixedPosition(bool value) { fixedPosition = value; }
    bool isForcedMovement() const { return forcedMovement; }
    void setForcedMovement(bool value) { forcedMovement = value; }
    bool isFixedRotation() const { return fixedRotation; }
    void setFixedRotation(bool value) { fixedRotation = value; }
    bool isAutoImageDirection() const { return autoImageDirection; }
    void setAutoImageDirection(bool value) { autoImageDirection = value; }
    float getGameSpeedMin() const { return gameSpeedMin; }
    void setGameSpeedMin(float value) { gameSpeedMin = value; }
    float getGameSpeedMax() const { return gameSpeedMax; }
    void setGameSpeedMax(float value) { gameSpeedMax = value; }
    float getGameSpeed() const { return gameSpeed; }
    void setGameSpeed(float value) { gameSpeed = value; }
    float getGameSpeedIncrease() const { return gameSpeedIncrease; }
    void setGameSpeedIncrease(float value) { gameSpeedIncrease = value; }
    // Degrees.
    float getGameplayAngleDirection() const { return gameplayAngleDirection; }
    void setGameplayAngleDirection(float value) { gameplayAngleDirection = value; }
    // Points.
    float getSidesDeletionThreshold() const { return sidesDeletionThreshold; }
    float getBackDeletionThreshold() const { return backDeletionThreshold; }

private:
    struct SavedValue;
    static const SavedValue savedValues[];

    explicit KZPWorldSettings(const KZModelGeneralSettings& general);
    void copyGeneralSettings(const KZModelGeneralSettings& general);
    void writeSavedValues();
    void readSavedValues();

    engine::Point gravity;
    engine::Point moveSpeed;
    engine::Point bounceForce;
    engine::Point upForce;
    float upForceDuration = 0;
    float upForceCounter = 0;
    float jumpGroundThreshold = 0;
    float leftLeanForce = 0;
    float rightLeanForce = 0;
    float simulationTimeScale = 0;
    float friction = 0;
    engine::Point characterFriction;
    float velocityScale = 0;
    float rotationScale = 0;
    float restitution = 0;
    float platformFriction = 0;
    float scoreMultiplier = 0;
    bool upForceFromGround = false;
    bool fixedPosition = false;
    bool forcedMovement = false;
    bool fixedRotation = false;
    bool autoImageDirection = false;
    float gameSpeedMin = 0;
    float gameSpeedMax = 0;
    float gameSpeed = 0;
    float gameSpeedIncrease = 0;
    float gameplayAngleDirection = 0;
    float sidesDeletionThreshold = 0;
    float backDeletionThreshold = 0;

    int saveDepth = 0;
    engine::Dictionary* saveDictionary;  // retained
};
