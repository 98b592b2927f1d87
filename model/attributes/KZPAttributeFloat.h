#pragma once
// A number with a default, bounds for the setters, a spread for random
// values and per-state curves that callers add to it as an offset. Files
// keep only what departs from the defaults.
#include <cfloat>

#include "model/attributes/KZPAttribute.h"

class KZPAttributeFloat : public KZPAttribute {
public:
    static constexpr int kType = kTypeFloat;

    // Value and default, clamped; no value-changed hook.
    void setDefaultValue(float x);
    void setValue(float x, bool silent = false);
    void setIntValue(int x);
    void setDefaultVariableValue(float x);
    // Bounds only: the current value is not clamped again.
    void setMinValue(float x) { minValue = x; }
    void setMaxValue(float x) { maxValue = x; }
    void setUseDefault(bool value) { useDefault = value; }
    void setEmpty(bool value) { empty = value; }

    float getValue() const { return value; }
    int getIntValue() const;
    float getDefaultValue() const { return defaultValue; }
    float getVariableValue() const { return variableValue; }
    float getMinValue() const { return minValue; }
    float getMaxValue() const { return maxValue; }
    bool isEmpty() const { return empty; }
    bool getUseDefault() const { return useDefault; }
    bool getUseDefaultVariable() const { return useDefaultVariable; }

    // value + variable x a uniform draw in [-1, 1].
    float getRandomValue() const;
    // The state's curve at the time; 0 without one.
    float getAnimatedValue(float time, int state) const;
    void addAnimationKey(float keyValue, float time, int state);

    void initWithDictionary(const engine::PlistDictionary& dictionary) override;
    engine::Dictionary* getDictionary() override;
    void copyFrom(const KZPAttribute* other) override;
    void logValue() override;
    std::vector<int> getAnimationKeyFrames(int state) override;
    std::vector<KZAnimationCurve*> getAnimationCurves(int state) override;
    // The first curve becomes the state's.
    void setAnimationCurves(std::vector<std::unique_ptr<KZAnimationCurve>> list, int state) override;

private:
    friend class KZPAttribute;  // the factory makes every typed attribute
    KZPAttributeFloat(KZModel* owner, int flags) : KZPAttribute(owner, kType, flags) {}
    float clamp(float x) const;

    float minValue = -FLT_MAX;
    float maxValue = FLT_MAX;
    bool empty = false;
    bool useDefault = true;
    bool useDefaultVariable = true;
    float defaultValue = 0;
    float variableDefault = 0;
    float variableValue = 0;
    float value = 0;
    KZAnimationCurveMap curves;
};
