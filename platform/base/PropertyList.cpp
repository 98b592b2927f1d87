#include "platform/base/PropertyList.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <pugixml.hpp>

#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"

namespace engine {
namespace {

// Deeper nesting than any authored file has is taken as hostile input; it
// would otherwise exhaust the stack.
constexpr int maxDepth = 200;

Ref* readValue(const pugi::xml_node& node, int depth, bool& ok);

Dictionary* readDict(const pugi::xml_node& node, int depth, bool& ok) {
    Dictionary* dict = Dictionary::create();
    std::string pendingKey;
    bool haveKey = false;
    for (pugi::xml_node child = node.first_child(); child && ok; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (std::strcmp(child.name(), "key") == 0) {
            pendingKey = child.child_value();
            haveKey = true;
            continue;
        }
        if (!haveKey) continue;  // a value without a key is skipped
        Ref* value = readValue(child, depth + 1, ok);
        if (value) dict->setObject(value, pendingKey);
        haveKey = false;
    }
    return dict;
}

Ref* readValue(const pugi::xml_node& node, int depth, bool& ok) {
    if (depth > maxDepth) {
        ok = false;
        return nullptr;
    }
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0) return readDict(node, depth, ok);
    if (std::strcmp(name, "array") == 0) {
        Array* array = Array::create();
        for (pugi::xml_node child = node.first_child(); child && ok; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (Ref* value = readValue(child, depth + 1, ok)) array->addObject(value);
        }
        return array;
    }
    if (std::strcmp(name, "true") == 0) return String::create("1");
    if (std::strcmp(name, "false") == 0) return String::create("0");
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "integer") == 0 ||
        std::strcmp(name, "real") == 0 || std::strcmp(name, "data") == 0 ||
        std::strcmp(name, "date") == 0)
        return String::create(node.child_value());
    return nullptr;  // unknown element: ignored
}

Dictionary* parse(const char* data, size_t size, const std::string& origin) {
    pugi::xml_document document;
    // A text made only of blanks is a value like any other ("<string> </string>").
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    pugi::xml_parse_result result = document.load_buffer(data, size, options, pugi::encoding_utf8);
    if (!result) {
        writeLogLine("[PropertyList] cannot parse " + origin + ": " + result.description());
        return nullptr;
    }
    pugi::xml_node root = document.child("plist");
    pugi::xml_node top = root ? root.first_child() : document.first_child();
    while (top && top.type() != pugi::node_element) top = top.next_sibling();
    if (!top || std::strcmp(top.name(), "dict") != 0) {
        writeLogLine("[PropertyList] no dictionary at the root of " + origin);
        return nullptr;
    }
    bool ok = true;
    Dictionary* dict = readDict(top, 0, ok);
    if (!ok) {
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
    return parse(xml.data(), xml.size(), "text");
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
