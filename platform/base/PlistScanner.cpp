#include "platform/base/PlistScanner.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The steps of the main loop go into it, so that the place read stays in a
// register.
#if defined(__GNUC__)
#define PLIST_STEP inline __attribute__((always_inline))
#else
#define PLIST_STEP inline
#endif

enum class Element : uint8_t { dictionary, array, key, text, yes, no };

// Up to sixteen bytes of a literal and their mask.
struct Pattern {
    uint64_t bytes[2] = {};
    uint64_t mask[2] = {};
    bool wide;

    constexpr Pattern(const char* text, std::size_t length) : wide(length > 8) {
        for (std::size_t i = 0; i < length; ++i) {
            const unsigned shift = 8 * (i % 8);
            bytes[i / 8] |= uint64_t(static_cast<unsigned char>(text[i])) << shift;
            mask[i / 8] |= uint64_t(0xff) << shift;
        }
    }
    // The padding makes the loads safe: eight bytes anywhere in the text or
    // just past it, and sixteen from a place in the text.
    bool at(const char* p) const {
        const uint64_t first = (eightBytes(p) ^ bytes[0]) & mask[0];
        if (!wide) return first == 0;
        return (first | ((eightBytes(p + 8) ^ bytes[1]) & mask[1])) == 0;
    }
};

constexpr std::size_t maxNameLength = 7;

// An element name, and its plain end tag, each compared in one go.
struct Name {
    Element element;
    std::size_t length;
    Pattern name;
    Pattern close;  // "</name>"

    template <std::size_t N>
    constexpr Name(const char (&text)[N], Element element)
        : element(element),
          length(N - 1),
          name(text, N - 1),
          close(EndTag(text, N - 1).text, N + 2) {
        static_assert(N - 1 <= maxNameLength, "element names fit the tag patterns");
    }

    bool at(const char* p) const { return name.at(p); }

private:
    struct EndTag {
        char text[maxNameLength + 3] = {'<', '/'};
        constexpr EndTag(const char* name, std::size_t length) {
            for (std::size_t i = 0; i < length; ++i) text[2 + i] = name[i];
            text[2 + length] = '>';
        }
    };
};

constexpr Name dictName{"dict", Element::dictionary};
constexpr Name arrayName{"array", Element::array};
constexpr Name plistName{"plist", Element::dictionary};
constexpr Name keyName{"key", Element::key};
constexpr Name dataName{"data", Element::text};
constexpr Name dateName{"date", Element::text};
constexpr Name stringName{"string", Element::text};
constexpr Name realName{"real", Element::text};
constexpr Name integerName{"integer", Element::text};
constexpr Name trueName{"true", Element::yes};
constexpr Name falseName{"false", Element::no};

#if defined(__SSE2__)
inline __m128i sixteenBytes(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i matches(__m128i bytes, char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); }
#endif

// Runs of blanks are line breaks and indents: sixteen bytes at a time. A
// load never passes the padding, since the NUL that ends the text is no
// blank.
inline void skipBlanks(char*& p) {
    if (!isBlank(*p)) return;
#if defined(__SSE2__)
    for (;;) {
        const __m128i bytes = sixteenBytes(p);
        const __m128i blank = _mm_or_si128(_mm_or_si128(matches(bytes, ' '), matches(bytes, '\t')),
                                           _mm_or_si128(matches(bytes, '\n'), matches(bytes, '\r')));
        const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(blank)) & 0xffffu;
        if (other) {
            p += __builtin_ctz(other);
            return;
        }
        p += 16;
    }
#else
    while (isBlank(*p)) ++p;
#endif
}

// The first byte that ends a run of text, sixteen bytes at a time (the NUL
// at the end is one of them).
inline char* textEnd(char* p) {
#if defined(__SSE2__)
    for (;;) {
        const __m128i bytes = sixteenBytes(p);
        const __m128i ends = _mm_or_si128(_mm_or_si128(matches(bytes, '<'), matches(bytes, '&')),
                                          _mm_or_si128(matches(bytes, '\r'), matches(bytes, '\0')));
        const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(ends));
        if (found) return p + __builtin_ctz(found);
        p += 16;
    }
#else
    while (!endsText(*p)) ++p;
    return p;
#endif
}

struct Frame {
    std::size_t start;       // where its list starts among the collected children
    const char* pendingKey;  // dictionaries: the key read and not yet taken
    uint32_t pendingKeyLength;
    bool keyed;
};

// The lists being collected, one contiguous run per open container (the
// vector's whole size is room), and the open containers; kept from one file
// to the next.
struct Scratch {
    std::vector<PlistChild> children;
    std::vector<Frame> frames;
};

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
    PlistChild* add(PlistKind kind, uint32_t size);
    void addText(const char* text, uint32_t size) {
        if (PlistChild* child = add(PlistKind::text, size)) child->text = text;
    }
    void addList(PlistKind kind, std::size_t list, uint32_t count) {
        if (PlistChild* child = add(kind, count)) child->list = list;
    }
    void open(bool keyed) {
        frames.push_back({used, nullptr, 0, keyed});
        top = &frames.back();
    }
    // Moves the innermost list to the table; true when it was the root's.
    bool close(std::size_t& list, uint32_t& count);

    char* p;
    std::vector<PlistChild>& table;
    std::vector<PlistChild>& children;
    std::vector<Frame>& frames;
    Frame* top = nullptr;  // the innermost open container
    std::size_t used = 0;  // children collected: the rest of the vector is room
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

