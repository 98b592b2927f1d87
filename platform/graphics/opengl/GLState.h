#pragma once
// Thin GL state helpers for everything that draws: which vertex attributes
// are on, the bound texture and program, the blend function, vertex data and
// draw calls, and a count of draw calls per frame. They keep a small cache of
// the state so that repeated settings cost nothing, and they flush the
// sprite quads batched so far before any state changes under them.
//
// Without a GL context (headless) every call is a no-op; the draw counter
// still counts.
#include <cstdint>
#include <vector>

namespace engine {
namespace gl {

// Fixed attribute locations of every program.
enum VertexAttrib : unsigned { attribPosition = 0, attribColor = 1, attribTexCoords = 2 };
enum VertexAttribFlag : unsigned {
    vertexAttribFlagNone = 0,
    vertexAttribFlagPosition = 1 << 0,
    vertexAttribFlagColor = 1 << 1,
    vertexAttribFlagTexCoords = 1 << 2,
    vertexAttribFlagPosColorTex = 7,
};

// GL's own values, so that they pass through unchanged.
enum class Primitive : unsigned {
    points = 0x0000,
    lines = 0x0001,
    lineLoop = 0x0002,
    lineStrip = 0x0003,
    triangles = 0x0004,
    triangleStrip = 0x0005,
    triangleFan = 0x0006,
};

enum class ComponentType : unsigned { floats = 0x1406, unsignedBytes = 0x1401 };

// True while a GL context is current. The window sets it.
bool isAvailable();
// Counts the contexts made so far: GL objects of an older context are gone.
unsigned contextGeneration();
void contextCreated();
void contextLost();

void enableVertexAttribs(unsigned flags);
// Unsigned bytes are normalised (colours).
void vertexAttribPointer(VertexAttrib attrib, int components, ComponentType type, int stride,
                         const void* data);
void bindTexture2D(unsigned textureName);
void deleteTexture(unsigned textureName);
void useProgram(unsigned program);
void deleteProgram(unsigned program);
void blendFunc(unsigned source, unsigned destination);
void drawArrays(Primitive mode, int first, int count);

void incrementDrawCount(unsigned calls = 1);
unsigned getDrawCount();
void resetDrawCount();

// The frame's pixels from (x, y) up (GL's window coordinates, y up): rows
// of RGBA bytes, bottom row first. Empty without GL.
std::vector<uint8_t> readPixels(int x, int y, int width, int height);

// Forgets the cached state (after GL calls made behind the helpers' back).
void invalidateStateCache();

// The batched quads' flush, run before any state change (set by the batch).
void setPendingFlush(void (*flush)());
// Draws the batched quads now (before GL calls of one's own).
void flushPending();

}  // namespace gl
}  // namespace engine
