/*
 * Serves sizes from 1 to 128 bytes from free lists, one per 16-byte step, and passes other sizes
 * to the general allocator. An empty list is refilled by cutting up a new block; a freed object
 * goes to the front of its list and is the next one handed out.
 */
#include "platform/base/SmallObjectPool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define SMALL_OBJECT_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SMALL_OBJECT_POOL 0
#endif
#endif
#ifndef SMALL_OBJECT_POOL
#define SMALL_OBJECT_POOL 1
#endif

namespace engine {
namespace {

constexpr std::size_t granule = 16;
constexpr std::size_t largestPooled = 128;
constexpr std::size_t blockSize = 64 * 1024;

struct FreeObject {
    FreeObject* next;
};

// One list per size class. Blocks are never given back: the pool stays at
// the largest number of objects alive at once.
FreeObject* freeLists[largestPooled / granule];

// Sizes 1 to 16 give class 0, 17 gives 1 and 128 gives 7. Size 0 would wrap around, so callers
// exclude it first.
std::size_t sizeClass(std::size_t size) { return (size + granule - 1) / granule - 1; }

void refill(std::size_t cls) {
    const std::size_t objectSize = (cls + 1) * granule;
    char* block = static_cast<char*>(::operator new(blockSize));
    // A tail too short for a whole object stays unused: 48-byte objects fit 1365 times and leave
    // 16 bytes.
    for (std::size_t offset = 0; offset + objectSize <= blockSize; offset += objectSize) {
        auto* object = reinterpret_cast<FreeObject*>(block + offset);
        object->next = freeLists[cls];
        freeLists[cls] = object;
    }
}

}  // namespace

void* allocateSmallObject(std::size_t size) {
    if (!SMALL_OBJECT_POOL || size == 0 || size > largestPooled) return ::operator new(size);
    const std::size_t cls = sizeClass(size);
    if (!freeLists[cls]) refill(cls);
    FreeObject* object = freeLists[cls];
    freeLists[cls] = object->next;
    return object;
}

// The size must fall in the same class as the one allocated, since it alone picks the list or the
// general allocator.
void freeSmallObject(void* pointer, std::size_t size) {
    if (!pointer) return;
    if (!SMALL_OBJECT_POOL || size == 0 || size > largestPooled) {
        ::operator delete(pointer);
        return;
    }
    auto* object = static_cast<FreeObject*>(pointer);
    const std::size_t cls = sizeClass(size);
    object->next = freeLists[cls];
    freeLists[cls] = object;
}

}  // namespace engine
