/*
 * Keeps colour stops in a map ordered by position and saves them as an array of dictionaries, each
 * with a position and the colour channels.
 */
#include "model/attributes/KZPAttributeGradient.h"

#include <cmath>

#include "model/attributes/KZPAttributeColor.h"
#include "platform/base/Numbers.h"

void KZPAttributeGradient::setStop(float position, const engine::Color4F& color) {
    // NaN has no place in an ordered map.
    if (std::isnan(position)) return;
    // A second stop at the same position replaces the colour of the first.
    stops[position] = color;
}

void KZPAttributeGradient::initWithDictionary(const engine::PlistDictionary& dictionary) {
    KZPAttribute::initWithDictionary(dictionary);
    // Stops are added to those already held, not put in their place; entries that are not
    // dictionaries are skipped.
    for (const engine::PlistEntry& item : dictionary.arrayForKey("gradients"))
        if (const engine::PlistDictionary stop = item.value.dictionary())
            setStop(stop.stringObjectForKey("pos").floatValue(), readColorChannels(stop));
}

engine::Dictionary* KZPAttributeGradient::getDictionary() {
    engine::Dictionary* dictionary = KZPAttribute::getDictionary();
    if (stops.empty()) return dictionary;
    engine::Array* list = engine::Array::create();
    for (const auto& entry : stops) {
        engine::Dictionary* stop = engine::Dictionary::create();
        // Six decimals are kept, so stops at 0.5 and 0.5000001 are both written as 0.500000 and
        // load as one.
        stop->setString(engine::formatString("%f", entry.first), "pos");
        writeColorChannels(stop, entry.second);
        list->addObject(stop);
    }
    dictionary->setObject(list, "gradients");
    return dictionary;
}

void KZPAttributeGradient::copyFrom(const KZPAttribute* other) {
    KZPAttribute::copyFrom(other);
    if (const auto* source = dynamic_cast<const KZPAttributeGradient*>(other)) stops = source->stops;
}
