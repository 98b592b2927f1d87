#pragma once
// What the two property-list readers (engine values, views) share: the
// parse options and the checks after pugixml's parse, with their log lines.
// Inside platform/ only.
#include <pugixml.hpp>
#include <string>

namespace engine {

// The top dictionary of a parse, or a null node after a log line naming
// origin (the parse failed, or the root is not a dictionary).
pugi::xml_node propertyListTop(const pugi::xml_document& document, const pugi::xml_parse_result& result,
                               const std::string& origin);

}  // namespace engine
