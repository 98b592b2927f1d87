/*
 * Keeps a text and its default. The value-changed hook runs only from setValue; setting the
 * default, reading and copying assign the text directly.
 */
#include "model/attributes/KZPAttributeString.h"

void KZPAttributeString::setDefaultValue(const std::string& text) {
    value = text;
    defaultValue = text;
}

void KZPAttributeString::setValue(const std::string& text) {
    value = text;
    valueChanged();
}

void KZPAttributeString::initWithDictionary(const engine::PlistDictionary& dictionary) {
    KZPAttribute::initWithDictionary(dictionary);
    // Assigned without a presence check, so the earlier text never survives a read.
    value = dictionary.valueForKey("value");
}

engine::Dictionary* KZPAttributeString::getDictionary() {
    engine::Dictionary* dictionary = KZPAttribute::getDictionary();
    // Always written: a missing "value" reads back as the empty text, not as
    // the default.
    dictionary->setString(value, "value");
    return dictionary;
}

void KZPAttributeString::copyFrom(const KZPAttribute* other) {
    KZPAttribute::copyFrom(other);
    // The default stays this attribute's own.
    if (const auto* source = dynamic_cast<const KZPAttributeString*>(other)) value = source->value;
}
