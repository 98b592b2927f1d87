/*
 * Keeps a key code that is stored as decimal text under "value". Both setters run the
 * value-changed hook, while reading and copying assign the code directly without it.
 */
#include "model/attributes/KZPAttributeKey.h"

#include "platform/base/Numbers.h"

void KZPAttributeKey::setDefaultValue(int code) {
    // The hook runs in here, before the default changes, so getDefaultValue still gives the old
    // one then.
    setValue(code);
    defaultKeyCode = code;
}

void KZPAttributeKey::setValue(int code) {
    keyCode = code;
    valueChanged();
}

void KZPAttributeKey::initWithDictionary(const engine::PlistDictionary& dictionary) {
    KZPAttribute::initWithDictionary(dictionary);
    keyCode = dictionary.stringObjectForKey("value").intValue();
}

engine::Dictionary* KZPAttributeKey::getDictionary() {
    engine::Dictionary* dictionary = KZPAttribute::getDictionary();
    dictionary->setString(engine::formatString("%d", keyCode), "value");
    return dictionary;
}

void KZPAttributeKey::copyFrom(const KZPAttribute* other) {
    KZPAttribute::copyFrom(other);
    if (const auto* source = dynamic_cast<const KZPAttributeKey*>(other)) keyCode = source->keyCode;
}
