/*
 * Keeps a link to a model owned elsewhere, and saves and loads it as an id under "value".
 */
#include "model/attributes/KZPAttributeAsset.h"

#include "model/KZModelController.h"
#include "model/KZModelLinks.h"

void KZPAttributeAsset::setValue(KZModel* value) {
    model.set(value);
    valueChanged();
}

void KZPAttributeAsset::initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) {
    KZPAttribute::initConnectionsWithDictionary(dictionary);
    // No class is asked for, so any model fits. An entry without an id leaves the link alone, and
    // loading does not run the hook.
    if (const std::optional<unsigned> id = linkedModelId(dictionary, "value"))
        model.set(KZModelController::sharedModelController()->getModelById(*id));
}

engine::Dictionary* KZPAttributeAsset::getConnectionsDictionary() {
    return putLinkedModelId(KZPAttribute::getConnectionsDictionary(), "value", getValue(), KZIdForm::signedText);
}

void KZPAttributeAsset::copyFrom(const KZPAttribute* other) {
    KZPAttribute::copyFrom(other);
    // Copies the link, not the model: both attributes then refer to the same one.
    if (const auto* source = dynamic_cast<const KZPAttributeAsset*>(other)) model = source->model;
}

KZModel* KZPAttributeAsset::getValue() const { return model.get(); }
