/*
 * Helpers that move values between dictionaries and fields, and look up animation curves by state.
 * The scalar readers all go through presentText, so an absent and an empty text count alike and
 * leave the field as it was. The curve queries go through curveOf, which never adds to the map;
 * only curveForKeys creates an entry.
 */
#include "model/attributes/KZPAttributeValues.h"

#include "platform/base/Random.h"

namespace kzattributes {

engine::PlistValue presentText(const engine::PlistDictionary& dictionary, std::string_view key) {
    const engine::PlistValue text = dictionary.stringObjectForKey(key);
    return text.length() > 0 ? text : engine::PlistValue();
}

bool readFloat(const engine::PlistDictionary& dictionary, std::string_view key, float& field) {
    const engine::PlistValue text = presentText(dictionary, key);
    // With the field at 2.5, a text of "4" makes it 4 and returns true, while an empty text keeps
    // 2.5 and returns false.
    if (text) field = text.floatValue();
    return static_cast<bool>(text);
}

bool readBool(const engine::PlistDictionary& dictionary, std::string_view key, bool& field) {
    const engine::PlistValue text = presentText(dictionary, key);
    if (text) field = text.boolValue();
    return static_cast<bool>(text);
}

bool readPoint(const engine::PlistDictionary& dictionary, std::string_view key, engine::Point& field) {
    const engine::PlistValue text = presentText(dictionary, key);
    if (text) field = text.pointValue();
    return static_cast<bool>(text);
}

void readCurves(const engine::PlistDictionary& dictionary, std::string_view key, KZAnimationCurveMap& curves) {
    if (const engine::PlistArray list = dictionary.arrayForKey(key)) curves = readAnimationCurves(list);
}

void writeCurves(engine::Dictionary* dictionary, const std::string& key, const KZAnimationCurveMap& curves) {
    // An empty map writes no key, and readCurves then leaves its target map unchanged.
    if (!curves.empty()) dictionary->setObject(writeAnimationCurves(curves), key);
}

void copyCurves(KZAnimationCurveMap& target, const KZAnimationCurveMap& source) {
    // The map owns its curves through unique_ptr, so they are cloned and later edits to one side
    // do not reach the other.
    if (!source.empty()) target = cloneAnimationCurves(source);
}

KZAnimationCurve* curveOf(const KZAnimationCurveMap& curves, int state) {
    const auto found = curves.find(state);
    return found == curves.end() ? nullptr : found->second.get();
}

KZAnimationCurve& curveForKeys(KZAnimationCurveMap& curves, int state) {
    // Indexing inserts a null pointer for a new state; the next line fills it before anyone can
    // see it.
    std::unique_ptr<KZAnimationCurve>& curve = curves[state];
    if (!curve) curve = KZAnimationCurve::createDefault();
    return *curve;
}

float curveValue(const KZAnimationCurveMap& curves, int state, float time) {
    const KZAnimationCurve* curve = curveOf(curves, state);
    return curve ? curve->getValueAt(time) : 0.0f;
}

std::vector<int> curveKeyFrames(const KZAnimationCurveMap& curves, int state) {
    const KZAnimationCurve* curve = curveOf(curves, state);
    return curve ? curve->getKeyFrames() : std::vector<int>();
}

std::vector<KZAnimationCurve*> curvesOfState(const KZAnimationCurveMap& curves, int state) {
    KZAnimationCurve* curve = curveOf(curves, state);
    return curve ? std::vector<KZAnimationCurve*>{curve} : std::vector<KZAnimationCurve*>();
}

float randomSpread() {
    // A draw of 0 gives -1, half of randomMax gives about 0 and randomMax itself gives 1. Both
    // operands are cast before dividing, so no integer division can cut off the fraction.
    return static_cast<float>(engine::randomNext()) / static_cast<float>(engine::randomMax) * 2.0f - 1.0f;
}

}  // namespace kzattributes
