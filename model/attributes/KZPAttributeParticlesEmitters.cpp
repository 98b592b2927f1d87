/*
 * Keeps a list of emitter models that is filled from ids in the connections data, from clones or
 * by direct calls. All three ways go through addEmitter, which drops null, models of another class
 * and duplicates.
 */
#include "model/attributes/KZPAttributeParticlesEmitters.h"

#include "model/KZModelController.h"
#include "model/KZModelLinks.h"

void KZPAttributeParticlesEmitters::addEmitter(KZModel* emitter) {
    // A second entry would be removed, cloned and drawn twice.
    if (emitter && emitter->hasClassName(kEmitterClassName) && !emitters.contains(emitter)) emitters.append(emitter);
}

void KZPAttributeParticlesEmitters::initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) {
    KZPAttribute::initConnectionsWithDictionary(dictionary);
    KZModelController* controller = KZModelController::sharedModelController();
    for (unsigned id : linkedModelIds(dictionary, "emitters"))
        addEmitter(controller->getModelById(id, kEmitterClassName, "KZPAttributeParticlesEmitters"));
}

engine::Dictionary* KZPAttributeParticlesEmitters::getConnectionsDictionary() {
    engine::Dictionary* dictionary = KZPAttribute::getConnectionsDictionary();
    // The base may hand back null, and an empty list leaves the key out.
    if (dictionary && !emitters.empty())
        dictionary->setObject(modelIdArray(emitters, KZIdForm::unsignedText), "emitters");
    return dictionary;
}

void KZPAttributeParticlesEmitters::detach() {
    // Walks a snapshot, so the loop does not depend on the list staying unchanged during removal.
    for (KZModel* emitter : emitters.snapshot()) emitter->remove();
    emitters.clear();
}

void KZPAttributeParticlesEmitters::copyFrom(const KZPAttribute* other) {
    KZPAttribute::copyFrom(other);
    // Without this check a self-copy would remove the very emitters it is about to clone.
    if (other == this) return;
    detach();
    if (const auto* source = dynamic_cast<const KZPAttributeParticlesEmitters*>(other))
        for (KZModel* emitter : source->emitters) addEmitter(emitter->clone());
}
