/*
 * Holds a number that the setters clamp, while loading and copying assign it directly. Values and
 * flags are saved only where they differ from their defaults, and loading relies on the same
 * defaults being in place. Curves live apart from the number, one per state, and never alter it.
 */
#include "model/attributes/KZPAttributeFloat.h"

#include "model/KZHelpers.h"
#include "model/attributes/KZPAttributeValues.h"
#include "platform/base/Numbers.h"

using namespace kzattributes;

float KZPAttributeFloat::clamp(float x) const {
    // In this order, so that min above max gives max.
    const float low = x > minValue ? x : minValue;
    // With bounds 0 and 1, 1.5 gives 1. With min 10 and max 5, 7 is raised to 10 and then cut to
    // 5. NaN fails the first comparison and so starts from min.
    return low > maxValue ? maxValue : low;
}

void KZPAttributeFloat::setDefaultValue(float x) {
    // Uses the bounds in force now, so set them before the default.
    value = clamp(x);
    defaultValue = value;
}

void KZPAttributeFloat::setValue(float x, bool silent) {
    value = clamp(x);
    if (!silent) valueChanged();
}

void KZPAttributeFloat::setIntValue(int x) { setValue(static_cast<float>(x)); }

void KZPAttributeFloat::setDefaultVariableValue(float x) {
    variableValue = x;
    valueChanged();
    // Set after the hook, which therefore runs while the former default is still stored.
    variableDefault = variableValue;
}

int KZPAttributeFloat::getIntValue() const { return engine::floatToInt(value); }

// With value 10 and variable 2 the result lies between 8 and 12. It is not clamped, so it can pass
// the bounds.
float KZPAttributeFloat::getRandomValue() const { return randomSpread() * variableValue + value; }

float KZPAttributeFloat::getAnimatedValue(float time, int state) const { return curveValue(curves, state, time); }

void KZPAttributeFloat::addAnimationKey(float keyValue, float time, int state) {
    curveForKeys(curves, state).addKey(keyValue, time);
}

void KZPAttributeFloat::initWithDictionary(const engine::PlistDictionary& dictionary) {
    KZPAttribute::initWithDictionary(dictionary);
    // Values from a file bypass the bounds.
    readFloat(dictionary, "value", value);
    readFloat(dictionary, "variableValue", variableValue);
    readBool(dictionary, "useDefault", useDefault);
    // Only a true flag is written, so a missing key has to clear whatever was set before.
    if (!readBool(dictionary, "isEmpty", empty)) empty = false;
    // The spelling of this key must stay the same here and in getDictionary, or saved flags are no
    // longer found.
    readBool(dictionary, "useDefaultVarible", useDefaultVariable);
    readCurves(dictionary, "animations", curves);
}

engine::Dictionary* KZPAttributeFloat::getDictionary() {
    engine::Dictionary* dictionary = KZPAttribute::getDictionary();
    if (value != defaultValue) dictionary->setString(engine::formatString("%f", value), "value");
    if (variableValue != variableDefault)
        dictionary->setString(engine::formatString("%f", variableValue), "variableValue");
    // This flag starts as true and isEmpty as false, so each is written only in its other state.
    if (!useDefault) dictionary->setString("0", "useDefault");
    if (empty) dictionary->setString("1", "isEmpty");
    if (!useDefaultVariable) dictionary->setString("0", "useDefaultVarible");
    writeCurves(dictionary, "animations", curves);
    return dictionary;
}

void KZPAttributeFloat::copyFrom(const KZPAttribute* other) {
    KZPAttribute::copyFrom(other);
    const auto* source = dynamic_cast<const KZPAttributeFloat*>(other);
    if (!source) return;
    // Bounds and defaults stay this attribute's own, and the copied value is not clamped to them.
    value = source->value;
    variableValue = source->variableValue;
    empty = source->empty;
    useDefault = source->useDefault;
    useDefaultVariable = source->useDefaultVariable;
    copyCurves(curves, source->curves);
}

void KZPAttributeFloat::logValue() { debugLog("name: %s - %f", getName().c_str(), value); }

std::vector<int> KZPAttributeFloat::getAnimationKeyFrames(int state) { return curveKeyFrames(curves, state); }

std::vector<KZAnimationCurve*> KZPAttributeFloat::getAnimationCurves(int state) { return curvesOfState(curves, state); }

void KZPAttributeFloat::setAnimationCurves(std::vector<std::unique_ptr<KZAnimationCurve>> list, int state) {
    // Replaces the state's curve with the first one; the others are destroyed with the list. An
    // empty list or a null first entry leaves the present curve in place.
    if (!list.empty() && list.front()) curves[state] = std::move(list.front());
}
