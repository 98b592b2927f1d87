#pragma once
// A flag with a default and per-state curves; the curves are only read,
// written and copied.
#include "model/attributes/KZPAttribute.h"

class KZPAttributeBoolean : public KZPAttribute {
public:
    static constexpr int kType = kTypeBoolean;

    // Value and default; no value-changed hook.
    void setDefaultValue(bool flag);
    void setValue(bool flag, bool silent = false);
    bool getValue() const { return value; }
    bool getDefaultValue() const { return defaultValue; }

    void initWithDictionary(const engine::PlistDictionary& dictionary) override;
    engine::Dictionary* getDictionary() override;
    void copyFrom(const KZPAttribute* other) override;
    std::vector<int> getAnimationKeyFrames(int state) override;
    std::vector<KZAnimationCurve*> getAnimationCurves(int state) override;

private:
    friend class KZPAttribute;  // the factory makes every typed attribute
    KZPAttributeBoolean(KZModel* owner, int flags) : KZPAttribute(owner, kType, flags) {}

    bool value = false;
    bool defaultValue = false;
    KZAnimationCurveMap curves;
};
