// Property-list reader and writer: any input either reads as nothing or as a
// dictionary whose written text reads back to the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/Containers.h"
#include "platform/base/Log.h"
#include "platform/base/PropertyList.h"

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setLogSink([](const std::string&) {});  // parse errors are expected here
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (Dictionary* first = dictionaryWithContentsOfString(input)) {
        const std::string text = propertyListText(first);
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
