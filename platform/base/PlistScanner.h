#pragma once
// The property-list scanner of the views: one forward pass over a file's
// buffer lists the children of every dictionary and array into one flat
// table, each list contiguous (inner lists before the list that holds them).
//
// It reads a plain subset of XML, chosen so that pugixml (with the readers'
// parse options) reads whatever it accepts, to the same views: an optional
// "<?xml ...?>" at the very start, an optional "<!DOCTYPE ...>" without an
// internal subset, a top <plist> (plain name="value" attributes) holding one
// <dict>, or a top <dict>; the elements dict, array, key, string, real,
// integer, true, false, data and date, without attributes, in their empty
// forms too; texts without markup, with the five named entities; blanks
// between tags. On anything else it gives up, and the caller reads the file
// with pugixml instead: that keeps pugixml's reading and log lines for
// everything unusual, malformed files included.
//
// No recursion: the open containers are a stack, so any depth reads.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/PropertyListView.h"

namespace engine {

// The buffer holds this many NUL bytes past the text, so that the scanner
// may load sixteen bytes from any place in the text.
constexpr std::size_t plistScanPadding = 16;

// Scans the text data[0, size) (padded as above), decoding its texts in
// place, and appends its lists to table: the root dictionary's list starts
// at rootList and has rootCount children. False when the text is outside
// the subset; the buffer and the table are then of no use.
bool scanPropertyList(char* data, std::size_t size, std::vector<PlistChild>& table, std::size_t& rootList,
                      uint32_t& rootCount);

}  // namespace engine
