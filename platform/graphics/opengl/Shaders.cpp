/*
 * Holds the GLSL sources as plain strings, to be paired into programs of one vertex and one
 * fragment shader. Attribute, matrix and texture names must match the constants in GLProgram,
 * which binds and looks them up by name. The varyings a fragment shader reads must be written by
 * its vertex shader under the same name and type, or linking fails.
 */
#include "platform/graphics/opengl/Shaders.h"

namespace engine {
namespace shaders {

// Positions may be supplied as three floats: GL fills in w = 1, which lets the matrix's
// translation take effect.
const char* const positionTextureColorVertex = R"(#version 120
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// Multiplies per channel, so a white vertex colour leaves the texel as it is.
const char* const positionTextureColorFragment = R"(#version 120
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

const char* const positionTextureUColorFragment = R"(#version 120
uniform sampler2D u_texture;
uniform vec4 u_color;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = u_color * texture2D(u_texture, v_texCoord);
}
)";

// The point size matters only when points are drawn.
const char* const positionUColorVertex = R"(#version 120
attribute vec4 a_position;
uniform mat4 u_MVPMatrix;
uniform float u_pointSize;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
}
)";

const char* const positionUColorFragment = R"(#version 120
uniform vec4 u_color;
void main() {
    gl_FragColor = u_color;
}
)";

// The colour is interpolated between the vertices, giving gradients across a shape.
const char* const positionColorVertex = R"(#version 120
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying vec4 v_color;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_color = a_color;
}
)";

const char* const positionColorFragment = R"(#version 120
varying vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

// Also the vertex shader of the uniform-colour texture program.
const char* const positionTextureVertex = R"(#version 120
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

const char* const positionTextureFragment = R"(#version 120
uniform sampler2D u_texture;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

}  // namespace shaders
}  // namespace engine
