#pragma once
// Read-only views of a parsed property-list file, for files that are only
// read (the model files): no engine value is built for them.
//
// A value is a view of one listed child; a text is a view into the
// document's buffer; a dictionary or an array is a view over its list of
// children, kept by the document. Lookups and conversions are those of the
// engine's values: the same key names, the same texts ("1" for true, "0" for
// false, data and date as text), the conversions of Numbers.h, a key that
// comes twice reads as its last value, and a value of the wrong kind reads as
// absent.
//
// A file is read by a scanner of our own (PlistScanner.h), which lists every
// child in one pass, or, for anything outside the scanner's plain subset of
// XML, by pugixml's tree, whose lists are made when a view first asks. Both
// give the same views.
//
// Views are valid while their document lives, and no longer: whatever
// outlives the read is copied out (copy() gives engine values).
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Geometry.h"

namespace pugi {
struct xml_node_struct;
}

namespace engine {

class Array;
class Dictionary;
class PlistArray;
class PlistDictionary;
class PlistDocument;
class Ref;

enum class PlistKind : uint8_t { none, text, dictionary, array };

// One listed child: its key (empty in arrays) and its value.
struct PlistChild {
    const char* key;
    uint32_t keyLength;
    uint32_t size;  // a text's length, or the count of a scanned list
    union {
        const char* text;             // texts
        std::size_t list;             // scanned dictionaries and arrays: where their list starts in the table
        pugi::xml_node_struct* node;  // dictionaries and arrays of pugixml's tree
    };
    PlistKind kind;
};

class PlistValue {
public:
    PlistValue() = default;
    // The child stays where it is while its document lives.
    PlistValue(const PlistDocument* document, const PlistChild& child) : document(document), child(&child) {}

    explicit operator bool() const { return child != nullptr; }
    bool isText() const { return child && child->kind == PlistKind::text; }
    bool isDictionary() const { return child && child->kind == PlistKind::dictionary; }
    bool isArray() const { return child && child->kind == PlistKind::array; }

    // Null views when the value is of another kind.
    PlistDictionary dictionary() const;
    PlistArray array() const;

    // The text; empty for a value that is not a text.
    std::string_view getString() const {
        return isText() ? std::string_view(child->text, child->size) : std::string_view();
    }
    int length() const { return static_cast<int>(getString().size()); }
    int intValue() const;
    unsigned uintValue() const;
    int64_t int64Value() const;
    float floatValue() const;
    double doubleValue() const;
    bool boolValue() const;
    Point pointValue() const;
    Size sizeValue() const;
    Rect rectValue() const;

    // An autoreleased engine value of the same content; null for none.
    Ref* copy() const;

private:
    const PlistDocument* document = nullptr;
    const PlistChild* child = nullptr;  // null: none
};

struct PlistEntry {
    std::string_view key;
    PlistValue value;
};

// The listed children of a dictionary or an array, in file order.
class PlistChildren {
public:
    class iterator {
    public:
        iterator(const PlistDocument* document, const PlistChild* at) : document(document), at(at) {}
        PlistEntry operator*() const { return {std::string_view(at->key, at->keyLength), PlistValue(document, *at)}; }
        iterator& operator++() {
            ++at;
            return *this;
        }
        bool operator!=(const iterator& other) const { return at != other.at; }

    private:
        const PlistDocument* document;
        const PlistChild* at;
    };

    explicit operator bool() const { return document != nullptr; }
    unsigned count() const { return size; }
    iterator begin() const { return iterator(document, first); }
    iterator end() const { return iterator(document, first + size); }

protected:
    PlistChildren() = default;
    PlistChildren(const PlistDocument* document, const PlistChild* first, uint32_t size)
        : document(document), first(first), size(size) {}
    PlistValue valueAt(uint32_t index) const { return PlistValue(document, first[index]); }

    const PlistDocument* document = nullptr;  // null: no view
    const PlistChild* first = nullptr;
    uint32_t size = 0;
};

class PlistDictionary : public PlistChildren {
public:
    PlistDictionary() = default;

