// Property-list readers and writer: any input either reads as nothing or as
// a dictionary whose written text reads back to the same text; a view of the
// input, copied out, writes that text too (the engine's reader alone refuses
// nesting too deep, which a view reads). Whatever the views' scanner reads,
// pugixml's tree reads too, to the same views, entry by entry.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/Containers.h"
#include "platform/base/Log.h"
#include "platform/base/PropertyList.h"
#include "platform/base/PropertyListView.h"

using namespace engine;

namespace {

// The engine's reader refuses values deeper than this below the root.
constexpr std::size_t engineDepth = 200;

// Every listed entry of a view in order (keys that come twice, kinds and
// texts included), and how deep its containers go (the root is 0). No
// recursion: inputs may nest deeper than the stack allows.
std::string entries(const PlistDictionary& root, std::size_t& deepest) {
    struct Level {
        PlistChildren::iterator at, end;
    };
    std::vector<Level> levels{{root.begin(), root.end()}};
    std::string out = "{";
    deepest = 0;
    while (!levels.empty()) {
        Level& level = levels.back();
        if (!(level.at != level.end)) {
            out += '}';
            levels.pop_back();
            continue;
        }
        const PlistEntry entry = *level.at;
        ++level.at;
        out += std::to_string(entry.key.size()) + ":" + std::string(entry.key);
        if (entry.value.isText()) {
            const std::string_view text = entry.value.getString();
            out += "=" + std::to_string(text.size()) + ":" + std::string(text);
        } else if (entry.value.isDictionary()) {
            const PlistDictionary inner = entry.value.dictionary();
            out += "{";
            levels.push_back({inner.begin(), inner.end()});
        } else {
            const PlistArray inner = entry.value.array();
            out += "[";
            levels.push_back({inner.begin(), inner.end()});
        }
        if (!entry.value.isText()) deepest = std::max(deepest, levels.size() - 1);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setLogSink([](const std::string&) {});  // parse errors are expected here
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::unique_ptr<PlistDocument> view = PlistDocument::fromText(input);
    Dictionary* first = dictionaryWithContentsOfString(input);
    if (first && !view) {
        std::fprintf(stderr, "the engine reads what a view does not\n");
        std::abort();
    }
    if (view) {
        std::size_t deepest = 0;
        const std::string listed = entries(view->root(), deepest);
        if (!first && deepest < engineDepth) {
            std::fprintf(stderr, "a view reads what the engine does not, %zu deep\n", deepest);
            std::abort();
        }
        if (view->isScanned()) {
            const std::unique_ptr<PlistDocument> tree = PlistDocument::fromText(input, PlistReading::treeOnly);
            if (!tree) {
                std::fprintf(stderr, "the scanner reads what pugixml does not\n");
                std::abort();
            }
            std::size_t treeDeepest = 0;
            const std::string treeListed = entries(tree->root(), treeDeepest);
            if (treeListed != listed) {
                std::fprintf(stderr, "the scanner reads otherwise:\n%s\n---\n%s\n", treeListed.c_str(), listed.c_str());
                std::abort();
            }
            if (propertyListText(tree->root().copy()) != propertyListText(view->root().copy())) {
                std::fprintf(stderr, "the scanner's view copies out otherwise\n");
                std::abort();
            }
        }
    }
    if (first) {
        const std::string text = propertyListText(first);
        const std::string viewed = propertyListText(view->root().copy());
        if (viewed != text) {
            std::fprintf(stderr, "a view reads otherwise:\n%s\n---\n%s\n", text.c_str(), viewed.c_str());
            std::abort();
        }
        Dictionary* second = dictionaryWithContentsOfString(text);
        if (!second) {
            std::fprintf(stderr, "written text does not read back:\n%s\n", text.c_str());
            std::abort();
        }
        const std::string again = propertyListText(second);
        if (again != text) {
            std::fprintf(stderr, "round trip changed the text:\n%s\n---\n%s\n", text.c_str(), again.c_str());
            std::abort();
        }
    }
    AutoreleasePool::sharedPool().drain();
    return 0;
}
