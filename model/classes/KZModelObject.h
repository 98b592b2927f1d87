#pragma once
// Anything placed on a screen or in a game field: UI images and buttons,
// labels, asset instances. It keeps the placement every such object has (a
// transform with per-state keyframe curves, two editor flags and a drawing
// depth) and the hooks (image, size, spawner) that the kinds override. The
// runtime objects and the UI builder read it; it has no per-frame code.
#include <string>

#include "model/KZModelCompound.h"
#include "platform/base/Geometry.h"

class KZModelSpriteContainer;
class KZPAttributeBoolean;
class KZPAttributeFloat;
class KZPAttributePoint;

class KZModelObject : public KZModelCompound {
public:
    KZModelObject(const std::string& className = "KZModelObject", const std::string& name = "Untitled");

    // Adds "zDepth" (missing reads 0).
    void initWithDictionary(const engine::PlistDictionary& dictionary) override;
    engine::Dictionary* getDictionary() override;
    KZModel* clone() override;
    void copyFrom(const KZModel* other) override;
    void attributeChanged(KZPAttribute* /*attribute*/) override {}

    // The getters add the state's curve value at the time (an offset) to the
    // stored value; the setters run the value-changed hook.
    virtual void setPosition(const engine::Point& point);
    virtual void addPositionAnimationKey(const engine::Point& point, float time, int state);
    virtual engine::Point getPosition(float time, int state) const;
    virtual engine::Point getAnimatedPosition(float time, int state) const;
    virtual void setScale(const engine::Point& point);
    virtual void addScaleAnimationKey(const engine::Point& point, float time, int state);
    virtual engine::Point getScale(float time, int state) const;
    virtual engine::Point getAnimatedScale(float time, int state) const;
    virtual void setRotation(float value);
    virtual void addRotationAnimationKey(float value, float time, int state);
    virtual float getRotation(float time, int state) const;
    virtual float getAnimatedRotation(float time, int state) const;
    virtual float getOpacity(float time, int state) const;
    // State 0's curve only.
    virtual float getAnimatedOpacity(float time) const;
    virtual bool hasSpawner() const { return false; }
    virtual float getSpawnRate() const { return 0; }
    // The image kinds return theirs.
    virtual KZModelSpriteContainer* getSpriteContainer() const { return nullptr; }
    // The image's current frame source size; (100, 100) without an image.
    virtual engine::Size getSize() const;

    // The position pinned to the visible screen edges: beyond 70 % of the
    // design size it keeps its distance to the far edge, below 30 % it moves
    // with the visible origin, in between it stays.
    engine::Point getScreenAnchoredPosition(float time, int state) const;
    engine::Point getRandomPosition() const;
    float getRandomRotation() const;
    void setOpacity(float value);
    void setZDepth(int value) { zDepth = value; }
    int getZDepth() const { return zDepth; }
    bool isHidden() const;
    bool isLocked() const;

    KZPAttributePoint* getPositionAttribute() const { return position; }
    KZPAttributeFloat* getRotationAttribute() const { return rotation; }
    KZPAttributePoint* getScaleAttribute() const { return scale; }
    KZPAttributeFloat* getOpacityAttribute() const { return opacity; }

private:
    KZPAttributePoint* position;
    KZPAttributeFloat* rotation;
    KZPAttributePoint* scale;
    KZPAttributeFloat* opacity;
    KZPAttributeBoolean* hidden;
    KZPAttributeBoolean* locked;
    int zDepth = 0;
};