    // The entries are those whose value is of a known kind, and a key may
    // come more than once: the look-ups take its last value.
    PlistValue objectForKey(std::string_view key) const {
        // From the end: a later entry of the key replaces an earlier one.
        for (uint32_t i = size; i-- > 0;)
            if (sameKey(first[i], key)) return PlistValue(document, first[i]);
        return PlistValue();
    }
    // Typed look-ups: a value of another kind reads as absent.
    PlistValue stringObjectForKey(std::string_view key) const {
        const PlistValue value = objectForKey(key);
        return value.isText() ? value : PlistValue();
    }
    PlistDictionary dictionaryForKey(std::string_view key) const { return objectForKey(key).dictionary(); }
    PlistArray arrayForKey(std::string_view key) const;
    // The text under a key; empty when absent or not a text.
    std::string_view valueForKey(std::string_view key) const { return stringObjectForKey(key).getString(); }
    bool hasKey(std::string_view key) const { return static_cast<bool>(objectForKey(key)); }

    // An autoreleased engine dictionary of the same content (a key that
    // comes twice keeps its first place and its last value); null for no
    // view.
    Dictionary* copy() const;

private:
    friend class PlistValue;
    friend class PlistDocument;
    static bool sameKey(const PlistChild& child, std::string_view key) {
        return child.keyLength == key.size() &&
               (key.empty() || (child.key[0] == key[0] && std::memcmp(child.key, key.data(), key.size()) == 0));
    }
    PlistDictionary(const PlistDocument* document, const PlistChild* first, uint32_t size)
        : PlistChildren(document, first, size) {}
};

class PlistArray : public PlistChildren {
public:
    PlistArray() = default;

    // The values of known kinds, in order; none past the end.
    PlistValue objectAtIndex(unsigned index) const { return index < size ? valueAt(index) : PlistValue(); }

    // Autoreleased; null for no view.
    Array* copy() const;

private:
    friend class PlistValue;
    PlistArray(const PlistDocument* document, const PlistChild* first, uint32_t size)
        : PlistChildren(document, first, size) {}
};

// How a document is read. The scanner falls back to pugixml's tree for
// anything outside its subset; the tree alone is there to compare the two
// (fuzzing, tests).
enum class PlistReading : uint8_t { scanFirst, treeOnly };

// One read file: its buffer and the children lists of the views made of it,
// and pugixml's tree when the scanner gave up. Views do not keep it alive.
class PlistDocument {
public:
    // Paths go through FileUtils. Null, after a log line, when the file
    // cannot be read or parsed or its root is not a dictionary.
    static std::unique_ptr<PlistDocument> fromFile(const std::string& path,
                                                   PlistReading reading = PlistReading::scanFirst);
    static std::unique_ptr<PlistDocument> fromText(const std::string& xml,
                                                   PlistReading reading = PlistReading::scanFirst);

    ~PlistDocument();
    PlistDocument(const PlistDocument&) = delete;
    PlistDocument& operator=(const PlistDocument&) = delete;

    const PlistDictionary& root() const { return rootView; }
    // True when the scanner read the file, false when pugixml's tree did.
    bool isScanned() const { return !tree; }

private:
    friend class PlistValue;
    struct Tree;

    PlistDocument();
    bool scan(std::size_t size);
    bool takeRoot(pugi::xml_node_struct* top);
    // Lists the children of a dictionary (keyed) or an array element of the
    // tree.
    const PlistChild* listChildren(pugi::xml_node_struct* node, bool keyed, uint32_t& count) const;

    // Makes room in buffer for size bytes of text and the scanner's padding.
    void makeRoom(std::size_t size);
    bool readWhole(const std::string& path, std::size_t& size);

    std::unique_ptr<char[]> buffer;  // the scanned file, its texts decoded in place
    std::size_t bufferSize = 0;      // its room, padding included
    std::vector<PlistChild> table;   // the scanned lists
    std::unique_ptr<Tree> tree;      // pugixml's, when the scanner gave up
    PlistDictionary rootView;
};

}  // namespace engine
