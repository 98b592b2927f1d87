/*
 * Shows an image model as a node whose child sprite carries the picture and its flipbook. build()
 * makes the sprite and keeps its flipbook action; update() then advances the timer and applies the
 * model's transform to the node and its opacity to the children. Pausing or stopping acts on the
 * children's actions only, so the node's own keyframed motion goes on.
 */
#include "ui/KZPObjectImage.h"

#include <algorithm>

#include "model/classes/KZModelObjectImage.h"
#include "model/media/KZModelSpriteContainer.h"
#include "platform/actions/Composite.h"
#include "platform/actions/Fade.h"
#include "platform/graphics/ActionManager.h"
#include "platform/graphics/Sprite.h"

namespace {

constexpr int kFlipbookTag = KZModelSpriteContainer::kFlipbookTag;

}  // namespace

// A null container gives a null sprite, so callers test only the result.
engine::Sprite* createContainerSprite(KZModelSpriteContainer* container, float speedFactor, bool loop) {
    return container ? container->createSprite(speedFactor, loop) : nullptr;
}

KZPObjectImage* KZPObjectImage::create(KZModelObjectImage* model, float speedFactor, bool loop) {
    auto* image = new KZPObjectImage(model);
    image->init();
    image->build(speedFactor, loop);
    return engine::autoreleased(image);
}

KZPObjectImage::~KZPObjectImage() { engine::safeRelease(flipbook); }

void KZPObjectImage::build(float speedFactor, bool loop) {
    if (!model) return;
    if (engine::Sprite* sprite = createContainerSprite(model->getSpriteContainer(), speedFactor, loop)) {
        addChild(sprite);
        // Kept so that restartAnimation() can run it again after stopAnimation() has removed it
        // from the sprite; null for a still picture.
        engine::assignRetained(flipbook, sprite->getActionByTag(kFlipbookTag));
    }
    place();
    setUserData(model);
    setContentSize(model->getSize());
    // Sets the opacity, which place() leaves alone, before the image is first shown.
    update(0);
}

void KZPObjectImage::place() {
    setPosition(model->isStickToEdge() ? model->getScreenAnchoredPosition(timer, state)
                                       : model->getPosition(timer, state));
    setRotation(model->getRotation(timer, state));
    const engine::Point scale = model->getScale(timer, state);
    setScaleX(scale.x);
    setScaleY(scale.y);
}

void KZPObjectImage::update(float dt) {
    if (!model) return;
    timer += dt;
    const float autohide = model->getAutohide();
    // Starts once and stays set: restarting the timer does not bring a faded image back.
    if (autohide > 0 && isVisible() && !faded && timer >= autohide) {
        for (engine::Node* child : getChildren()) child->runAction(engine::Repeat::create(engine::FadeOut::create(2), 1));
        faded = true;
    }
    place();
    if (!faded) {
        // Model opacity and alpha multiply: 0.5 and 0.5 give 0.25, stored as 63.
        const float opacity = std::clamp(model->getOpacity(timer, state) * alpha, 0.0f, 1.0f);
        const auto value = static_cast<uint8_t>(opacity * 255);
        for (engine::Node* child : getChildren()) child->setOpacity(value);
    }
}

void KZPObjectImage::restartAnimation() {
    if (!model) return;
    timer = 0;
    // The model keeps an animation time of its own, which has to restart with the node's timer.
    model->setAnimationTime(0);
    for (engine::Node* child : getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (!sprite) continue;
        if (!faded) sprite->setOpacity(255);
        if (engine::Action* running = sprite->getActionByTag(kFlipbookTag)) {
            // stopAllActions() drops the sprite's hold on the action, so it is retained until it
            // runs again from its start.
            running->retain();
            sprite->stopAllActions();
            sprite->runAction(running);
            running->release();
        } else if (flipbook) {
            sprite->runAction(flipbook);
        }
    }
}

void KZPObjectImage::pauseAnimation() {
    for (engine::Node* child : getChildren()) getActionManager()->pauseTarget(child);
}

void KZPObjectImage::resumeAnimation() {
    for (engine::Node* child : getChildren()) getActionManager()->resumeTarget(child);
}

void KZPObjectImage::stopAnimation() {
    for (engine::Node* child : getChildren())
        if (child->getActionByTag(kFlipbookTag)) child->stopAllActions();
}

void KZPObjectImage::setFrame(int frame) {
    KZModelSpriteContainer* container = model ? model->getSpriteContainer() : nullptr;
    if (!container) return;
    for (engine::Node* child : getChildren())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child))
            if (engine::SpriteFrame* shown = container->getSpriteFrame(frame)) sprite->setDisplayFrame(shown);
}
