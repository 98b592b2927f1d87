#include "model/KZModelLinks.h"

#include <cstdint>

#include "model/KZModel.h"
#include "platform/base/Numbers.h"

unsigned linkedModelId(const engine::String& text) {
    return static_cast<unsigned>(static_cast<uint64_t>(text.int64Value()) & 0xFFFFFFFFu);
}

std::optional<unsigned> linkedModelId(const engine::Dictionary* dictionary, const std::string& key) {
    const engine::String* text = dictionary ? dictionary->stringObjectForKey(key) : nullptr;
    if (!text || text->length() == 0) return std::nullopt;
    return linkedModelId(*text);
}

std::vector<unsigned> linkedModelIds(const engine::Dictionary* dictionary, const std::string& key) {
    std::vector<unsigned> ids;
    const engine::Array* list = dictionary ? dictionary->arrayForKey(key) : nullptr;
    if (!list) return ids;
    for (engine::Ref* item : *list)
        if (const auto* text = dynamic_cast<const engine::String*>(item)) ids.push_back(linkedModelId(*text));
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
