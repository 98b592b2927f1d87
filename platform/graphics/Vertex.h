#pragma once
// Vertex layouts handed to GL as they are.
#include <cstdint>

namespace engine {

struct Vertex2F {
    float x = 0, y = 0;
};

struct Tex2F {
    float u = 0, v = 0;
};

struct Color4BVertex {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Position, colour, texture coordinates: 24 bytes.
struct V3F_C4B_T2F {
    float x = 0, y = 0, z = 0;
    Color4BVertex color;
    Tex2F tex;
};

// A sprite's four corners.
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl, bl, tr, br;
};

}  // namespace engine
