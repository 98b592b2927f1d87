#include "platform/base/PropertyListView.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/Containers.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "platform/base/PlistScanner.h"
#include "platform/base/PropertyList.h"
#include "platform/base/PropertyListParse.h"

namespace engine {

namespace {

// The kind of a value element of that name and, for a text, its text: the
// element names of the engine's reader. Anything else is no value.
PlistKind kindOf(const pugi::xml_node& node, const char* name, const char*& text) {
    text = nullptr;
    switch (name[0]) {
        case 'd':
            if (std::strcmp(name, "dict") == 0) return PlistKind::dictionary;
            if (std::strcmp(name, "data") != 0 && std::strcmp(name, "date") != 0) return PlistKind::none;
            break;
        case 'a': return std::strcmp(name, "array") == 0 ? PlistKind::array : PlistKind::none;
        case 's':
            if (std::strcmp(name, "string") != 0) return PlistKind::none;
            break;
        case 'i':
            if (std::strcmp(name, "integer") != 0) return PlistKind::none;
            break;
        case 'r':
            if (std::strcmp(name, "real") != 0) return PlistKind::none;
            break;
        case 't':
            if (std::strcmp(name, "true") != 0) return PlistKind::none;
            text = "1";
            return PlistKind::text;
        case 'f':
            if (std::strcmp(name, "false") != 0) return PlistKind::none;
            text = "0";
            return PlistKind::text;
        default: return PlistKind::none;
    }
    text = node.child_value();
    return PlistKind::text;
}

bool isKey(const char* name) { return name[0] == 'k' && name[1] == 'e' && name[2] == 'y' && !name[3]; }

// Engine copies stop this deep, as the engine's reader does: the only
// recursive walk over a view.
constexpr int maxCopyDepth = 200;

Ref* copyValue(const PlistValue& value, int depth, bool& tooDeep);

}  // namespace

// The lists of children, in blocks that never move: a list is contiguous,
// and a list that outgrows its block moves to a fresh one while it is made.
struct PlistDocument::Tree {
    static constexpr std::size_t blockSize = 2048;

    pugi::xml_document xml;
    std::vector<std::unique_ptr<PlistChild[]>> blocks;
    PlistChild* block = nullptr;
    std::size_t used = 0;
    std::size_t capacity = 0;
    std::size_t listStart = 0;

    void push(const PlistChild& child) {
        if (used == capacity) grow();
        block[used++] = child;
    }

    void grow() {
        const std::size_t partial = used - listStart;
        const std::size_t size = std::max(blockSize, partial * 2);
        blocks.emplace_back(new PlistChild[size]);
        PlistChild* fresh = blocks.back().get();
        if (partial > 0) std::copy(block + listStart, block + used, fresh);
        block = fresh;
        used = partial;
        capacity = size;
        listStart = 0;
    }
};

namespace {

// The buffer and the table of the last scanned document, for the next one:
// a file read into memory that was read into before takes no page faults.
// Up to the size of a large model file.
struct Spare {
    static constexpr std::size_t keptBytes = 16 << 20;

