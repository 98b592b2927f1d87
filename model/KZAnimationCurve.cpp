/*
 * Evaluates a keyframed value over time, one cubic Bezier segment per pair of neighbouring keys,
 * and converts the keys to and from a property list. Keys added in code go through addKey, which
 * keeps a sorted list sorted and derives smooth inner controls, while keys read from a dictionary
 * are appended untouched. Evaluation walks the list from the front and relies on ascending times.
 */
#include "model/KZAnimationCurve.h"

#include <cmath>

#include "platform/base/Containers.h"
#include "platform/base/Numbers.h"
#include "platform/base/PropertyListView.h"

std::unique_ptr<KZAnimationCurve> KZAnimationCurve::createDefault() {
    // Built once, on the first call; callers receive their own clone, so editing one new curve
    // cannot affect another.
    static const KZAnimationCurve prototype = [] {
        KZAnimationCurve curve;
        curve.preset = 5;
        return curve;
    }();
    return prototype.clone();
}

// Going through addKey means hand-set controls are not carried over, and keys that share a time
// merge into one holding the last value.
std::unique_ptr<KZAnimationCurve> KZAnimationCurve::clone() const {
    auto copy = std::make_unique<KZAnimationCurve>();
    for (const Key& key : keys) copy->addKey(key.value, key.time);
    return copy;
}

void KZAnimationCurve::addKey(float value, float time) {
    std::size_t position = 0;
    for (; position < keys.size(); ++position) {
        Key& key = keys[position];
        if (key.time == time) {
            // A matching time overwrites in place, so the list never gains a second key at that
            // time, and both controls become flat at the new value.
            key.inControl = key.value = key.outControl = value;
            return;
        }
        if (key.time > time) break;
    }
    Key key;
    key.inControl = key.value = key.outControl = value;
    key.time = time;
    // position is the first key with a later time, or the end of the list when there is none.
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(position), key);
    // Covers the whole list, so inserting into a curve read from a file also replaces the stored
    // controls of its inner keys.
    recomputeInnerControls();
}

void KZAnimationCurve::recomputeInnerControls() {
    // Each inner key's controls sit halfway to its neighbours, shifted so
    // that they centre on the key's value: the curve passes smoothly through.
    for (std::size_t j = 1; j + 1 < keys.size(); ++j) {
        const double previous = keys[j - 1].value;
        const double current = keys[j].value;
        const double next = keys[j + 1].value;
        const float in = static_cast<float>((previous + current) * 0.5);
        const float out = static_cast<float>((next + current) * 0.5);
        // For values 0, 10 and 40 the midpoints are 5 and 25, and the shift is -5. The controls
        // become 0 and 20, centred on 10. The first and last keys are not visited and keep the
        // controls they had.
        const float shift = static_cast<float>(((current - out) + (current - in)) * 0.5);
        keys[j].inControl = in + shift;
        keys[j].outControl = out + shift;
    }
}

// Outside the range of the keys the curve holds its first or last value instead of extrapolating.
float KZAnimationCurve::getValueAt(float t) const {
    if (keys.empty()) return 0;
    if (keys.size() == 1) return keys[0].value;
    // Counts the leading keys at or before t. When two keys share a time both are passed, so the
    // later one starts the segment and the value jumps there.
    std::size_t passed = 0;
    while (passed < keys.size() && keys[passed].time <= t) ++passed;
    if (passed == 0) return keys[0].value;
    const std::size_t i = passed - 1;
    if (i == keys.size() - 1) return keys[i].value;
    // keys[i].time <= t < keys[i + 1].time, so the span is never zero.
    const Key& a = keys[i];
    const Key& b = keys[i + 1];
    // Progress through the segment is linear in time; the Bezier shapes only the value. With keys
    // 0 at 0 s and 10 at 2 s and flat controls, t = 0.5 gives u = 0.25 and a result of 1.5625.
    const float u = (t - a.time) / (b.time - a.time);
    const float v = 1 - u;
    return v * v * v * a.value + 3 * u * v * v * a.outControl + 3 * u * u * v * b.inControl + u * u * u * b.value;
}

std::vector<int> KZAnimationCurve::getKeyFrames() const {
    std::vector<int> frames;
    frames.reserve(keys.size());
    // A key at 0.5 s becomes frame 15. Close keys can round to the same frame, and duplicates are
    // kept so that indices match the key list.
    for (const Key& key : keys) frames.push_back(engine::floatToInt(std::round(key.time / (1.0 / 30))));
    return frames;
}

void KZAnimationCurve::initWithDictionary(const engine::PlistDictionary& dictionary) {
    if (!dictionary) return;
    if (const engine::PlistArray points = dictionary.arrayForKey("points")) {
        // Texts in pairs: {time,value} then {inControl,outControl}. Anything
        // that is not a text reads as an empty one, keeping the pairing.
        auto pointAt = [&points](unsigned index) { return points.objectAtIndex(index).pointValue(); };
        keys.reserve(keys.size() + points.count() / 2);
        // An unpaired last text is ignored: five texts give two keys.
        for (unsigned i = 0; i + 1 < points.count(); i += 2) {
            const engine::Point timeValue = pointAt(i);
            const engine::Point controls = pointAt(i + 1);
            Key key;
            key.time = timeValue.x;
            key.value = timeValue.y;
            key.inControl = controls.x;
            key.outControl = controls.y;
            keys.push_back(key);
        }
    }
    preset = dictionary.stringObjectForKey("preset").intValue();
}

// Writes the same pairs that initWithDictionary reads, in list order. Three decimals are kept, so
// a time of one third comes back as 0.333.
engine::Dictionary* KZAnimationCurve::getDictionary() const {
    engine::Dictionary* dictionary = engine::Dictionary::create();
    engine::Array* points = engine::Array::create();
    for (const Key& key : keys) {
        points->addObject(engine::String::create(engine::formatString("{%.3f,%.3f}", key.time, key.value)));
        points->addObject(engine::String::create(engine::formatString("{%.3f,%.3f}", key.inControl, key.outControl)));
    }
    dictionary->setObject(points, "points");
    dictionary->setString(engine::formatString("%d", preset), "preset");
    return dictionary;
}
