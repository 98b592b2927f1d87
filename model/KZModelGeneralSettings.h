#pragma once
// The game-wide settings: one per game, in
// "data/KZModelGeneralSettings.0.attributes.xml", read before anything else.
// Besides its attributes it keeps a few plain keys and still takes the flat
// keys of an older file layout, which win over the attributes' own entries.
#include <functional>
#include <optional>
#include <string>

#include "model/KZModel.h"
#include "platform/base/Geometry.h"

class KZPAttributeBoolean;
class KZPAttributeFloat;
class KZPAttributeKey;
class KZPAttributePoint;

class KZModelGeneralSettings : public KZModel {
public:
    KZModelGeneralSettings();
    ~KZModelGeneralSettings() override;

    // The most recently constructed settings; null before the first and
    // after that one is destroyed.
    static KZModelGeneralSettings* sharedGeneralSettings();
    // The shared settings' "_vzVersion" text; nothing without shared
    // settings. The registry's data version source (setDataVersionSource).
    static std::optional<std::string> sharedDataVersion();
    // Drops the shared world settings after each read, so that they are
    // rebuilt from the new values. The game layer's answer; returns the one
    // it replaces.
    static std::function<void()> setWorldSettingsPurge(std::function<void()> purge);

    void initWithDictionary(const engine::PlistDictionary& dictionary) override;
    engine::Dictionary* getDictionary() override;

    std::string getApplicationName() const;
    std::string getResetText() const;
    float getGameSpeedMin() const;
    float getGameSpeedMax() const;
    float getGameSpeedIncrease() const;
    float getGameSpeedCurrent() const;
    float getGameAngleDirection() const;
    bool getFixedPosition() const;
    bool getFixedRotation() const;
    bool getForcedMovement() const;
    bool getJumpFromGround() const;
    bool getAutoImageDirection() const;
    engine::Point getMoveSpeed() const;
    engine::Point getJump() const;
    engine::Point getCharacterFriction() const;
    engine::Point getGravity() const;
    engine::Point getBounceForce() const;
    float getJumpTimeout() const;
    float getJumpCounter() const;
    float getJumpGroundThreshold() const;
    float getLeftLeanForce() const;
    float getRightLeanForce() const;
    float getSimulationTimeScale() const;
    float getFriction() const;
    float getVelocityScale() const;
    float getRotationScale() const;
    float getRestitution() const;
    float getScoreMultiplier() const;
    float getPlatformFriction() const;
    float getBackDeletionThreshold() const;
    float getSidesDeletionThreshold() const;
    int getMoveUpKey() const;
    int getMoveDownKey() const;
    int getMoveLeftKey() const;
    int getMoveRightKey() const;
    int getMotorCWKey() const;
    int getMotorCCWKey() const;
    int getRotateLeftKey() const;
    int getRotateRightKey() const;
    int getShootKey() const;
    int getJumpKey() const;
    int getOrientation() const { return orientation; }
    int getScreenAdjustment() const { return screenAdjustment; }
    engine::Size getDesignSize() const { return designSize; }
    const std::string& getDataVersionString() const { return dataVersion; }
    float getSoundFadeDistance() const { return 300; }
    // The longer of the selected character's "Camera Flash" and "Game Over
    // Delay"; 1 when the index (saved progress keeps it) names no character.
    float getSelectedCharacterGameOverDelay(int selectedCharacter) const;

    // Read directly by the platform services and the UI screens.
    std::string scoreType = "Distance";
    std::string shareScreen = "Game Field Screen";

    // Kept and written back unchanged.
    unsigned getLastIdNumber() const { return lastIdNumber; }
    engine::Rect getObjectFrameRect() const { return objectFrameRect; }
    int getObjectFrameEdgeState(int edge) const { return edge >= 0 && edge < 4 ? objectFrameEdgeStates[edge] : 0; }
    const engine::Dictionary* getPlatformSpecificValues() const { return platformSpecificValues; }

private:
    float floatValue(const char* name) const;
    bool boolValue(const char* name) const;
    engine::Point pointValue(const char* name) const;
    int keyValue(const char* name) const;
    std::string stringValue(const char* name) const;

    unsigned lastIdNumber = 0;
    std::string dataVersion;
    int orientation = 1;  // 1 portrait, 0 landscape
    int screenAdjustment = 0;
    engine::Size designSize{640, 1136};
    engine::Rect objectFrameRect{0, 0, 1, 1};
    int objectFrameEdgeStates[4] = {0, 0, 0, 0};
    engine::Dictionary* platformSpecificValues;  // retained
};
