#pragma once
// The yardstick of the drawing benchmarks: quads in world space drawn with
// raw GL, the way the quad batch would draw them at best (one client-side
// vertex array, the sprites' shader and blend function, one draw call).
// Benchmarks are the only code outside platform/ that calls GL.
#include <GL/glew.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/graphics/BlendFunc.h"
#include "platform/graphics/MatrixStack.h"
#include "platform/graphics/Vertex.h"
#include "platform/graphics/opengl/Shaders.h"

namespace bench {

class RawQuads {
public:
    // Compiles the sprites' shader; needs the window's GL context.
    void prepare(GLuint texture, const engine::BlendFunc& blend) {
        program = glCreateProgram();
        glAttachShader(program, compile(GL_VERTEX_SHADER, engine::shaders::positionTextureColorVertex));
        glAttachShader(program, compile(GL_FRAGMENT_SHADER, engine::shaders::positionTextureColorFragment));
        glBindAttribLocation(program, 0, "a_position");
        glBindAttribLocation(program, 1, "a_color");
        glBindAttribLocation(program, 2, "a_texCoord");
        glLinkProgram(program);
        mvp = glGetUniformLocation(program, "u_MVPMatrix");
        this->texture = texture;
        this->blend = blend;
    }
    // Before the window closes.
    void release() {
        if (program) glDeleteProgram(program);
        program = 0;
    }

    // Room for that many quads, each with its two triangles.
    void resize(std::size_t count) {
        quads.resize(count);
        indices.clear();
        for (GLuint b = 0; b < count * 4; b += 4)
            for (GLuint k : {0u, 1u, 2u, 2u, 1u, 3u}) indices.push_back(b + k);
    }
    std::vector<engine::V3F_C4B_T2F_Quad>& getQuads() { return quads; }

    void draw(float width, float height) const {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        const engine::Matrix4 projection = engine::Matrix4::orthographic(0, width, 0, height, -1024, 1024);
        glUniformMatrix4fv(mvp, 1, GL_FALSE, projection.m);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnable(GL_BLEND);
        glBlendFunc(blend.src, blend.dst);
        for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
        const char* base = reinterpret_cast<const char*>(quads.data());
        const GLsizei stride = sizeof(engine::V3F_C4B_T2F);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, base);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + offsetof(engine::V3F_C4B_T2F, color));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(engine::V3F_C4B_T2F, tex));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, indices.data());
    }

private:
    static GLuint compile(GLenum type, const char* source) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    }

    std::vector<engine::V3F_C4B_T2F_Quad> quads;
    std::vector<GLuint> indices;
    GLuint program = 0, texture = 0;
    GLint mvp = -1;
    engine::BlendFunc blend;
};

// The 64 x 64 RGBA atlas the drawing benchmarks show frames of.
inline std::vector<uint8_t> atlasPixels() {
    std::vector<uint8_t> pixels(64 * 64 * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<uint8_t>(i % 251);
        pixels[i + 1] = 128;
        pixels[i + 2] = 200;
        pixels[i + 3] = 255;
    }
    return pixels;
}

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace bench
