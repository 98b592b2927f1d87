#pragma once
// A text value with its default; every model's "Name" is one.
#include <string>

#include "model/attributes/KZPAttribute.h"

class KZPAttributeString : public KZPAttribute {
public:
    static constexpr int kType = kTypeString;

    // Value and default; no value-changed hook.
    void setDefaultValue(const std::string& text);
    void setValue(const std::string& text);
    std::string getValue() const { return value; }
    const std::string& getDefaultValue() const { return defaultValue; }

    void initWithDictionary(const engine::PlistDictionary& dictionary) override;
    engine::Dictionary* getDictionary() override;
    void copyFrom(const KZPAttribute* other) override;

private:
    friend class KZPAttribute;  // the factory makes every typed attribute
    KZPAttributeString(KZModel* owner, int flags) : KZPAttribute(owner, kType, flags) {}
    std::string value;
    std::string defaultValue;
};
