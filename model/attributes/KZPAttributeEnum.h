#pragma once
// The selected key of a choice. The item list stays in the authoring tool:
// only the selection is kept, and every key counts as an item.
#include <string>

#include "model/attributes/KZPAttribute.h"

class KZPAttributeEnum : public KZPAttribute {
public:
    static constexpr int kType = kTypeEnum;

    // The first item added becomes the selection.
    void addItem(const std::string& label, const std::string& key);
    void setValue(const std::string& key);
    std::string getValue() const { return selected; }
    bool hasItem(const std::string& /*key*/) const { return true; }

    void initWithDictionary(const engine::PlistDictionary& dictionary) override;
    engine::Dictionary* getDictionary() override;
    void copyFrom(const KZPAttribute* other) override;

private:
    friend class KZPAttribute;  // the factory makes every typed attribute
    KZPAttributeEnum(KZModel* owner, int flags) : KZPAttribute(owner, kType, flags) {}
    std::string selected;
};
