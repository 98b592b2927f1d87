/*
 * Keeps an ordered list of sprites and plays it as a flipbook. Loading takes two steps:
 * initWithDictionary reads the numbers, then initConnectionsWithDictionary finds the sprites by id
 * and can derive a duration that is still 0. A caller either drives the time through setTime and
 * asks for the current frame, or lets createSprite hand the frames to an engine action that runs
 * by itself. The container treats the sprites as its own: clone copies them and remove removes
 * them.
 */
#include "model/media/KZModelSpriteContainer.h"

#include "model/KZModelController.h"
#include "model/KZModelLinks.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/media/KZModelSprite.h"
#include "model/KZHelpers.h"
#include "platform/actions/Animate.h"
#include "platform/actions/Animation.h"
#include "platform/actions/Composite.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Numbers.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/TextureCache.h"

KZModelSpriteContainer::KZModelSpriteContainer() : KZModel(kClassName, std::string()) {
    brightness = addAttribute<KZPAttributeFloat>("Brightness");
    contrast = addAttribute<KZPAttributeFloat>("Contrast");
    hue = addAttribute<KZPAttributeFloat>("Hue");
    saturation = addAttribute<KZPAttributeFloat>("Saturation");
}

void KZModelSpriteContainer::initWithDictionary(const engine::PlistDictionary& dictionary) {
    KZModel::initWithDictionary(dictionary);
    if (!dictionary) return;
    duration = engine::parseFloat(dictionary.valueForKey("duration"));
    animationSpeed = engine::parseFloat(dictionary.valueForKey("animationSpeed"));
    // createSprite divides by the speed, so a stored 0 becomes normal speed.
    if (animationSpeed == 0) animationSpeed = 1;
}

engine::Dictionary* KZModelSpriteContainer::getDictionary() {
    engine::Dictionary* dictionary = KZModel::getDictionary();
    dictionary->setString(engine::formatString("%f", duration), "duration");
    dictionary->setString(engine::formatString("%f", animationSpeed), "animationSpeed");
    return dictionary;
}

engine::Dictionary* KZModelSpriteContainer::getConnectionsDictionary() {
    engine::Dictionary* dictionary = KZModel::getConnectionsDictionary();
    dictionary->setObject(modelIdArray(sprites, KZIdForm::signedText), "sprites");
    return dictionary;
}

void KZModelSpriteContainer::initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) {
    KZModel::initConnectionsWithDictionary(dictionary);
    KZModelController* controller = KZModelController::sharedModelController();
    for (unsigned id : linkedModelIds(dictionary, "sprites"))
        sprites.append(controller->getModelById<KZModelSprite>(id, "KZModelSpriteContainer"));
    // This has to follow the loop, which fills the list: 45 sprites give 1.5 seconds.
    if (duration == 0) duration = static_cast<float>(sprites.size()) / kFramesPerSecond;
}

KZModel* KZModelSpriteContainer::clone() {
    auto* copy = static_cast<KZModelSpriteContainer*>(finishClone(new KZModelSpriteContainer()));
    // Each sprite is cloned rather than shared, since remove on one container would otherwise take
    // the other's sprites away.
    for (KZModelSprite* sprite : sprites) copy->addSprite(static_cast<KZModelSprite*>(sprite->clone()));
    // Called after the sprites are added, so that the flag reaches them too.
    copy->setEffect(effect);
    copy->duration = static_cast<float>(copy->sprites.size()) / kFramesPerSecond;
    return copy;
}

void KZModelSpriteContainer::remove() {
    // The loop walks a snapshot, so the live list may change while sprites are being removed.
    for (KZModelSprite* sprite : sprites.snapshot()) sprite->remove();
    KZModel::remove();
}

void KZModelSpriteContainer::setEffect(bool value) {
    effect = value;
    for (KZModelSprite* sprite : sprites) sprite->setEffect(value);
}

void KZModelSpriteContainer::setTime(float seconds) { setAnimationTime(seconds * animationSpeed); }

