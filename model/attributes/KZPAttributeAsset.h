#pragma once
// Links a model of any class by id in the connections file.
#include "model/attributes/KZPAttribute.h"

class KZPAttributeAsset : public KZPAttribute {
public:
    static constexpr int kType = kTypeAsset;
    static KZPAttributeAsset* create(KZModel* owner, int flags);

    // Runs the value-changed hook.
    void setValue(KZModel* model);
    KZModel* getValue() const { return model; }

    void initConnectionsWithDictionary(const engine::Dictionary* dictionary) override;
    engine::Dictionary* getConnectionsDictionary() override;
    void copyFrom(const KZPAttribute* other) override;

private:
    KZPAttributeAsset(KZModel* owner, int flags) : KZPAttribute(owner, kType, flags) {}
    KZModel* model = nullptr;
};
