#pragma once
// A 2-D point with a default, a per-axis spread for random values and
// per-state curves for x and y. Files always keep the value.
#include "model/attributes/KZPAttribute.h"
#include "platform/base/Geometry.h"

class KZPAttributePoint : public KZPAttribute {
public:
    static constexpr int kType = kTypePoint;

    // Value and default; no value-changed hook.
    void setDefaultValue(const engine::Point& point);
    void setValue(const engine::Point& point, bool silent = false);
    void setUseDefault(bool value) { useDefault = value; }
    void setXEmpty(bool value) { xEmpty = value; }
    void setYEmpty(bool value) { yEmpty = value; }

    engine::Point getValue() const { return value; }
    engine::Point getDefaultValue() const { return defaultValue; }
    engine::Point getVariableValue() const { return variableValue; }
    bool isXEmpty() const { return xEmpty; }
    bool isYEmpty() const { return yEmpty; }
    bool getUseDefault() const { return useDefault; }

    // Per axis value + variable x a uniform draw in [-1, 1]; y draws first.
    engine::Point getRandomValue() const;
    // Per axis the state's curve at the time; 0 for an axis without one.
    engine::Point getAnimatedValue(float time, int state) const;
    void addAnimationKey(const engine::Point& point, float time, int state);

    void initWithDictionary(const engine::PlistDictionary& dictionary) override;
    engine::Dictionary* getDictionary() override;
    void copyFrom(const KZPAttribute* other) override;
    void logValue() override;
    // The key frames of the x curve.
    std::vector<int> getAnimationKeyFrames(int state) override;
    // [x curve, y curve] when the state has both.
    std::vector<KZAnimationCurve*> getAnimationCurves(int state) override;
    // list[0] becomes the x curve, list[1] the y curve.
    void setAnimationCurves(std::vector<std::unique_ptr<KZAnimationCurve>> list, int state) override;

private:
    friend class KZPAttribute;  // the factory makes every typed attribute
    KZPAttributePoint(KZModel* owner, int flags) : KZPAttribute(owner, kType, flags) {}

    engine::Point variableValue;
    engine::Point value;
    engine::Point defaultValue;
    bool xEmpty = false;
    bool yEmpty = false;
    bool useDefault = true;
    KZAnimationCurveMap xCurves;
    KZAnimationCurveMap yCurves;
};
