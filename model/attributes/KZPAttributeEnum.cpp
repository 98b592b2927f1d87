/*
 * Keeps the selected key as plain text, without checking it against any list. Adding items matters
 * only while nothing is selected.
 */
#include "model/attributes/KZPAttributeEnum.h"

void KZPAttributeEnum::addItem(const std::string& /*label*/, const std::string& key) {
    // With "a" then "b" added, "a" stays selected. A selection made earlier is not replaced.
    if (selected.empty()) setValue(key);
}

void KZPAttributeEnum::setValue(const std::string& key) {
    selected = key;
    valueChanged();
}

void KZPAttributeEnum::initWithDictionary(const engine::PlistDictionary& dictionary) {
    KZPAttribute::initWithDictionary(dictionary);
    // Goes through setValue, so loading runs the value-changed hook, whereas copyFrom assigns the
    // key without it.
    setValue(std::string(dictionary.valueForKey("selectedStringValue")));
}

engine::Dictionary* KZPAttributeEnum::getDictionary() {
    engine::Dictionary* dictionary = KZPAttribute::getDictionary();
    dictionary->setString(selected, "selectedStringValue");
    return dictionary;
}

void KZPAttributeEnum::copyFrom(const KZPAttribute* other) {
    KZPAttribute::copyFrom(other);
    if (const auto* source = dynamic_cast<const KZPAttributeEnum*>(other)) selected = source->selected;
}
