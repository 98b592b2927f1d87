#pragma once
// Four float channels with no range of their own: each model decides whether
// its colours run 0 to 1 or 0 to 255.
#include "model/attributes/KZPAttribute.h"
#include "platform/base/Color.h"

class KZPAttributeColor : public KZPAttribute {
public:
    static constexpr int kType = kTypeColor;

    // No value-changed hook.
    void setDefaultValue(float r, float g, float b, float a);
    void setValue(float r, float g, float b, float a);
    engine::Color4F getValue() const { return color; }

    void initWithDictionary(const engine::PlistDictionary& dictionary) override;
    engine::Dictionary* getDictionary() override;
    void copyFrom(const KZPAttribute* other) override;

private:
    friend class KZPAttribute;  // the factory makes every typed attribute
    KZPAttributeColor(KZModel* owner, int flags) : KZPAttribute(owner, kType, flags) {}
    engine::Color4F color{0, 0, 0, 1};
};

// The channels under "r", "g", "b" and "a" ("%f"); a missing one reads 0.
// Gradient stops use the same keys.
engine::Color4F readColorChannels(const engine::PlistDictionary& dictionary);
void writeColorChannels(engine::Dictionary* dictionary, const engine::Color4F& color);
