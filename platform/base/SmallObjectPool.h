#pragma once
// Free lists for the small value objects that property lists are made of: a
// model file makes and drops them by the hundred thousand, and reusing their
// memory class by class costs far less than the general allocator does.
// Main thread only, like the reference counts. Sanitizer builds use the
// general allocator, so that use-after-free stays detectable.
#include <cstddef>

namespace engine {

void* allocateSmallObject(std::size_t size);
void freeSmallObject(void* pointer, std::size_t size);

}  // namespace engine