    std::unique_ptr<char[]> buffer;
    std::size_t bufferSize = 0;
    std::vector<PlistChild> table;
};

thread_local Spare spare;

}  // namespace

PlistDocument::PlistDocument() = default;

PlistDocument::~PlistDocument() {
    if (!buffer || tree) return;
    Spare& kept = spare;
    if (bufferSize <= Spare::keptBytes && bufferSize > kept.bufferSize) {
        kept.buffer = std::move(buffer);
        kept.bufferSize = bufferSize;
    }
    if (table.capacity() * sizeof(PlistChild) <= Spare::keptBytes && table.capacity() > kept.table.capacity()) {
        table.clear();
        kept.table.swap(table);
    }
}

void PlistDocument::makeRoom(std::size_t size) {
    Spare& kept = spare;
    if (kept.buffer && kept.bufferSize >= size + plistScanPadding) {
        buffer = std::move(kept.buffer);
        bufferSize = kept.bufferSize;
        kept.bufferSize = 0;
    } else {
        bufferSize = size + plistScanPadding;
        buffer.reset(new char[bufferSize]);
    }
    if (kept.table.capacity() > 0) table.swap(kept.table);
}

const PlistChild* PlistDocument::listChildren(pugi::xml_node_struct* element, bool keyed, uint32_t& count) const {
    Tree& t = *tree;
    t.listStart = t.used;
    const char* pendingKey = nullptr;
    for (pugi::xml_node child = pugi::xml_node(element).first_child(); child; child = child.next_sibling()) {
        // Only elements have names (texts between them have none); one look
        // at the name serves both.
        const char* name = child.name();
        if (!name[0]) continue;
        if (keyed) {
            if (isKey(name)) {
                pendingKey = child.child_value();
                continue;
            }
            if (!pendingKey) continue;  // a value without a key is skipped
        }
        const char* text;
        const PlistKind kind = kindOf(child, name, text);
        if (kind != PlistKind::none) {
            PlistChild listed;
            listed.key = keyed ? pendingKey : "";
            listed.keyLength = static_cast<uint32_t>(std::strlen(listed.key));
            listed.kind = kind;
            if (kind == PlistKind::text) {
                listed.text = text;
                listed.size = static_cast<uint32_t>(std::strlen(text));
            } else {
                listed.node = child.internal_object();
                listed.size = 0;
            }
            t.push(listed);
        }
        pendingKey = nullptr;  // taken, even by an element that is no value
    }
    count = static_cast<uint32_t>(t.used - t.listStart);
    return t.block + t.listStart;
}

bool PlistDocument::takeRoot(pugi::xml_node_struct* top) {
    if (!top) return false;
    uint32_t count = 0;
    const PlistChild* first = listChildren(top, true, count);
    rootView = PlistDictionary(this, first, count);
    return true;
}

// The whole file in one read, into a buffer padded for the scanner; false
// when it cannot be read so (pugixml's reading then tells why).
bool PlistDocument::readWhole(const std::string& path, std::size_t& size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok) {
        size = static_cast<std::size_t>(info.st_size);
        makeRoom(size);
        std::size_t filled = 0;
        while (filled < size) {
            const ssize_t n = ::read(fd, buffer.get() + filled, size - filled);
            if (n <= 0) break;
            filled += static_cast<std::size_t>(n);
        }
        ok = filled == size;
    }
    ::close(fd);
    return ok;
}

// The buffer holds size bytes of text and its padding.
bool PlistDocument::scan(std::size_t size) {
    std::memset(buffer.get() + size, 0, plistScanPadding);
    // About one child in 45 bytes of the model files; room not touched costs
    // nothing.
    table.reserve(size / 16);
    std::size_t rootList = 0;
    uint32_t rootCount = 0;
    if (!scanPropertyList(buffer.get(), size, table, rootList, rootCount)) return false;
    rootView = PlistDictionary(this, table.data() + rootList, rootCount);
    return true;
}

std::unique_ptr<PlistDocument> PlistDocument::fromFile(const std::string& path, PlistReading reading) {
    const std::string fullPath = FileUtils::sharedFileUtils().fullPathForFilename(path);
    if (reading == PlistReading::scanFirst) {
        std::unique_ptr<PlistDocument> document(new PlistDocument());
        std::size_t size = 0;
        if (document->readWhole(fullPath, size) && document->scan(size)) return document;
    }
    std::unique_ptr<PlistDocument> document(new PlistDocument());
    document->tree = std::make_unique<Tree>();
    pugi::xml_document& xml = document->tree->xml;
    // pugixml reads the file into a buffer of its own and parses it in place.
    const pugi::xml_parse_result result = xml.load_file(fullPath.c_str(), propertyListParseOptions, pugi::encoding_utf8);
    if (result.status == pugi::status_file_not_found || result.status == pugi::status_io_error) {
        writeLogLine("[PropertyList] cannot read " + path);
        return nullptr;
    }
    if (!document->takeRoot(propertyListTop(xml, result, path).internal_object())) return nullptr;
    return document;
}

