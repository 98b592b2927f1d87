/*
 * Translates between models and the id texts that stand for them in connections dictionaries. The
 * readers return bare ids and leave the registry look-up to the caller, while the writers take the
 * id from a model and spell it signed or unsigned.
 */
#include "model/KZModelLinks.h"

#include <cstdint>

#include "model/KZModel.h"
#include "platform/base/Numbers.h"

// Parsing in 64 bits and keeping the low 32 makes both spellings agree: "3000000000" and
// "-1294967296" both give 3000000000.
unsigned linkedModelId(const engine::PlistValue& text) {
    return static_cast<unsigned>(static_cast<uint64_t>(text.int64Value()) & 0xFFFFFFFFu);
}

std::optional<unsigned> linkedModelId(const engine::PlistDictionary& dictionary, std::string_view key) {
    const engine::PlistValue text = dictionary.stringObjectForKey(key);
    // Tells a missing id from a zero one: the text "0" still gives the id 0.
    if (text.length() == 0) return std::nullopt;
    return linkedModelId(text);
}

std::vector<unsigned> linkedModelIds(const engine::PlistDictionary& dictionary, std::string_view key) {
    std::vector<unsigned> ids;
    const engine::PlistArray list = dictionary.arrayForKey(key);
    ids.reserve(list.count());
    for (const engine::PlistEntry& item : list)
        if (item.value.isText()) ids.push_back(linkedModelId(item.value));
    return ids;
}

engine::String* modelIdText(const KZModel* model, KZIdForm form) {
    const unsigned id = model->getId();
    if (form == KZIdForm::signedText) return engine::String::create(engine::formatString("%d", static_cast<int>(id)));
    return engine::String::create(engine::formatString("%u", id));
}

engine::Dictionary* putLinkedModelId(engine::Dictionary* dictionary, const std::string& key, const KZModel* model,
                                     KZIdForm form) {
    if (dictionary && model) dictionary->setObject(modelIdText(model, form), key);
    return dictionary;
}
