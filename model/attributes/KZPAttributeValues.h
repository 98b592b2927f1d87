#pragma once
// Reading and writing helpers shared by the value attributes: most keys are
// read only when present and not empty (otherwise the field keeps its value),
// and the per-state curve maps answer the same questions for every type.
#include <string>
#include <string_view>
#include <vector>

#include "model/attributes/KZPAttribute.h"
#include "platform/base/Containers.h"
#include "platform/base/Geometry.h"

namespace kzattributes {

// The text under a key when it is present and not empty; none otherwise.
engine::PlistValue presentText(const engine::PlistDictionary& dictionary, std::string_view key);

// Each sets the field from a present, non-empty text and says whether it did.
bool readFloat(const engine::PlistDictionary& dictionary, std::string_view key, float& field);
bool readBool(const engine::PlistDictionary& dictionary, std::string_view key, bool& field);
bool readPoint(const engine::PlistDictionary& dictionary, std::string_view key, engine::Point& field);

// Replaces the map when the dictionary holds a list under the key.
void readCurves(const engine::PlistDictionary& dictionary, std::string_view key, KZAnimationCurveMap& curves);
// Puts the list under the key when the map is not empty.
void writeCurves(engine::Dictionary* dictionary, const std::string& key, const KZAnimationCurveMap& curves);
// Replaces target by a copy of source unless source is empty.
void copyCurves(KZAnimationCurveMap& target, const KZAnimationCurveMap& source);

// The state's curve; null when it has none.
KZAnimationCurve* curveOf(const KZAnimationCurveMap& curves, int state);
// The state's curve, made empty when missing.
KZAnimationCurve& curveForKeys(KZAnimationCurveMap& curves, int state);
// 0 without a curve.
float curveValue(const KZAnimationCurveMap& curves, int state, float time);
std::vector<int> curveKeyFrames(const KZAnimationCurveMap& curves, int state);
std::vector<KZAnimationCurve*> curvesOfState(const KZAnimationCurveMap& curves, int state);

// One draw of the project's random source scaled to [-1, 1], in single
// precision as the game's formulas expect.
float randomSpread();

}  // namespace kzattributes
