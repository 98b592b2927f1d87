#include "platform/base/PlistScanner.h"

#include <cstring>

namespace engine {

namespace {

// Byte classes: blanks between tags, and the bytes that end a run of text
// (markup, an entity, and what pugixml would change, a CR, or stop at, a NUL).
struct ByteClasses {
    bool blank[256] = {};
    bool endsText[256] = {};
    constexpr ByteClasses() {
        for (unsigned char c : {' ', '\t', '\n', '\r'}) blank[c] = true;
        for (unsigned char c : {'<', '&', '\r', '\0'}) endsText[c] = true;
    }
};
constexpr ByteClasses classes;

inline bool isBlank(char c) { return classes.blank[static_cast<unsigned char>(c)]; }
inline bool endsText(char c) { return classes.endsText[static_cast<unsigned char>(c)]; }
inline bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'; }
inline bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// The padding makes the whole comparison safe near the end.
template <std::size_t N>
inline bool startsWith(const char* p, const char (&literal)[N]) {
    return std::memcmp(p, literal, N - 1) == 0;
}

inline uint64_t eightBytes(const char* p) {
    uint64_t bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    return bytes;
}

enum class Element : uint8_t { dictionary, array, key, text, yes, no };

// An element name, compared eight bytes at once (the padding allows it).
struct Name {
    char text[8];
    char mask[8];
    std::size_t length;
    Element element;

    bool at(const char* p) const { return ((eightBytes(p) ^ eightBytes(text)) & eightBytes(mask)) == 0; }
};

constexpr Name dictName{"dict", "\xff\xff\xff\xff", 4, Element::dictionary};
constexpr Name arrayName{"array", "\xff\xff\xff\xff\xff", 5, Element::array};
constexpr Name plistName{"plist", "\xff\xff\xff\xff\xff", 5, Element::dictionary};
constexpr Name keyName{"key", "\xff\xff\xff", 3, Element::key};
constexpr Name dataName{"data", "\xff\xff\xff\xff", 4, Element::text};
constexpr Name dateName{"date", "\xff\xff\xff\xff", 4, Element::text};
constexpr Name stringName{"string", "\xff\xff\xff\xff\xff\xff", 6, Element::text};
constexpr Name realName{"real", "\xff\xff\xff\xff", 4, Element::text};
constexpr Name integerName{"integer", "\xff\xff\xff\xff\xff\xff\xff", 7, Element::text};
constexpr Name trueName{"true", "\xff\xff\xff\xff", 4, Element::yes};
constexpr Name falseName{"false", "\xff\xff\xff\xff\xff", 5, Element::no};

inline void skipBlanks(char*& p) {
    while (isBlank(*p)) ++p;
}

struct Frame {
    std::size_t start;       // where its list starts among the collected children
    const char* pendingKey;  // dictionaries: the key read and not yet taken
    uint32_t pendingKeyLength;
    bool keyed;
};

// The lists being collected, one contiguous run per open container, and the
// open containers; kept from one file to the next.
struct Scratch {
    std::vector<PlistChild> children;
    std::vector<Frame> frames;
};

PlistChild textChild(const char* text, uint32_t size) {
    PlistChild child;
    child.text = text;
    child.size = size;
    child.kind = PlistKind::text;
    return child;
}

class Scanner {
public:
    Scanner(char* data, std::vector<PlistChild>& table, Scratch& scratch)
        : p(data), table(table), children(scratch.children), frames(scratch.frames) {}

    bool run(const char* end, std::size_t& rootList, uint32_t& rootCount);

private:
    bool prolog();
    bool plistStart(bool& found);
    bool body(std::size_t& rootList, uint32_t& rootCount);
    bool endTag(const Name& name);
    const Name* startTag(bool& empty);
    bool text(const Name& name, const char*& start, uint32_t& size);
    bool entity(char& decoded);
    void add(PlistChild child);
    void open(bool keyed) { frames.push_back({children.size(), nullptr, 0, keyed}); }
    // Moves the innermost list to the table; true when it was the root's.
    bool close(std::size_t& list, uint32_t& count);

