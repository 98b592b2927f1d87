#pragma once
// Links a model of any class by id in the connections file.
#include "model/KZLinkedModel.h"
#include "model/attributes/KZPAttribute.h"

class KZPAttributeAsset : public KZPAttribute {
public:
    static constexpr int kType = kTypeAsset;

    // Runs the value-changed hook.
    void setValue(KZModel* model);
    // Null once the model has left the registry.
    KZModel* getValue() const;

    void initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) override;
    engine::Dictionary* getConnectionsDictionary() override;
    void copyFrom(const KZPAttribute* other) override;

private:
    friend class KZPAttribute;  // the factory makes every typed attribute
    KZPAttributeAsset(KZModel* owner, int flags) : KZPAttribute(owner, kType, flags) {}
    KZLinkedModel<KZModel> model;
};