int KZModelSpriteContainer::getCurrentFrameIndex() const {
    const int count = getSpriteCount();
    // An empty list must leave here, because the remainder by 0 below is undefined.
    if (count == 0) return 0;
    // A negative speed runs the time backwards: wrap into the list.
    const int frame = engine::floatToInt(static_cast<double>(getAnimationTime()) * kFramesPerSecond) % count;
    return frame < 0 ? frame + count : frame;
}

engine::Size KZModelSpriteContainer::getCurrentFrameSize() const {
    // The empty test is needed because the index is 0 for an empty list as well.
    return sprites.empty() ? engine::Size() : sprites[getCurrentFrameIndex()]->getSize();
}

engine::Size KZModelSpriteContainer::getCurrentFrameSourceSize() const {
    return sprites.empty() ? engine::Size() : sprites[getCurrentFrameIndex()]->getSourceSize();
}

void KZModelSpriteContainer::addSprite(KZModelSprite* sprite) { sprites.append(sprite); }

KZModelSprite* KZModelSpriteContainer::getSprite(int index) const {
    return index >= 0 && index < getSpriteCount() ? sprites[static_cast<std::size_t>(index)] : nullptr;
}

engine::SpriteFrame* KZModelSpriteContainer::getSpriteFrame(int index) const {
    const int count = getSpriteCount();
    if (count == 0) return nullptr;
    // With 10 sprites index 12 gives sprite 2, but -3 gives sprite 0, unlike the wrapping in
    // getCurrentFrameIndex.
    return sprites[static_cast<std::size_t>(index < 0 ? 0 : index % count)]->getSpriteFrame();
}

engine::Texture2D* KZModelSpriteContainer::getEffectTexture() const {
    if (!effect || sprites.empty()) return nullptr;
    const std::string name = sprites[0]->getFrameName() + ".png";
    const std::string effectPath = "data/effects/" + name;
    engine::TextureCache* cache = engine::TextureCache::sharedTextureCache();
    if (engine::Texture2D* cached = cache->textureForKey(effectPath)) return cached;
    const engine::FileUtils& files = engine::FileUtils::sharedFileUtils();
    // An effect file that exists but yields no texture falls through to the plain image below.
    if (files.isFileExist(effectPath))
        if (engine::Texture2D* texture = cache->addImage(effectPath)) return texture;
    const std::string imagePath = "data/images/" + name;
    return files.isFileExist(imagePath) ? cache->addImage(imagePath) : nullptr;
}

engine::Sprite* KZModelSpriteContainer::createSprite(float speedFactor, bool loop) const {
    if (sprites.empty()) {
        debugLog("null sprite or sprites count");
        return nullptr;
    }
    engine::Sprite* sprite = sprites[0]->createSprite();
    if (!sprite) {
        debugLog("null sprite model");
        return nullptr;
    }
    // A single frame has nothing to flip through, so no action is attached and no tag can be found
    // on the sprite.
    if (sprites.size() == 1) return sprite;

    std::vector<engine::SpriteFrame*> frames;
    for (const KZModelSprite* frame : sprites) frames.push_back(frame->getSpriteFrame());
    // Both factors shorten the delay: speedFactor 2 at animationSpeed 1.5 shows each frame for
    // 1/90 second. Neither may be 0.
    const double delay = 1.0 / kFramesPerSecond / speedFactor / animationSpeed;
    engine::Animate* animate =
        engine::Animate::create(engine::Animation::createWithSpriteFrames(frames, static_cast<float>(delay)));
    engine::Action* flipbook = loop ? static_cast<engine::Action*>(engine::RepeatForever::create(animate))
                                    : static_cast<engine::Action*>(engine::Repeat::create(animate, 1));
    // The tag lets callers find or stop the flipbook among the sprite's other actions.
    flipbook->setTag(kFlipbookTag);
    sprite->runAction(flipbook);
    return sprite;
}
