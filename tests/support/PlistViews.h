#pragma once
// Views for tests that hand readers their input: an engine dictionary is
// written as a property list and parsed again, so that readers see what a
// file would give them. The holder keeps the document alive; passed straight
// to a reader, it lives for the whole call.
#include <memory>
#include <string>

#include "platform/base/Containers.h"
#include "platform/base/PropertyListView.h"

namespace testsupport {

class PlistView {
public:
    // A null dictionary, or a text that does not parse, gives no view.
    explicit PlistView(const engine::Dictionary* dictionary);
    explicit PlistView(const std::string& xml);

    operator const engine::PlistDictionary&() const { return view; }
    const engine::PlistDictionary& get() const { return view; }
    // The array under "list" of a dictionary made by arrayView.
    engine::PlistArray list() const { return view.arrayForKey("list"); }

private:
    std::unique_ptr<engine::PlistDocument> document;
    engine::PlistDictionary view;
};

inline PlistView viewOf(const engine::Dictionary* dictionary) { return PlistView(dictionary); }
// The text of a whole property list, or a dictionary's body ("<key>...").
PlistView viewOfText(const std::string& xml);
// Holds the array under "list"; a null array gives no list.
PlistView arrayView(const engine::Array* array);

}  // namespace testsupport
