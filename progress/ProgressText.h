#pragma once
// Pieces of the saved-progress texts: entries joined by ';', a name and its
// values separated by ':', values separated by blanks, floats with 8
// significant digits. Always the C locale.
#include <string>
#include <vector>

namespace progresstext {

// The non-empty pieces of a text split at ';'.
std::vector<std::string> splitEntries(const std::string& text);

struct NamedEntry {
    std::string name;    // up to the first ':' (the whole piece without one)
    std::string values;  // after it, up to a further ':'
    bool hasSeparator = false;
};
NamedEntry splitNamed(const std::string& piece);

// The fields of a text split at ':'; a missing field is empty.
std::vector<std::string> splitFields(const std::string& text, std::size_t count);

// The blank-separated words of a value text.
std::vector<std::string> splitWords(const std::string& text);

// True when the word starts with a number that the data readers accept.
bool isNumber(const std::string& word);

// "%.8g": what a text stream writes with precision 8 in default notation.
std::string formatFloat(double value);

// Joins pieces with ';', none after the last.
std::string joinEntries(const std::vector<std::string>& pieces);

}  // namespace progresstext
