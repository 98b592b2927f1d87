#include "platform/base/PropertyList.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/base/PropertyListParse.h"

namespace engine {

// Builds the value tree straight from the parsed document: every value is
// made with one reference that its container takes over, so that nothing
// but the root passes through the autorelease pool.
class PropertyListReader {
public:
    // Deeper nesting than any authored file has is taken as hostile input;
    // it would otherwise exhaust the stack.
    static constexpr int maxDepth = 200;

    bool ok = true;

    void readDict(const pugi::xml_node& node, Dictionary* dict, int depth) {
        dict->entries.reserve(elementCount(node) / 2);
        const char* pendingKey = nullptr;
        for (pugi::xml_node child = node.first_child(); child && ok; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (isKey(child.name())) {
                pendingKey = child.child_value();
                continue;
            }
            if (!pendingKey) continue;  // a value without a key is skipped
            if (Ref* value = readValue(child, depth + 1)) dict->adoptObject(value, pendingKey);
            pendingKey = nullptr;
        }
    }

    // A new value of one reference, or null for an element that is none.
    Ref* readValue(const pugi::xml_node& node, int depth) {
        if (depth > maxDepth) {
            ok = false;
            return nullptr;
        }
        const char* name = node.name();
        switch (name[0]) {
            case 'd':
                if (std::strcmp(name, "dict") == 0) {
                    Dictionary* dict = new Dictionary();
                    readDict(node, dict, depth);
                    return dict;
                }
                if (std::strcmp(name, "data") == 0 || std::strcmp(name, "date") == 0) return text(node);
                return nullptr;
            case 'a':
                if (std::strcmp(name, "array") == 0) {
                    Array* array = new Array();
                    array->items.reserve(elementCount(node));
                    for (pugi::xml_node child = node.first_child(); child && ok; child = child.next_sibling()) {
                        if (child.type() != pugi::node_element) continue;
                        if (Ref* value = readValue(child, depth + 1)) array->items.push_back(value);
                    }
                    return array;
                }
                return nullptr;
            case 's':
                return std::strcmp(name, "string") == 0 ? text(node) : nullptr;
            case 'i':
                return std::strcmp(name, "integer") == 0 ? text(node) : nullptr;
            case 'r':
                return std::strcmp(name, "real") == 0 ? text(node) : nullptr;
            case 't':
                return std::strcmp(name, "true") == 0 ? new String("1") : nullptr;
            case 'f':
                return std::strcmp(name, "false") == 0 ? new String("0") : nullptr;
            default:
                return nullptr;  // unknown element: ignored
        }
    }

private:
    static String* text(const pugi::xml_node& node) { return new String(node.child_value()); }

    static bool isKey(const char* name) { return name[0] == 'k' && name[1] == 'e' && name[2] == 'y' && !name[3]; }

    // Containers are sized once: the children are counted before they are read.
    static std::size_t elementCount(const pugi::xml_node& node) {
        std::size_t count = 0;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
            count += child.type() == pugi::node_element;
        return count;
    }
};

// A text made only of blanks is a value like any other ("<string> </string>").
// An element's leading text is kept in the element itself rather than in a
// node of its own: the tree has half the nodes, and child_value() reads the
// same text either way.
const unsigned propertyListParseOptions =
    pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;

pugi::xml_node propertyListTop(const pugi::xml_document& document, const pugi::xml_parse_result& result,
                               const std::string& origin) {
    if (!result) {
        writeLogLine("[PropertyList] cannot parse " + origin + ": " + result.description());
        return pugi::xml_node();
    }
    pugi::xml_node root = document.child("plist");
    pugi::xml_node top = root ? root.first_child() : document.first_child();
    while (top && top.type() != pugi::node_element) top = top.next_sibling();
    if (!top || std::strcmp(top.name(), "dict") != 0) {
        writeLogLine("[PropertyList] no dictionary at the root of " + origin);
        return pugi::xml_node();
    }
    return top;
}

namespace {

// Parses in place: the buffer is the caller's and is changed.
Dictionary* parse(char* data, size_t size, const std::string& origin) {
    // A NUL byte ends the text for the parser. In place it takes the buffer's
    // last byte for the end, and a NUL before it would then pass a cut end
    // tag ("</dict" NUL ">") as whole: the text ends at the first NUL, as it
    // does for pugixml's copying and file readers (and so for the views).
    if (const void* nul = std::memchr(data, 0, size)) size = static_cast<size_t>(static_cast<const char*>(nul) - data);
    pugi::xml_document document;
    const pugi::xml_node top = propertyListTop(
        document, document.load_buffer_inplace(data, size, propertyListParseOptions, pugi::encoding_utf8), origin);
    if (!top) return nullptr;
    PropertyListReader reader;
    Dictionary* dict = Dictionary::create();
    reader.readDict(top, dict, 0);
    if (!reader.ok) {
        writeLogLine("[PropertyList] nesting too deep in " + origin);
        return nullptr;
    }
    return dict;
}

void writeValue(std::string& out, const Ref* value, int indent);

void writeIndent(std::string& out, int indent) { out.append(static_cast<size_t>(indent), '\t'); }

void appendEscaped(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\r': out += "&#13;"; break;  // a raw one would read back as a line feed
            default: out += c;
        }
    }
}

void writeValue(std::string& out, const Ref* value, int indent) {
    writeIndent(out, indent);
    if (auto* text = dynamic_cast<const String*>(value)) {
        out += "<string>";
        appendEscaped(out, text->getString());
        out += "</string>\n";
    } else if (auto* dict = dynamic_cast<const Dictionary*>(value)) {
        out += "<dict>\n";
        for (const auto& entry : dict->getEntries()) {
            writeIndent(out, indent + 1);
            out += "<key>";
            appendEscaped(out, entry.first);
            out += "</key>\n";
            writeValue(out, entry.second, indent + 1);
        }
        writeIndent(out, indent);
        out += "</dict>\n";
    } else if (auto* array = dynamic_cast<const Array*>(value)) {
        out += "<array>\n";
        for (const Ref* item : *array) writeValue(out, item, indent + 1);
        writeIndent(out, indent);
        out += "</array>\n";
    } else {
        out += "<string></string>\n";
    }
}

}  // namespace

Dictionary* dictionaryWithContentsOfFile(const std::string& path) {
    auto data = FileUtils::sharedFileUtils().getFileData(path);
    if (!data) {
        writeLogLine("[PropertyList] cannot read " + path);
        return nullptr;
    }
    return parse(data->data(), data->size(), path);
}

Dictionary* dictionaryWithContentsOfString(const std::string& xml) {
    std::string buffer = xml;
    return parse(buffer.data(), buffer.size(), "text");
}

std::string propertyListText(const Dictionary* root) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    if (root) writeValue(out, root, 0);
    else out += "<dict>\n</dict>\n";
    out += "</plist>\n";
    return out;
}

bool writePropertyListToFile(const Dictionary* root, const std::string& path) {
    const std::string target = FileUtils::sharedFileUtils().fullPathForFilename(path);
    const std::string temporary = target + ".tmp";
    const std::string text = propertyListText(root);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        writeLogLine("[PropertyList] cannot write " + temporary);
        return false;
    }
    size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    bool ok = written == text.size() && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || std::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        writeLogLine("[PropertyList] cannot write " + target);
        return false;
    }
    return true;
}

}  // namespace engine
