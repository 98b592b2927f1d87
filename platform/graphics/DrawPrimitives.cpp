/*
 * Draws simple shapes by turning each into a list of 2D vertices and passing it to one function
 * that sets up the program, the blending and the attributes. Outlines, lines and points take their
 * colour from a shared state that lasts between calls, while filled shapes bring their own; the
 * point size comes from that state for all of them.
 */
#include "platform/graphics/DrawPrimitives.h"

#include "platform/graphics/BlendFunc.h"
#include "platform/graphics/ShaderCache.h"
#include "platform/graphics/Vertex.h"
#include "platform/graphics/opengl/GLProgram.h"
#include "platform/graphics/opengl/GLState.h"

namespace engine {
namespace draw {

namespace {

struct State {
    Color4F color;
    float pointSize = 1;
};

State& state() {
    static State s;
    return s;
}

void drawVertices(const std::vector<Vertex2F>& vertices, gl::Primitive mode, const Color4F& color) {
    if (vertices.empty()) return;
    // Counted before the check for GL, so draw counts are the same without it. Empty lists are not
    // counted.
    gl::incrementDrawCount();
    if (!gl::isAvailable()) return;
    GLProgram* program = ShaderCache::sharedShaderCache()->programForKey(shaderPositionUColor);
    program->use();
    program->setUniformsForBuiltins();
    program->setUniformLocationWith4f(program->getUniformLocationForName("u_color"), color.r, color.g, color.b, color.a);
    program->setUniformLocationWith1f(program->getUniformLocationForName("u_pointSize"), state().pointSize);
    gl::blendFunc(blendSrcAlpha, blendOneMinusSrcAlpha);
    gl::enableVertexAttribs(gl::vertexAttribFlagPosition);
    // Two floats per vertex, read from the vector's own memory, which must stay alive and
    // unchanged until drawArrays.
    gl::vertexAttribPointer(gl::attribPosition, 2, gl::ComponentType::floats, 0, vertices.data());
    gl::drawArrays(mode, 0, static_cast<int>(vertices.size()));
}

std::vector<Vertex2F> toVertices(const std::vector<Point>& points) {
    std::vector<Vertex2F> vertices;
    vertices.reserve(points.size());
    for (const Point& p : points) vertices.push_back({p.x, p.y});
    return vertices;
}

// Goes round the rectangle, as line loops and fans need: (0,0) and (4,2) give (0,0), (4,0), (4,2),
// (0,2).
std::vector<Point> corners(const Point& a, const Point& b) {
    return {a, Point(b.x, a.y), b, Point(a.x, b.y)};
}

}  // namespace

void setDrawColor4F(float r, float g, float b, float a) { state().color = Color4F(r, g, b, a); }

void setDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // The float divisor avoids integer division, so 51 becomes 0.2 rather than 0.
    setDrawColor4F(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

Color4F getDrawColor() { return state().color; }

void setPointSize(float size) { state().pointSize = size; }

void drawPoint(const Point& point) { drawVertices({{point.x, point.y}}, gl::Primitive::points, state().color); }

void drawLine(const Point& from, const Point& to) { drawLines({from, to}); }

void drawLines(const std::vector<Point>& points) {
    // Clearing the lowest bit drops an unpaired last point: five points draw two segments, and a
    // single point draws nothing.
    std::vector<Point> paired(points.begin(), points.begin() + static_cast<long>(points.size() & ~std::size_t(1)));
    drawVertices(toVertices(paired), gl::Primitive::lines, state().color);
}

void drawRect(const Point& origin, const Point& destination) { drawPoly(corners(origin, destination), true); }

void drawSolidRect(const Point& origin, const Point& destination, const Color4F& color) {
    drawSolidPoly(corners(origin, destination), color);
}

void drawPoly(const std::vector<Point>& vertices, bool closed) {
    drawVertices(toVertices(vertices), closed ? gl::Primitive::lineLoop : gl::Primitive::lineStrip, state().color);
}

void drawSolidPoly(const std::vector<Point>& vertices, const Color4F& color) {
    // Fewer than three points enclose no area, so nothing is drawn or counted.
    if (vertices.size() < 3) return;
    // The fan joins each later edge to the first vertex, so five vertices give three triangles;
    // this fills the outline correctly only when it is convex.
    drawVertices(toVertices(vertices), gl::Primitive::triangleFan, color);
}

}  // namespace draw
}  // namespace engine
