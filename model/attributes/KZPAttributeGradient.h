#pragma once
// Colour stops keyed by position. Kept in position order so that written
// files are the same from run to run.
#include <map>

#include "model/attributes/KZPAttribute.h"
#include "platform/base/Color.h"

class KZPAttributeGradient : public KZPAttribute {
public:
    static constexpr int kType = kTypeGradient;
    using Stops = std::map<float, engine::Color4F>;

    // Adds a stop or replaces the colour of the stop at exactly that position.
    void setStop(float position, const engine::Color4F& color);
    const Stops& getStops() const { return stops; }

    // Stops read from a file are added to those already there.
    void initWithDictionary(const engine::PlistDictionary& dictionary) override;
    engine::Dictionary* getDictionary() override;
    void copyFrom(const KZPAttribute* other) override;

private:
    friend class KZPAttribute;  // the factory makes every typed attribute
    KZPAttributeGradient(KZModel* owner, int flags) : KZPAttribute(owner, kType, flags) {}
    Stops stops;
};
