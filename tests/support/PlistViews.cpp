/*
 * Brings dictionaries, arrays and bare fragments to one text form and parses it in a single
 * constructor, so that they all take the same path.
 */
#include "tests/support/PlistViews.h"

#include "platform/base/PropertyList.h"

namespace testsupport {

PlistView::PlistView(const engine::Dictionary* dictionary)
    : PlistView(dictionary ? engine::propertyListText(dictionary) : std::string()) {}

PlistView::PlistView(const std::string& xml) {
    // A null dictionary arrives here as empty text, and view then keeps its default.
    if (xml.empty()) return;
    document = engine::PlistDocument::fromText(xml);
    if (document) view = document->root();
}

PlistView viewOfText(const std::string& xml) {
    if (xml.find("<plist") != std::string::npos) return PlistView(xml);
    return PlistView("<plist version=\"1.0\"><dict>" + xml + "</dict></plist>");
}

PlistView arrayView(const engine::Array* array) {
    engine::Dictionary* holder = engine::Dictionary::create();
    if (array) holder->setObject(const_cast<engine::Array*>(array), "list");
    return PlistView(holder);
}

}  // namespace testsupport
