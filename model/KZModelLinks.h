#pragma once
// Links between models as the files keep them: ids in the connections
// dictionaries, looked up in the registry when every model exists.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Containers.h"
#include "platform/base/PropertyListView.h"

class KZModel;

// An id as the files write it, "%u" or "%d" (an id above 2^31 written "%d"
// reads back as the same id).
unsigned linkedModelId(const engine::PlistValue& text);
// The id under a key when the key holds a text that is not empty.
std::optional<unsigned> linkedModelId(const engine::PlistDictionary& dictionary, std::string_view key);
// The ids of the texts of the array under a key, in order; elements that are
// not texts are skipped, and an absent key gives nothing.
std::vector<unsigned> linkedModelIds(const engine::PlistDictionary& dictionary, std::string_view key);

// How a file writes an id: "%d" (an id above 2^31 gives its negative twin,
// which linkedModelId reads back) or "%u".
enum class KZIdForm { signedText, unsignedText };

// Autoreleased.
engine::String* modelIdText(const KZModel* model, KZIdForm form);
// An autoreleased array of the models' ids.
template <class List>
engine::Array* modelIdArray(const List& models, KZIdForm form) {
    engine::Array* ids = engine::Array::create();
    for (const auto* model : models) ids->addObject(modelIdText(model, form));
    return ids;
}

// Puts a linked model's id under the key when both the dictionary (null for
// a disabled attribute) and the model are there; returns the dictionary.
engine::Dictionary* putLinkedModelId(engine::Dictionary* dictionary, const std::string& key, const KZModel* model,
                                     KZIdForm form);
