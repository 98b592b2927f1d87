#pragma once
// What the authoring tool calls an image: an ordered list of sprites shown
// one after another as a flipbook at 30 frames per second, or one still
// image. Effect images (particle, light and trail textures) are stand-alone
// texture files instead of atlas frames.
#include "model/KZModel.h"
#include "model/KZModelList.h"
#include "platform/base/Geometry.h"

class KZModelSprite;
class KZPAttributeFloat;

namespace engine {
class Sprite;
class SpriteFrame;
class Texture2D;
}  // namespace engine

class KZModelSpriteContainer : public KZModel {
public:
    static constexpr const char* kClassName = "KZModelSpriteContainer";
    // Tag of the flipbook action on the sprites that createSprite makes.
    static constexpr int kFlipbookTag = 76;
    static constexpr float kFramesPerSecond = 30;

    KZModelSpriteContainer();

    void initWithDictionary(const engine::PlistDictionary& dictionary) override;
    engine::Dictionary* getDictionary() override;
    // "sprites": the frame ids in order.
    engine::Dictionary* getConnectionsDictionary() override;
    // Appends the sprites listed by id (ids of no model or of a model that is
    // not a sprite are skipped); a duration of 0 becomes count / 30.
    void initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) override;
    // A registered container with the attribute values, the effect flag and
    // a clone of every sprite.
    KZModel* clone() override;
    // Removes every listed sprite, then itself.
    void remove() override;

    // Sets the container's flag and every listed sprite's.
    void setEffect(bool value);
    bool isEffect() const { return effect; }
    // The model's animation time becomes seconds x animationSpeed.
    void setTime(float seconds);
    // Frame (animation time x 30, truncated) wrapped into the list, also for
    // negative times; (0, 0) without frames.
    engine::Size getCurrentFrameSize() const;
    engine::Size getCurrentFrameSourceSize() const;
    int getCurrentFrameIndex() const;

    // An engine sprite of the first frame that runs the flipbook (tag 76),
    // each frame (1/30 s) / speedFactor / animationSpeed, forever or once; a
    // still sprite for one frame. Null, logged, without sprites or without
    // the first frame in the sprite-frame cache. Autoreleased.
    engine::Sprite* createSprite(float speedFactor, bool loop) const;
    // The stand-alone texture of an effect image, the first sprite's
    // "data/effects/KZModelSprite_ID<id>.png", else its
    // "data/images/KZModelSprite_ID<id>.png", through the texture cache; null
    // for a container that is not an effect or has no sprites.
    engine::Texture2D* getEffectTexture() const;
    // The engine frame of a frame index: a negative index counts as 0, one
    // past the end wraps; null without sprites.
    engine::SpriteFrame* getSpriteFrame(int index) const;

    void addSprite(KZModelSprite* sprite);
    // Null for an index outside the list.
    KZModelSprite* getSprite(int index) const;
    int getSpriteCount() const { return static_cast<int>(sprites.size()); }
    bool containsSprite(const KZModelSprite* sprite) const { return sprites.contains(sprite); }
    // The container keeps no offset of its own.
    engine::Point getAnchorOffset() const { return engine::Point(); }

    float getAnimationSpeed() const { return animationSpeed; }
    void setAnimationSpeed(float value) { animationSpeed = value; }
    float getDuration() const { return duration; }
    void setDuration(float value) { duration = value; }

private:
    float animationSpeed = 1;
    float duration = 0;
    KZPAttributeFloat* brightness;
    KZPAttributeFloat* contrast;
    KZPAttributeFloat* hue;
    KZPAttributeFloat* saturation;
    KZModelList<KZModelSprite> sprites;
    bool effect = false;
};
