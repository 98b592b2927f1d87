#pragma once
// Outlines and filled shapes in the current node space, in the draw colour,
// with the "ShaderPosition_uColor" program. Each call is one draw call.
#include <vector>

#include "platform/base/Color.h"
#include "platform/base/Geometry.h"

namespace engine {
namespace draw {

// The colour of what is drawn next (white at first). Colours are used as
// given: pass premultiplied colours to blend like textures do.
void setDrawColor4F(float r, float g, float b, float a);
void setDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
Color4F getDrawColor();
void setPointSize(float size);

void drawPoint(const Point& point);
void drawLine(const Point& from, const Point& to);
// Separate segments: points 0-1, 2-3, ...
void drawLines(const std::vector<Point>& points);
// The outline between two opposite corners.
void drawRect(const Point& origin, const Point& destination);
// Filled in the colour given (the draw colour stays).
void drawSolidRect(const Point& origin, const Point& destination, const Color4F& color);
void drawPoly(const std::vector<Point>& vertices, bool closed);
// A convex polygon, filled in the colour given.
void drawSolidPoly(const std::vector<Point>& vertices, const Color4F& color);

}  // namespace draw
}  // namespace engine
