/*
 * Loads, saves and copies the frame geometry of one atlas image and turns it into engine sprites.
 * The link to the engine is the name that getFrameName builds from the model id: getSpriteFrame
 * looks it up in the shared cache and createSprite wraps the frame it finds. A sprite holds no
 * pointer to its container; getContainer searches the registry, and attributeChanged uses it to
 * pass on a new name.
 */
#include "model/media/KZModelSprite.h"

#include "model/KZModelController.h"
#include "model/attributes/KZPAttributeString.h"
#include "model/media/KZModelAtlas.h"
#include "model/media/KZModelSpriteContainer.h"
#include "platform/base/Numbers.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/SpriteFrameCache.h"

namespace {
// Saved geometry keeps two decimals, so 1.256 is written as 1.26.
const char* const numberForm = "%.2f";
}

KZModelSprite::KZModelSprite() : KZModel(kClassName, std::string()) {}

void KZModelSprite::initWithDictionary(const engine::PlistDictionary& dictionary) {
    KZModel::initWithDictionary(dictionary);
    if (!dictionary) return;
    pos = engine::pointFromString(dictionary.valueForKey("pos"));
    offset = engine::pointFromString(dictionary.valueForKey("offset"));
    size = engine::sizeFromString(dictionary.valueForKey("size"));
    sourceSize = engine::sizeFromString(dictionary.valueForKey("sourceSize"));
    sourceRect = engine::rectFromString(dictionary.valueForKey("sourceRect"));
}

engine::Dictionary* KZModelSprite::getDictionary() {
    engine::Dictionary* dictionary = KZModel::getDictionary();
    dictionary->setString(engine::stringFromPoint(pos, numberForm), "pos");
    dictionary->setString(engine::stringFromPoint(offset, numberForm), "offset");
    dictionary->setString(engine::stringFromSize(size, numberForm), "size");
    dictionary->setString(engine::stringFromSize(sourceSize, numberForm), "sourceSize");
    dictionary->setString(engine::stringFromRect(sourceRect, numberForm), "sourceRect");
    return dictionary;
}

KZModel* KZModelSprite::clone() {
    auto* copy = new KZModelSprite();
    // The effect flag is not copied here; a container that clones its sprites sets it afterwards
    // through setEffect.
    KZModelController::sharedModelController()->addModel(copy);
    copy->pos = pos;
    copy->offset = offset;
    copy->size = size;
    copy->sourceSize = sourceSize;
    copy->sourceRect = sourceRect;
    return copy;
}

void KZModelSprite::remove() {
    // The atlases let go of the sprite first, while it is still a registered model.
    KZModelAtlas::removeSpriteFromAtlases(this);
    KZModel::remove();
}

void KZModelSprite::attributeChanged(KZPAttribute* attribute) {
    // Other attributes do not concern the container.
    if (attribute != getNameAttribute()) return;
    KZModelSpriteContainer* container = getContainer();
    if (container && container->getSpriteCount() > 0 && container->getSprite(0) == this)
        container->attributeChanged(container->getAttributeByName("Name"));
}

const std::string& KZModelSprite::getFrameName() const {
    // Images ask for their frame every frame; the id changes only on load.
    if (frameName.empty() || frameNameId != getId()) {
        frameName = engine::formatString("KZModelSprite_ID%d", static_cast<int>(getId()));
        frameNameId = getId();
    }
    return frameName;
}

engine::SpriteFrame* KZModelSprite::getSpriteFrame() const {
    return engine::SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(getFrameName());
}

engine::Sprite* KZModelSprite::createSprite() const {
    engine::SpriteFrame* frame = getSpriteFrame();
    if (!frame) return nullptr;
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame);
    if (sprite) sprite->setAnchorPoint(engine::Point(0.5f, 0.5f));
    return sprite;
}

KZModelSpriteContainer* KZModelSprite::getContainer() const {
    // This walks the containers on each call, so avoid it in code that runs every frame.
    for (KZModel* model : KZModelController::sharedModelController()->getModelsOfClass(KZModelSpriteContainer::kClassName)) {
        auto* container = dynamic_cast<KZModelSpriteContainer*>(model);
        if (container && container->containsSprite(this)) return container;
    }
    return nullptr;
}
