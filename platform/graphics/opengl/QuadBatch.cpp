#include "platform/graphics/opengl/QuadBatch.h"

#include <GL/glew.h>

#include <string>
#include <vector>

#include "platform/graphics/MatrixStack.h"
#include "platform/graphics/ShaderCache.h"
#include "platform/graphics/opengl/GLProgram.h"
#include "platform/graphics/opengl/GLState.h"

namespace engine {
namespace quadBatch {

namespace {

struct Batch {
    std::vector<V3F_C4B_T2F_Quad> pending, drawing;
    std::vector<GLuint> indices;
    unsigned texture = 0;
    BlendFunc blend;
    bool registered = false;
};

// Never destroyed: the window flushes it when it closes, also at exit.
Batch& batch() {
    static Batch* b = new Batch();
    return *b;
}

void growIndices(std::size_t quads) {
    std::vector<GLuint>& indices = batch().indices;
    for (std::size_t q = indices.size() / 6; q < quads; ++q) {
        const GLuint base = static_cast<GLuint>(q * 4);  // tl, bl, tr, br
        for (GLuint i : {0u, 1u, 2u, 2u, 1u, 3u}) indices.push_back(base + i);
    }
}

// Queues the quad, drawing the queued ones first when their texture or
// blend function differ, and gives the queued copy.
V3F_C4B_T2F_Quad& append(const V3F_C4B_T2F_Quad& quad, unsigned textureName, const BlendFunc& blend) {
    Batch& b = batch();
    if (!b.registered) {
        gl::setPendingFlush(&flush);
        b.registered = true;
    }
    if (!b.pending.empty() && (textureName != b.texture || blend != b.blend)) flush();
    b.texture = textureName;
    b.blend = blend;
    b.pending.push_back(quad);
    return b.pending.back();
}

}  // namespace

void add(const V3F_C4B_T2F_Quad& quad, unsigned textureName, const BlendFunc& blend) {
    append(quad, textureName, blend);
}

void addInModelView(const V3F_C4B_T2F_Quad& quad, unsigned textureName, const BlendFunc& blend) {
    // Moved in the batch itself: no copy on the way.
    V3F_C4B_T2F_Quad& eye = append(quad, textureName, blend);
    const Matrix4& mv = MatrixStack::sharedStack().getModelView();
    for (V3F_C4B_T2F* v : {&eye.tl, &eye.bl, &eye.tr, &eye.br}) {
        const float x = v->x, y = v->y;
        v->x = mv.m[0] * x + mv.m[4] * y + mv.m[12];
        v->y = mv.m[1] * x + mv.m[5] * y + mv.m[13];
        v->z = mv.m[2] * x + mv.m[6] * y + mv.m[14];
    }
}

void flush() {
    Batch& b = batch();
    if (b.pending.empty()) return;
    // The helpers below flush again: the quads leave `pending` first.
    b.drawing.swap(b.pending);
    b.pending.clear();
    if (gl::isAvailable()) {
        // Looked up at every flush, since the program may be replaced under
        // its key; the key itself and the uniform's location are kept.
        static const std::string programKey(shaderPositionTextureColor);
        static const std::string mvpName(GLProgram::uniformMVPMatrix);
        GLProgram* program = ShaderCache::sharedShaderCache()->programForKey(programKey);
        program->use();
        // The quads are in eye space: the projection is all that is left.
        const int mvp = program->getUniformLocationForName(mvpName);
        program->setUniformLocationWithMatrix4fv(mvp, MatrixStack::sharedStack().getProjection().m, 1);
        gl::enableVertexAttribs(gl::vertexAttribFlagPosColorTex);
        gl::bindTexture2D(b.texture);
        gl::blendFunc(b.blend.src, b.blend.dst);
        const char* base = reinterpret_cast<const char*>(b.drawing.data());
        const int stride = sizeof(V3F_C4B_T2F);
        gl::vertexAttribPointer(gl::attribPosition, 3, gl::ComponentType::floats, stride, base);
        gl::vertexAttribPointer(gl::attribColor, 4, gl::ComponentType::unsignedBytes, stride,
                                base + offsetof(V3F_C4B_T2F, color));
        gl::vertexAttribPointer(gl::attribTexCoords, 2, gl::ComponentType::floats, stride,
                                base + offsetof(V3F_C4B_T2F, tex));
        growIndices(b.drawing.size());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.drawing.size() * 6), GL_UNSIGNED_INT, b.indices.data());
    }
    gl::incrementDrawCount();
    b.drawing.clear();
}

}  // namespace quadBatch
}  // namespace engine
