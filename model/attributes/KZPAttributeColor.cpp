/*
 * Stores a colour and converts it to and from four text entries through two free functions that
 * other attributes can share.
 */
#include "model/attributes/KZPAttributeColor.h"

#include "platform/base/Numbers.h"

void KZPAttributeColor::setDefaultValue(float r, float g, float b, float a) { color = {r, g, b, a}; }

void KZPAttributeColor::setValue(float r, float g, float b, float a) {
    color = {r, g, b, a};
    valueChanged();
}

void KZPAttributeColor::initWithDictionary(const engine::PlistDictionary& dictionary) {
    KZPAttribute::initWithDictionary(dictionary);
    // Replaces all four channels: a dictionary with none of them gives 0, 0, 0, 0, so even the
    // initial alpha of 1 is lost.
    color = readColorChannels(dictionary);
}

engine::Dictionary* KZPAttributeColor::getDictionary() {
    engine::Dictionary* dictionary = KZPAttribute::getDictionary();
    // Written even when unchanged, because a channel left out would read back as 0.
    writeColorChannels(dictionary, color);
    return dictionary;
}

void KZPAttributeColor::copyFrom(const KZPAttribute* other) {
    KZPAttribute::copyFrom(other);
    if (const auto* source = dynamic_cast<const KZPAttributeColor*>(other)) color = source->color;
}

engine::Color4F readColorChannels(const engine::PlistDictionary& dictionary) {
    auto channel = [&dictionary](const char* key) { return dictionary.stringObjectForKey(key).floatValue(); };
    return {channel("r"), channel("g"), channel("b"), channel("a")};
}

void writeColorChannels(engine::Dictionary* dictionary, const engine::Color4F& color) {
    // "%f" keeps six decimals, so 0.1234567 is stored as 0.123457.
    dictionary->setString(engine::formatString("%f", color.r), "r");
    dictionary->setString(engine::formatString("%f", color.g), "g");
    dictionary->setString(engine::formatString("%f", color.b), "b");
    dictionary->setString(engine::formatString("%f", color.a), "a");
}
