/*
 * Keeps an animation model and its looped flag in step, whether the animation is assigned, built
 * from a sprite container, loaded by id or cloned. Assigning or building pushes the flag onto the
 * animation; loading and copying take the flag from the animation instead.
 */
#include "model/attributes/KZPAttributeAnimation.h"

#include "model/KZModelController.h"
#include "model/KZModelLinks.h"
#include "model/attributes/KZPAttributeSprite.h"
#include "model/classes/KZModelObject.h"
#include "model/media/KZModelAnimation.h"
#include "model/media/KZModelSpriteContainer.h"

void KZPAttributeAnimation::setValue(KZModelAnimation* value) {
    if (!value) return;
    animation = value;
    // Set before the notifications, so listeners see the animation with its final looped flag.
    animation->setLooped(looped);
    if (getModel()) getModel()->attributeChanged(this);
    valueChanged();
}

void KZPAttributeAnimation::setLooped(bool value) {
    looped = value;
    if (animation) animation->setLooped(value);
}

void KZPAttributeAnimation::setSpriteContainer(KZModelSpriteContainer* container) {
    KZModelController* controller = KZModelController::sharedModelController();
    if (!animation) {
        // Made on first use and registered with the controller; later calls refill the same
        // animation. The 3 seconds last only until a container sets the real length.
        animation = new KZModelAnimation();
        animation->setDuration(3.0f);
        animation->setLooped(looped);
        controller->addModel(animation);
    }
    animation->removeAllFrames();
    // Stored before the null check, so passing null also forgets the earlier container.
    sourceContainer.set(container);
    if (!container) return;
    // One image model at the origin showing the container.
    auto* image = dynamic_cast<KZModelObject*>(controller->createModel("KZModelObjectImage"));
    if (!image) return;
    image->setPosition(engine::Point(0, 0));
    if (auto* picture = dynamic_cast<KZPAttributeSprite*>(image->getAttributeByName("Image")))
        picture->setValue(container);
    animation->addFrame(image);
    // 45 sprites at 30 per second give 1.5 seconds; the cast keeps the fraction.
    animation->setDuration(static_cast<float>(container->getSpriteCount()) / KZModelSpriteContainer::kFramesPerSecond);
}

KZModelSpriteContainer* KZPAttributeAnimation::getSpriteContainer() const {
    // The frame check matters when the image model could not be created: the container is stored
    // by then, but the animation shows nothing.
    return animation && animation->getFrameCount() > 0 ? sourceContainer.get() : nullptr;
}

void KZPAttributeAnimation::initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) {
    KZPAttribute::initConnectionsWithDictionary(dictionary);
    const std::optional<unsigned> id = linkedModelId(dictionary, "value");
    // Without an id the present animation and flag stay as they are.
    if (!id) return;
    animation = KZModelController::sharedModelController()->getModelById<KZModelAnimation>(*id, "KZPAttributeAnimation");
    if (animation) looped = animation->isLooped();
}

engine::Dictionary* KZPAttributeAnimation::getConnectionsDictionary() {
    return putLinkedModelId(KZPAttribute::getConnectionsDictionary(), "value", animation, KZIdForm::signedText);
}

void KZPAttributeAnimation::detach() {
    if (animation) animation->remove();
}

void KZPAttributeAnimation::copyFrom(const KZPAttribute* other) {
    KZPAttribute::copyFrom(other);
    const auto* source = dynamic_cast<const KZPAttributeAnimation*>(other);
    if (!source || !source->animation) return;
    // Cloned rather than shared, because detach removes the animation and would otherwise take it
    // from the other attribute too.
    animation = static_cast<KZModelAnimation*>(source->animation->clone());
    looped = animation->isLooped();
}
