#pragma once
// One image of the game: a frame of a texture atlas, known to the engine's
// sprite-frame cache as "KZModelSprite_ID<id>" once the atlases are loaded.
#include <string>

#include "model/KZModel.h"
#include "platform/base/Geometry.h"

class KZModelSpriteContainer;

namespace engine {
class Sprite;
class SpriteFrame;
}  // namespace engine

class KZModelSprite : public KZModel {
public:
    static constexpr const char* kClassName = "KZModelSprite";
    KZModelSprite();

    void initWithDictionary(const engine::PlistDictionary& dictionary) override;
    engine::Dictionary* getDictionary() override;
    // A registered sprite with the frame geometry copied (not the name).
    KZModel* clone() override;
    // Leaves every atlas that lists it (they pack again), then the registry.
    void remove() override;
    // A new name of the first sprite of a container is the container's.
    void attributeChanged(KZPAttribute* attribute) override;

    // "KZModelSprite_ID<id>".
    const std::string& getFrameName() const;
    // The frame of that name in the shared sprite-frame cache; null when
    // absent.
    engine::SpriteFrame* getSpriteFrame() const;
    // An autoreleased engine sprite of the frame, anchored at its centre;
    // null when the frame is not in the cache.
    engine::Sprite* createSprite() const;

    const engine::Point& getPos() const { return pos; }
    void setPos(const engine::Point& value) { pos = value; }
    const engine::Rect& getSourceRect() const { return sourceRect; }
    const engine::Point& getOffset() const { return offset; }
    const engine::Size& getSourceSize() const { return sourceSize; }
    const engine::Size& getSize() const { return size; }
    void setSize(const engine::Size& value) { size = value; }
    bool isEffect() const { return effect; }
    void setEffect(bool value) { effect = value; }

    // The first container, in registration order, that lists this sprite.
    KZModelSpriteContainer* getContainer() const;

private:
    engine::Point pos;
    engine::Rect sourceRect;
    engine::Point offset;
    engine::Size sourceSize;
    engine::Size size;
    bool effect = false;
    mutable std::string frameName;  // for frameNameId
    mutable unsigned frameNameId = 0;
};
