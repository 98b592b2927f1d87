#pragma once
// Links a sound by id in the connections file.
//
// A model of another class under a read id is logged and read as no link.
#include "model/KZLinkedModel.h"
#include "model/attributes/KZPAttribute.h"

class KZModelSound;

class KZPAttributeSound : public KZPAttribute {
public:
    static constexpr int kType = kTypeSound;

    // Runs the value-changed hook.
    void setValue(KZModelSound* sound);
    // Null once the sound has left the registry.
    KZModelSound* getValue() const;

    void initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) override;
    engine::Dictionary* getConnectionsDictionary() override;
    void copyFrom(const KZPAttribute* other) override;

private:
    friend class KZPAttribute;  // the factory makes every typed attribute
    KZPAttributeSound(KZModel* owner, int flags) : KZPAttribute(owner, kType, flags) {}
    KZLinkedModel<KZModelSound> sound;
};
