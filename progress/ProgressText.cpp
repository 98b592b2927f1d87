#include "progress/ProgressText.h"

#include <cctype>
#include <cmath>

#include "platform/base/Numbers.h"

namespace progresstext {

std::vector<std::string> splitEntries(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

NamedEntry splitNamed(const std::string& piece) {
    NamedEntry entry;
    std::size_t colon = piece.find(':');
    if (colon == std::string::npos) {
        entry.name = piece;
        return entry;
    }
    entry.hasSeparator = true;
    entry.name = piece.substr(0, colon);
    std::size_t next = piece.find(':', colon + 1);
    entry.values = piece.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
    return entry;
}

std::vector<std::string> splitFields(const std::string& text, std::size_t count) {
    std::vector<std::string> fields(count);
    std::size_t start = 0;
    for (std::size_t i = 0; i < count && start <= text.size(); ++i) {
        std::size_t end = text.find(':', start);
        if (end == std::string::npos) end = text.size();
        fields[i] = text.substr(start, end - start);
        start = end + 1;
    }
    return fields;
}

std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        std::size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

bool isNumber(const std::string& word) {
    if (word.empty()) return false;
    std::size_t i = 0;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
    if (i < word.size() && word[i] == '.') ++i;
    if (i < word.size() && std::isdigit(static_cast<unsigned char>(word[i]))) return true;
    // What the stream writes for values beyond every float.
    std::string rest = word.substr(word[0] == '+' || word[0] == '-' ? 1 : 0);
    return rest == "inf";
}

std::string formatFloat(double value) {
    if (std::isnan(value)) return "0";
    return engine::formatString("%.8g", value);
}

std::string joinEntries(const std::vector<std::string>& pieces) {
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i) text += ';';
        text += pieces[i];
    }
    return text;
}

}  // namespace progresstext
