/*
 * Keeps a link to a sound model and stores it as an id under "value" in the connections data.
 * Setting and copying run the value-changed hook; reading the link does not.
 */
#include "model/attributes/KZPAttributeSound.h"

#include "model/KZModelController.h"
#include "model/KZModelLinks.h"
#include "model/media/KZModelSound.h"

void KZPAttributeSound::setValue(KZModelSound* value) {
    sound.set(value);
    valueChanged();
}

void KZPAttributeSound::initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) {
    KZPAttribute::initConnectionsWithDictionary(dictionary);
    // Without an id the present link stays; an id that finds no sound replaces it with null.
    if (const std::optional<unsigned> id = linkedModelId(dictionary, "value"))
        sound.set(KZModelController::sharedModelController()->getModelById<KZModelSound>(*id, "KZPAttributeSound"));
}

engine::Dictionary* KZPAttributeSound::getConnectionsDictionary() {
    return putLinkedModelId(KZPAttribute::getConnectionsDictionary(), "value", getValue(), KZIdForm::unsignedText);
}

void KZPAttributeSound::copyFrom(const KZPAttribute* other) {
    KZPAttribute::copyFrom(other);
    // A source without a sound clears the link here as well.
    if (const auto* source = dynamic_cast<const KZPAttributeSound*>(other)) setValue(source->getValue());
}

KZModelSound* KZPAttributeSound::getValue() const { return sound.get(); }
