#pragma once
// XML property lists: dict, array, string, integer, real, true, false (data
// and date read as text). Every scalar becomes a String: true as "1", false
// as "0". Malformed input gives no result and a log line.
#include <string>

#include "platform/base/Containers.h"

namespace engine {

// The pugixml parse options of every property-list reader.
extern const unsigned propertyListParseOptions;

// Paths go through FileUtils. Results are autoreleased; null on failure or
// when the root is not a dictionary.
Dictionary* dictionaryWithContentsOfFile(const std::string& path);
Dictionary* dictionaryWithContentsOfString(const std::string& xml);

// Writes strings for every scalar. Deterministic: keys in dictionary order.
std::string propertyListText(const Dictionary* root);
// Atomic: writes a temporary file beside the target, flushes and renames.
bool writePropertyListToFile(const Dictionary* root, const std::string& path);

}  // namespace engine
