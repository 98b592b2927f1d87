/*
 * Holds a point whose axes are animated by two separate curve maps keyed by state. Keys are added
 * to both maps at the same time value, and a state's curves are handed out or replaced only as an
 * x and y pair. Reading and copying assign the fields directly, so the value-changed hook runs
 * only from a setValue call that is not silent. The default is neither written to the dictionary
 * nor copied.
 */
#include "model/attributes/KZPAttributePoint.h"

#include "model/KZHelpers.h"
#include "model/attributes/KZPAttributeValues.h"

using namespace kzattributes;

void KZPAttributePoint::setDefaultValue(const engine::Point& point) {
    value = point;
    defaultValue = point;
}

void KZPAttributePoint::setValue(const engine::Point& point, bool silent) {
    value = point;
    if (!silent) valueChanged();
}

engine::Point KZPAttributePoint::getRandomValue() const {
    // With value 100, variable 10 and a draw of -0.5 this gives 95. Two statements fix the order
    // of the draws; swapping them would change the points a given random sequence yields.
    const float y = randomSpread() * variableValue.y + value.y;
    const float x = randomSpread() * variableValue.x + value.x;
    return {x, y};
}

engine::Point KZPAttributePoint::getAnimatedValue(float time, int state) const {
    return {curveValue(xCurves, state, time), curveValue(yCurves, state, time)};
}

void KZPAttributePoint::addAnimationKey(const engine::Point& point, float time, int state) {
    curveForKeys(xCurves, state).addKey(point.x, time);
    curveForKeys(yCurves, state).addKey(point.y, time);
}

void KZPAttributePoint::initWithDictionary(const engine::PlistDictionary& dictionary) {
    KZPAttribute::initWithDictionary(dictionary);
    readPoint(dictionary, "value", value);
    readPoint(dictionary, "variableValue", variableValue);
    // The flag is written only when set, so a missing key has to reset it to false. useDefault
    // below instead keeps its present value when its key is missing.
    if (!readBool(dictionary, "isXEmpty", xEmpty)) xEmpty = false;
    if (!readBool(dictionary, "isYEmpty", yEmpty)) yEmpty = false;
    readBool(dictionary, "useDefault", useDefault);
    readCurves(dictionary, "animationsX", xCurves);
    readCurves(dictionary, "animationsY", yCurves);
}

engine::Dictionary* KZPAttributePoint::getDictionary() {
    engine::Dictionary* dictionary = KZPAttribute::getDictionary();
    // Three decimals are kept, so 1.23456 is stored as 1.235.
    dictionary->setString(engine::stringFromPoint(value, "%.3f"), "value");
    if (variableValue.x != 0 || variableValue.y != 0)
        dictionary->setString(engine::stringFromPoint(variableValue, "%.3f"), "variableValue");
    if (xEmpty) dictionary->setString("1", "isXEmpty");
    if (yEmpty) dictionary->setString("1", "isYEmpty");
    if (!useDefault) dictionary->setString("0", "useDefault");
    writeCurves(dictionary, "animationsX", xCurves);
    writeCurves(dictionary, "animationsY", yCurves);
    return dictionary;
}

void KZPAttributePoint::copyFrom(const KZPAttribute* other) {
    KZPAttribute::copyFrom(other);
    const auto* source = dynamic_cast<const KZPAttributePoint*>(other);
    if (!source) return;
    value = source->value;
    variableValue = source->variableValue;
    xEmpty = source->xEmpty;
    yEmpty = source->yEmpty;
    useDefault = source->useDefault;
    // A source without curves leaves the curves here in place.
    copyCurves(xCurves, source->xCurves);
    copyCurves(yCurves, source->yCurves);
}

void KZPAttributePoint::logValue() { debugLog("name: %s - {%f,%f}", getName().c_str(), value.x, value.y); }

std::vector<int> KZPAttributePoint::getAnimationKeyFrames(int state) { return curveKeyFrames(xCurves, state); }

std::vector<KZAnimationCurve*> KZPAttributePoint::getAnimationCurves(int state) {
    KZAnimationCurve* x = curveOf(xCurves, state);
    KZAnimationCurve* y = curveOf(yCurves, state);
    return x && y ? std::vector<KZAnimationCurve*>{x, y} : std::vector<KZAnimationCurve*>();
}

void KZPAttributePoint::setAnimationCurves(std::vector<std::unique_ptr<KZAnimationCurve>> list, int state) {
    // A short list or a null among the first two changes neither axis, so x and y stay a pair.
    if (list.size() < 2 || !list[0] || !list[1]) return;
    // The list's ownership moves into the maps and the replaced curves are destroyed, so pointers
    // obtained earlier from getAnimationCurves for this state must not be used afterwards.
    xCurves[state] = std::move(list[0]);
    yCurves[state] = std::move(list[1]);
}
