#pragma once
// Keyframe curve of an animated attribute value: cubic Bezier segments
// between keys, an offset that callers add to the attribute's base value.
// Keys added in code get automatic smooth controls; keys read from a file
// are kept exactly as stored (order and controls).
#include <memory>
#include <vector>

namespace engine {
class Dictionary;
class PlistDictionary;
}

class KZAnimationCurve {
public:
    struct Key {
        float inControl = 0;
        float time = 0;  // seconds
        float value = 0;
        float outControl = 0;
    };

    KZAnimationCurve() = default;
    virtual ~KZAnimationCurve() = default;

    // An empty curve to start a new animation from.
    static std::unique_ptr<KZAnimationCurve> createDefault();
    // The keys re-added in order: sorted, automatic controls, preset 4.
    std::unique_ptr<KZAnimationCurve> clone() const;

    // Adds a key, or replaces the value and controls of the key at that time.
    void addKey(float value, float time);
    float getValueAt(float time) const;
    // Key times in frames at 30 per second, rounded half away from zero.
    std::vector<int> getKeyFrames() const;

    virtual void initWithDictionary(const engine::PlistDictionary& dictionary);
    // Autoreleased.
    virtual engine::Dictionary* getDictionary() const;

    const std::vector<Key>& getKeys() const { return keys; }
    int getPreset() const { return preset; }
    void setPreset(int value) { preset = value; }

private:
    void recomputeInnerControls();

    std::vector<Key> keys;
    int preset = 4;  // the authoring tool's shape preset; kept, not interpreted
};
