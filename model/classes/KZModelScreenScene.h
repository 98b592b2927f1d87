#pragma once
// One game-field scene (a world): a screen with the World group of physics
// and gameplay values, the object frame in which the camera keeps the
// character (relative to the window, with a state per edge) and links to the
// deletion-threshold and forced-movement components that carry the scene's
// thresholds and scrolling speeds. Its level sections name it by id.
#include <string>
#include <vector>

#include "model/KZLinkedModel.h"
// The component links' getters need the components' complete types.
#include "model/classes/KZModelComponents.h"
#include "model/classes/KZModelScreen.h"
#include "platform/base/Geometry.h"

class KZPAttributeFloat;
class KZPAttributePoint;

class KZModelScreenScene : public KZModelScreen {
public:
    explicit KZModelScreenScene(const std::string& name = "Untitled");

    // Adds the frame's edge states and rectangle; absent or empty entries
    // keep the current values.
    void initWithDictionary(const engine::PlistDictionary& dictionary) override;
    engine::Dictionary* getDictionary() override;
    // After the screen's reader, links the first component of each kind and
    // turns legacy values that differ from the defaults into components.
    void initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) override;
    // A copy with clones of the components, children and level sections.
    KZModel* clone() override;
    // Also takes a scene's frame, a new scene key and clones of its level
    // sections, which then belong to this scene.
    void copyFrom(const KZModel* other) override;
    // A deletion-threshold or forced-movement component becomes the scene's
    // link of its kind; removing it clears the link.
    void addComponent(KZModelComponent* component) override;
    void removeComponent(KZModelComponent* component) override;
    // The matching children of the enabled level sections first, section by
    // section, then the scene's own.
    std::vector<KZModel*> getChildrenOfClass(const std::string& className) const override;

    // The linked component's value when there is one, else the scene's own.
    float getGameSpeedMin() const;
    float getGameSpeedMax() const;
    float getSpeedIncrease() const;
    float getBackDeletionThreshold() const;
    float getSidesDeletionThreshold() const;

    engine::Point getGravity() const;
    float getTimeWarp() const;
    float getFriction() const;
    float getVelocityDrag() const;
    float getBounce() const;
    float getScoreMultiplier() const;
    // Degrees.
    float getGameDirection() const;
    float getCameraSmooth() const;

    KZModelComponentDeletionThreshold* getDeletionThresholdComponent() const { return deletionThreshold.get(); }
    KZModelComponentForcedMovement* getForcedMovementComponent() const { return forcedMovement.get(); }

    // x and width in window widths, y and height in window heights.
    engine::Rect getObjectFrameRect() const { return objectFrameRect; }
    void setObjectFrameRect(const engine::Rect& rect) { objectFrameRect = rect; }
    // 0 for an edge outside 0-3.
    int getObjectFrameEdgeState(int edge) const;
    void setObjectFrameEdgeState(int edge, int state);

    // "KZPScreenScene <n>" for the first n that no "KZModelScreenScene" uses.
    static std::string makeUniqueKey();
    // The first scene with the key, else a new registered one carrying it
    // (an empty key always makes one, with a unique key).
    static KZModelScreenScene* getOrCreateWithKey(const std::string& key);

    // Data of major version 1 defaults the legacy speeds to 3, 10 and 0.1.
    void applyLegacyDefaults();

    static constexpr int kEdgeCount = 4;

private:
    KZPAttributePoint* gravity;
    KZPAttributeFloat* timeWarp;
    KZPAttributeFloat* gameSpeedMin;
    KZPAttributeFloat* gameSpeedMax;
    KZPAttributeFloat* speedIncrease;
    KZPAttributeFloat* friction;
    KZPAttributeFloat* velocityDrag;
    KZPAttributeFloat* bounce;
    KZPAttributeFloat* scoreMultiplier;
    KZPAttributeFloat* gameDirection;
    KZPAttributeFloat* cameraSmooth;
    KZPAttributeFloat* backDeletionThreshold;
    KZPAttributeFloat* sidesDeletionThreshold;
    engine::Rect objectFrameRect;
    int objectFrameEdgeState[kEdgeCount] = {0, 0, 0, 0};
    // Not owned: they read null once gone from the registry.
    KZLinkedModel<KZModelComponentDeletionThreshold> deletionThreshold;
    KZLinkedModel<KZModelComponentForcedMovement> forcedMovement;
};
