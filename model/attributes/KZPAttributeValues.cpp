#include "model/attributes/KZPAttributeValues.h"

#include "platform/base/Random.h"

namespace kzattributes {

const engine::String* presentText(const engine::Dictionary* dictionary, const std::string& key) {
    const engine::String* text = dictionary ? dictionary->stringObjectForKey(key) : nullptr;
    return text && text->length() > 0 ? text : nullptr;
}

bool readFloat(const engine::Dictionary* dictionary, const std::string& key, float& field) {
    const engine::String* text = presentText(dictionary, key);
    if (text) field = text->floatValue();
    return text != nullptr;
}

bool readBool(const engine::Dictionary* dictionary, const std::string& key, bool& field) {
    const engine::String* text = presentText(dictionary, key);
    if (text) field = text->boolValue();
    return text != nullptr;
}

bool readPoint(const engine::Dictionary* dictionary, const std::string& key, engine::Point& field) {
    const engine::String* text = presentText(dictionary, key);
    if (text) field = text->pointValue();
    return text != nullptr;
}

void readCurves(const engine::Dictionary* dictionary, const std::string& key, KZAnimationCurveMap& curves) {
    if (const engine::Array* list = dictionary ? dictionary->arrayForKey(key) : nullptr)
        curves = readAnimationCurves(list);
}

void writeCurves(engine::Dictionary* dictionary, const std::string& key, const KZAnimationCurveMap& curves) {
    if (!curves.empty()) dictionary->setObject(writeAnimationCurves(curves), key);
}

void copyCurves(KZAnimationCurveMap& target, const KZAnimationCurveMap& source) {
    if (!source.empty()) target = cloneAnimationCurves(source);
}

KZAnimationCurve* curveOf(const KZAnimationCurveMap& curves, int state) {
    const auto found = curves.find(state);
    return found == curves.end() ? nullptr : found->second.get();
}

KZAnimationCurve& curveForKeys(KZAnimationCurveMap& curves, int state) {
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
    return static_cast<float>(engine::randomNext()) / static_cast<float>(engine::randomMax) * 2.0f - 1.0f;
}

}  // namespace kzattributes
