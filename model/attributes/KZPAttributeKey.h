#pragma once
// A keyboard key in the authoring tool's key numbering (the input glue maps
// device keys to it); -1 is no key.
#include "model/attributes/KZPAttribute.h"

class KZPAttributeKey : public KZPAttribute {
public:
    static constexpr int kType = kTypeKey;

    void setDefaultValue(int code);
    void setValue(int code);
    int getValue() const { return keyCode; }
    int getDefaultValue() const { return defaultKeyCode; }

    void initWithDictionary(const engine::PlistDictionary& dictionary) override;
    engine::Dictionary* getDictionary() override;
    void copyFrom(const KZPAttribute* other) override;

private:
    friend class KZPAttribute;  // the factory makes every typed attribute
    KZPAttributeKey(KZModel* owner, int flags) : KZPAttribute(owner, kType, flags) {}
    int keyCode = -1;
    int defaultKeyCode = -1;
};