    char* p;
    std::vector<PlistChild>& table;
    std::vector<PlistChild>& children;
    std::vector<Frame>& frames;
};

// The declaration at the very start, then a document type, before the root.
bool Scanner::prolog() {
    if (startsWith(p, "<?xml") && isBlank(p[5])) {
        p += 6;
        while (*p && !(p[0] == '?' && p[1] == '>')) ++p;
        if (!*p) return false;
        p += 2;
    }
    skipBlanks(p);
    if (startsWith(p, "<!DOCTYPE") && isBlank(p[9])) {
        p += 10;
        for (;; ++p) {
            const char c = *p;
            if (c == '>') break;
            if (c == '"' || c == '\'') {
                ++p;
                while (*p && *p != c && *p != '<') ++p;
                if (*p != c) return false;
            } else if (c == '\0' || c == '<' || c == '[' || c == ']') {
                return false;
            }
        }
        ++p;
        skipBlanks(p);
    }
    return true;
}

// "<plist" with plain attributes and its '>', or nothing when the top is
// another element.
bool Scanner::plistStart(bool& found) {
    found = p[0] == '<' && plistName.at(p + 1);
    if (!found) return true;
    p += 6;
    for (;;) {
        if (*p == '>') {
            ++p;
            return true;
        }
        if (!isBlank(*p)) return false;
        skipBlanks(p);
        if (*p == '>') continue;
        if (!isNameStart(*p)) return false;
        while (isNameChar(*p)) ++p;
        if (*p != '=') return false;
        const char quote = *++p;
        if (quote != '"' && quote != '\'') return false;
        for (++p; *p != quote; ++p)
            if (*p == '\0' || *p == '<' || *p == '&') return false;
        ++p;
    }
}

bool Scanner::endTag(const Name& name) {
    if (p[0] != '<' || p[1] != '/' || !name.at(p + 2)) return false;
    p += 2 + name.length;
    skipBlanks(p);
    if (*p != '>') return false;
    ++p;
    return true;
}

// p is past the '<'; leaves p past the tag's end. Null for another name.
const Name* Scanner::startTag(bool& empty) {
    const Name* found;
    switch (*p) {
        case 'd':
            found = dictName.at(p) ? &dictName : dataName.at(p) ? &dataName : dateName.at(p) ? &dateName : nullptr;
            break;
        case 'a': found = arrayName.at(p) ? &arrayName : nullptr; break;
        case 'k': found = keyName.at(p) ? &keyName : nullptr; break;
        case 's': found = stringName.at(p) ? &stringName : nullptr; break;
        case 'r': found = realName.at(p) ? &realName : nullptr; break;
        case 'i': found = integerName.at(p) ? &integerName : nullptr; break;
        case 't': found = trueName.at(p) ? &trueName : nullptr; break;
        case 'f': found = falseName.at(p) ? &falseName : nullptr; break;
        default: return nullptr;
    }
    if (!found) return nullptr;
    p += found->length;
    // A longer name, or an attribute, ends up here too.
    skipBlanks(p);
    if (*p == '>') {
        empty = false;
        ++p;
    } else if (p[0] == '/' && p[1] == '>') {
        empty = true;
        p += 2;
    } else {
        return nullptr;
    }
    return found;
}

// p is at '&'.
bool Scanner::entity(char& decoded) {
    switch (p[1]) {
        case 'l':
            if (!startsWith(p + 2, "t;")) return false;
            decoded = '<';
            p += 4;
            return true;
        case 'g':
            if (!startsWith(p + 2, "t;")) return false;
            decoded = '>';
            p += 4;
            return true;
        case 'a':
            if (startsWith(p + 2, "mp;")) {
                decoded = '&';
                p += 5;
                return true;
            }
            if (!startsWith(p + 2, "pos;")) return false;
            decoded = '\'';
            p += 6;
            return true;
        case 'q':
            if (!startsWith(p + 2, "uot;")) return false;
            decoded = '"';
            p += 6;
            return true;
        default: return false;
    }
}

// The text of an element up to its end tag, decoded in place.
bool Scanner::text(const Name& name, const char*& start, uint32_t& size) {
    char* const first = p;
    while (!endsText(*p)) ++p;
    char* out = p;
    while (*p == '&') {
        if (!entity(*out++)) return false;
        while (!endsText(*p)) *out++ = *p++;
    }
    start = first;
    size = static_cast<uint32_t>(out - first);
    return endTag(name);
}

// A value goes to the open list; in a dictionary it takes the pending key,
// and without one it is no entry.
void Scanner::add(PlistChild child) {
    Frame& frame = frames.back();
    if (frame.keyed) {
        if (!frame.pendingKey) return;
        child.key = frame.pendingKey;
        child.keyLength = frame.pendingKeyLength;
        frame.pendingKey = nullptr;
    } else {
        child.key = "";
        child.keyLength = 0;
    }
    children.push_back(child);
}

bool Scanner::close(std::size_t& list, uint32_t& count) {
    const Frame frame = frames.back();
    frames.pop_back();
    list = table.size();
    count = static_cast<uint32_t>(children.size() - frame.start);
    table.insert(table.end(), children.begin() + static_cast<std::ptrdiff_t>(frame.start), children.end());
    children.resize(frame.start);
    if (frames.empty()) return true;
    PlistChild child;
    child.list = list;
    child.size = count;
    child.kind = frame.keyed ? PlistKind::dictionary : PlistKind::array;
    add(child);
    return false;
}

// From the root's start tag to its end tag.
bool Scanner::body(std::size_t& rootList, uint32_t& rootCount) {
    bool empty;
    if (*p != '<') return false;
    ++p;
    const Name* top = startTag(empty);
    if (top != &dictName) return false;
    if (empty) {
        rootList = table.size();
        rootCount = 0;
        return true;
    }
    open(true);
    for (;;) {
        skipBlanks(p);
        if (*p != '<') return false;
        if (p[1] == '/') {
            const bool keyed = frames.back().keyed;
            if (!endTag(keyed ? dictName : arrayName)) return false;
            if (close(rootList, rootCount)) return true;
            continue;
        }
        ++p;
        const Name* name = startTag(empty);
        if (!name) return false;
        const Element element = name->element;
        const char* start = "";
        uint32_t size = 0;
        switch (element) {
            case Element::dictionary:
            case Element::array:
                if (!empty) {
                    open(element == Element::dictionary);
                    break;
                }
                {
                    PlistChild child;
                    child.list = table.size();
                    child.size = 0;
                    child.kind = element == Element::dictionary ? PlistKind::dictionary : PlistKind::array;
                    add(child);
                }
                break;
            case Element::key:
                if (!empty && !text(*name, start, size)) return false;
                // A key in an array is no value.
                if (frames.back().keyed) {
                    frames.back().pendingKey = start;
                    frames.back().pendingKeyLength = size;
                }
                break;
            case Element::text:
                if (!empty && !text(*name, start, size)) return false;
                add(textChild(start, size));
                break;
            case Element::yes:
            case Element::no:
                // Their text, if any, is read for its form only.
                if (!empty && !text(*name, start, size)) return false;
                add(textChild(element == Element::yes ? "1" : "0", 1));
                break;
        }
    }
}

bool Scanner::run(const char* end, std::size_t& rootList, uint32_t& rootCount) {
    bool inPlist;
    if (!prolog() || !plistStart(inPlist)) return false;
    skipBlanks(p);
    if (!body(rootList, rootCount)) return false;
    skipBlanks(p);
    if (inPlist) {
        if (!endTag(plistName)) return false;
        skipBlanks(p);
    }
    return p == end;
}

thread_local Scratch scratch;

}  // namespace

bool scanPropertyList(char* data, std::size_t size, std::vector<PlistChild>& table, std::size_t& rootList,
                      uint32_t& rootCount) {
    if (size >= UINT32_MAX) return false;  // lengths and counts are 32 bits
    Scratch& lists = scratch;
    lists.children.clear();
    lists.frames.clear();
    const bool read = Scanner(data, table, lists).run(data + size, rootList, rootCount);
    // What a model file needs stays for the next; a freak file's room goes.
    constexpr std::size_t kept = 1 << 16;
    if (lists.children.capacity() > kept) std::vector<PlistChild>().swap(lists.children);
    if (lists.frames.capacity() > kept) std::vector<Frame>().swap(lists.frames);
    return read;
}

}  // namespace engine