PLIST_STEP bool Scanner::endTag(const Name& name) {
    if (name.close.at(p)) {
        p += name.length + 3;
        return true;
    }
    // Blanks before the '>'.
    if (p[0] != '<' || p[1] != '/' || !name.at(p + 2)) return false;
    p += 2 + name.length;
    skipBlanks(p);
    if (*p != '>') return false;
    ++p;
    return true;
}

// p is past the '<'; leaves p past the tag's end. Null for another name.
PLIST_STEP const Name* Scanner::startTag(bool& empty) {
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

// The five named entities, past their '&'.
struct NamedEntity {
    Pattern name;
    std::size_t length;
    char decoded;
};
constexpr NamedEntity namedEntities[] = {
    {{"lt;", 3}, 3, '<'}, {{"gt;", 3}, 3, '>'}, {{"amp;", 4}, 4, '&'}, {{"apos;", 5}, 5, '\''}, {{"quot;", 5}, 5, '"'},
};

// p is at '&'.
bool Scanner::entity(char& decoded) {
    for (const NamedEntity& entity : namedEntities)
        if (entity.name.at(p + 1)) {
            decoded = entity.decoded;
            p += 1 + entity.length;
            return true;
        }
    return false;
}

// The text of an element up to its end tag, decoded in place.
PLIST_STEP bool Scanner::text(const Name& name, const char*& start, uint32_t& size) {
    char* const first = p;
    p = textEnd(p);
    char* out = p;
    while (*p == '&') {
        if (!entity(*out++)) return false;
        while (!endsText(*p)) *out++ = *p++;
    }
    start = first;
    size = static_cast<uint32_t>(out - first);
    return endTag(name);
}

// A value goes to the open list, written in place, its value left to the
// caller; in a dictionary it takes the pending key, and without one it is no
// entry (null).
PLIST_STEP PlistChild* Scanner::add(PlistKind kind, uint32_t size) {
    Frame& frame = *top;
    const char* key = "";
    uint32_t keyLength = 0;
    if (frame.keyed) {
        if (!frame.pendingKey) return nullptr;
        key = frame.pendingKey;
        keyLength = frame.pendingKeyLength;
        frame.pendingKey = nullptr;
    }
    if (used == children.size()) children.resize(std::max<std::size_t>(64, children.size() * 2));
    PlistChild& child = children[used++];
    child.key = key;
    child.keyLength = keyLength;
    child.size = size;
    child.kind = kind;
    return &child;
}

bool Scanner::close(std::size_t& list, uint32_t& count) {
    const Frame frame = *top;
    frames.pop_back();
    top = frames.empty() ? nullptr : &frames.back();
    list = table.size();
    count = static_cast<uint32_t>(used - frame.start);
    table.insert(table.end(), children.begin() + static_cast<std::ptrdiff_t>(frame.start),
                 children.begin() + static_cast<std::ptrdiff_t>(used));
    used = frame.start;
    if (frames.empty()) return true;
    addList(frame.keyed ? PlistKind::dictionary : PlistKind::array, list, count);
    return false;
}

// From the root's start tag to its end tag.
bool Scanner::body(std::size_t& rootList, uint32_t& rootCount) {
    bool empty;
    if (*p != '<') return false;
    ++p;
    if (startTag(empty) != &dictName) return false;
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
            const bool keyed = top->keyed;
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
                addList(element == Element::dictionary ? PlistKind::dictionary : PlistKind::array, table.size(), 0);
                break;
            case Element::key:
                if (!empty && !text(*name, start, size)) return false;
                // A key in an array is no value.
                if (top->keyed) {
                    top->pendingKey = start;
                    top->pendingKeyLength = size;
                }
                break;
            case Element::text:
                if (!empty && !text(*name, start, size)) return false;
                addText(start, size);
                break;
            case Element::yes:
            case Element::no:
                // Their text, if any, is read for its form only.
                if (!empty && !text(*name, start, size)) return false;
                addText(element == Element::yes ? "1" : "0", 1);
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
    lists.frames.clear();
    const bool read = Scanner(data, table, lists).run(data + size, rootList, rootCount);
    // What a model file needs stays for the next; a freak file's room goes.
    constexpr std::size_t kept = 1 << 16;
    if (lists.children.size() > kept) std::vector<PlistChild>().swap(lists.children);
    if (lists.frames.capacity() > kept) std::vector<Frame>().swap(lists.frames);
    return read;
}

}  // namespace engine
