#pragma once
// Holds a particle system's emitter models, listed by id in the
// connections file and removed with the owner.
//
// A model of another class under a read id is logged and read as no link.
#include "model/KZModel.h"
#include "model/KZModelList.h"
#include "model/attributes/KZPAttribute.h"

// particle system.
class KZPAttributeParticlesEmitters : public KZPAttribute {
public:
    static constexpr int kType = kTypeParticlesEmitters;
    static constexpr const char* kEmitterClassName = "KZModelObjectAssetParticlesEmitter";

    const KZModelList<KZModel>& getEmitters() const { return emitters; }
    // Emitters only, each once.
    void addEmitter(KZModel* emitter);

    // Appends the emitters listed by id (the list is not cleared first).
    void initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) override;
    engine::Dictionary* getConnectionsDictionary() override;
    // Removes and drops every emitter.
    void detach() override;
    // Drops the own emitters, then holds registered clones of the source's.
    void copyFrom(const KZPAttribute* other) override;

private:
    friend class KZPAttribute;  // the factory makes every typed attribute
    KZPAttributeParticlesEmitters(KZModel* owner, int flags) : KZPAttribute(owner, kType, flags) {}
    KZModelList<KZModel> emitters;
};
