// Property-list readers and writer: any input either reads as nothing or as
// a dictionary whose written text reads back to the same text; a view of the
// input, copied out, writes that text too (the engine's reader alone refuses
// nesting too deep, which a view reads).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/Containers.h"
#include "platform/base/Log.h"
#include "platform/base/PropertyList.h"
#include "platform/base/PropertyListView.h"

using namespace engine;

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
