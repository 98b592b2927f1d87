#pragma once
// The project's random source: 15-bit results (0 to randomMax) like the
// generator the game's formulas were written for, seeded like srand. The C
// library's rand() returns 31 bits on Linux and must not be used for them.

namespace engine {

constexpr int randomMax = 32767;

void randomSeed(unsigned seed);
int randomNext();

}  // namespace engine