std::unique_ptr<PlistDocument> PlistDocument::fromText(const std::string& text, PlistReading reading) {
    if (reading == PlistReading::scanFirst) {
        std::unique_ptr<PlistDocument> document(new PlistDocument());
        document->makeRoom(text.size());
        std::memcpy(document->buffer.get(), text.data(), text.size());
        if (document->scan(text.size())) return document;
    }
    std::unique_ptr<PlistDocument> document(new PlistDocument());
    document->tree = std::make_unique<Tree>();
    pugi::xml_document& xml = document->tree->xml;
    const pugi::xml_parse_result result =
        xml.load_buffer(text.data(), text.size(), propertyListParseOptions, pugi::encoding_utf8);
    if (!document->takeRoot(propertyListTop(xml, result, "text").internal_object())) return nullptr;
    return document;
}

// Values

// A scanned list is in the table already; a list of the tree is made now.
PlistDictionary PlistValue::dictionary() const {
    if (!isDictionary()) return PlistDictionary();
    if (document->isScanned()) return PlistDictionary(document, document->table.data() + child->list, child->size);
    uint32_t count = 0;
    const PlistChild* first = document->listChildren(child->node, true, count);
    return PlistDictionary(document, first, count);
}

PlistArray PlistValue::array() const {
    if (!isArray()) return PlistArray();
    if (document->isScanned()) return PlistArray(document, document->table.data() + child->list, child->size);
    uint32_t count = 0;
    const PlistChild* first = document->listChildren(child->node, false, count);
    return PlistArray(document, first, count);
}

int PlistValue::intValue() const { return parseInt(getString()); }
unsigned PlistValue::uintValue() const { return parseUnsigned(getString()); }
int64_t PlistValue::int64Value() const { return parseInt64(getString()); }
float PlistValue::floatValue() const { return parseFloat(getString()); }
double PlistValue::doubleValue() const { return parseDouble(getString()); }
bool PlistValue::boolValue() const { return parseBool(getString()); }
Point PlistValue::pointValue() const { return pointFromString(getString()); }
Size PlistValue::sizeValue() const { return sizeFromString(getString()); }
Rect PlistValue::rectValue() const { return rectFromString(getString()); }

namespace {

Dictionary* copyDictionary(const PlistDictionary& dictionary, int depth, bool& tooDeep) {
    Dictionary* copy = Dictionary::create();
    for (const PlistEntry& entry : dictionary)
        if (Ref* value = copyValue(entry.value, depth + 1, tooDeep)) copy->setObject(value, std::string(entry.key));
    return copy;
}

Array* copyArray(const PlistArray& array, int depth, bool& tooDeep) {
    Array* copy = Array::create();
    for (const PlistEntry& entry : array)
        if (Ref* value = copyValue(entry.value, depth + 1, tooDeep)) copy->addObject(value);
    return copy;
}

Ref* copyValue(const PlistValue& value, int depth, bool& tooDeep) {
    if (depth > maxCopyDepth) {
        tooDeep = true;
        return nullptr;
    }
    if (value.isText()) return String::create(std::string(value.getString()));
    if (value.isDictionary()) return copyDictionary(value.dictionary(), depth, tooDeep);
    if (value.isArray()) return copyArray(value.array(), depth, tooDeep);
    return nullptr;
}

// A whole copy, and a log line when its deepest values were left out.
template <class Result, class View>
Result* copyOut(const View& view, Result* (*copier)(const View&, int, bool&)) {
    bool tooDeep = false;
    Result* copy = copier(view, 0, tooDeep);
    if (tooDeep) writeLogLine("[PropertyList] nesting too deep: the deepest values are not copied");
    return copy;
}

}  // namespace

Ref* PlistValue::copy() const { return copyOut(*this, copyValue); }

// Dictionaries and arrays

PlistArray PlistDictionary::arrayForKey(std::string_view key) const { return objectForKey(key).array(); }

Dictionary* PlistDictionary::copy() const { return document ? copyOut(*this, copyDictionary) : nullptr; }

Array* PlistArray::copy() const { return document ? copyOut(*this, copyArray) : nullptr; }

}  // namespace engine
