#include "platform/base/Random.h"

namespace engine {
namespace {
unsigned state = 1;  // an unseeded generator behaves as if seeded with 1
}

void randomSeed(unsigned seed) { state = seed; }

int randomNext() {
    // Linear congruential step with the classic 15-bit output.
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7fff);
}

}  // namespace engine
