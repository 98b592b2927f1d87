#pragma once
// Collects textured quads, already in eye space, and draws runs that share
// a texture and blend function with one draw call. Any GL state helper
// flushes it first, so drawing of one's own always comes after the quads
// queued before it.
#include "platform/graphics/BlendFunc.h"
#include "platform/graphics/Vertex.h"

namespace engine {

namespace quadBatch {

void add(const V3F_C4B_T2F_Quad& quad, unsigned textureName, const BlendFunc& blend);
// The same with a quad in node space: the current model-view moves it to
// eye space.
void addInModelView(const V3F_C4B_T2F_Quad& quad, unsigned textureName, const BlendFunc& blend);
void flush();

}  // namespace quadBatch

}  // namespace engine
