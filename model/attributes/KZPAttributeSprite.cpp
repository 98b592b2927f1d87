/*
 * Keeps a link to a sprite container and stores it as an id in the connections data. Setting or
 * reading a link also pushes the effect flag to the container, so the flag has to be set before
 * the link is made. Copying takes over the link alone and runs neither attributeChanged nor the
 * value-changed hook.
 */
#include "model/attributes/KZPAttributeSprite.h"

#include "model/KZModelController.h"
#include "model/KZModelLinks.h"
#include "model/media/KZModelSpriteContainer.h"

void KZPAttributeSprite::setValue(KZModelSpriteContainer* value) {
    container.set(value);
    if (value) value->setEffect(effect);
    // The link is already in place here, so the owner can read the new container through getValue.
    if (getModel()) getModel()->attributeChanged(this);
    valueChanged();
}

void KZPAttributeSprite::initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) {
    KZPAttribute::initConnectionsWithDictionary(dictionary);
    const std::optional<unsigned> id = linkedModelId(dictionary, "value");
    if (!id) return;
    KZModelController* controller = KZModelController::sharedModelController();
    auto* linked = controller->getModelById<KZModelSpriteContainer>(*id, "KZPAttributeSprite");
    container.set(linked);
    // A missing model is reported like one of another class.
    if (!controller->getModelById(*id)) debugLog("[KZPAttributeSprite] - object type id mismatch");
    // The typed lookup may have given null, which has unlinked the old container.
    if (linked) linked->setEffect(effect);
}

engine::Dictionary* KZPAttributeSprite::getConnectionsDictionary() {
    return putLinkedModelId(KZPAttribute::getConnectionsDictionary(), "value", getValue(), KZIdForm::signedText);
}

void KZPAttributeSprite::copyFrom(const KZPAttribute* other) {
    KZPAttribute::copyFrom(other);
    if (const auto* source = dynamic_cast<const KZPAttributeSprite*>(other)) container = source->container;
}

KZModelSpriteContainer* KZPAttributeSprite::getValue() const { return container.get(); }
