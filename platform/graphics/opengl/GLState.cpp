/*
 * Wraps GL calls with a cache of the last settings, kept in one process-wide State. A setter that
 * would change something first runs the registered flush, so queued quads are drawn under the old
 * state, then updates the cache and calls GL. The window reports contexts through contextCreated
 * and contextLost; between them the availability flag lets calls through to GL. Code that calls GL
 * directly must flush first and invalidate the cache afterwards if it changed cached state.
 */
#include "platform/graphics/opengl/GLState.h"

#include <GL/glew.h>

namespace engine {
namespace gl {

namespace {

struct State {
    bool available = false;
    unsigned generation = 0;
    unsigned enabledAttribs = 0;
    unsigned texture = 0;
    unsigned program = 0;
    unsigned blendSource = GL_ONE, blendDestination = GL_ZERO;
    // False until a blend function has been sent to GL, so the first blendFunc call goes through
    // whatever its arguments.
    bool blendKnown = false;
    unsigned drawCount = 0;
    void (*flush)() = nullptr;
};

// Never destroyed: the window may close during the process's exit.
State& state() {
    static State* s = new State();
    return *s;
}

}  // namespace

void flushPending() {
    // The callback uses these helpers itself and so comes back here: it must empty its queue
    // before its first helper call, or the recursion would not end.
    if (state().flush) state().flush();
}

bool isAvailable() { return state().available; }
unsigned contextGeneration() { return state().generation; }

// The context must be current and GLEW's functions loaded by now: with the flag set first, the
// invalidation below makes GL calls.
void contextCreated() {
    ++state().generation;
    state().available = true;
    invalidateStateCache();
}

void contextLost() {
    // Cleared first, so that the invalidation makes no GL calls. The generation stays the same
    // until the next context is made.
    state().available = false;
    invalidateStateCache();
}

void invalidateStateCache() {
    State& s = state();
    s.enabledAttribs = 0;
    s.texture = 0;
    s.program = 0;
    s.blendKnown = false;
    if (!s.available) return;
    // Attributes are later switched by comparing bits, so GL must really match the zeroed mask.
    // For texture and program, 0 is enough to make the next nonzero name be set again.
    for (unsigned i = 0; i < 3; ++i) glDisableVertexAttribArray(i);
}

void setPendingFlush(void (*flush)()) { state().flush = flush; }

void enableVertexAttribs(unsigned flags) {
    State& s = state();
    // Flushed before the comparison, because drawing the quads turns on all three attributes and
    // changes the cached mask.
    flushPending();
    if (!s.available || flags == s.enabledAttribs) return;
    for (unsigned i = 0; i < 3; ++i) {
        const unsigned bit = 1u << i;
        // Only differing bits reach GL: going from 7 to 1 disables attributes 1 and 2 and leaves 0
        // alone.
        if ((flags & bit) == (s.enabledAttribs & bit)) continue;
        if (flags & bit)
            glEnableVertexAttribArray(i);
        else
            glDisableVertexAttribArray(i);
    }
    s.enabledAttribs = flags;
}

void vertexAttribPointer(VertexAttrib attrib, int components, ComponentType type, int stride,
                         const void* data) {
    flushPending();
    if (!state().available) return;
    // Bytes are scaled to 0..1, so 255 reads as 1.0. With no buffer object bound, GL reads `data`
    // only when drawing, so it must stay alive until then.
    const bool normalise = type == ComponentType::unsignedBytes;
    glVertexAttribPointer(attrib, components, static_cast<GLenum>(type), normalise ? GL_TRUE : GL_FALSE,
                          stride, data);
}

void bindTexture2D(unsigned textureName) {
    State& s = state();
    // An unchanged texture needs no flush, which lets the batch go on growing.
    if (textureName == s.texture) return;
    flushPending();
    if (!s.available) return;
    // Stored after the flush, which binds the batch's own texture and overwrites this field.
    s.texture = textureName;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textureName);
}

void deleteTexture(unsigned textureName) {
    State& s = state();
    if (!s.available || textureName == 0) return;
    flushPending();
    // GL unbinds a deleted texture and may give its name out again; a stale entry would make the
    // next bind of that name be skipped.
    if (s.texture == textureName) s.texture = 0;
    GLuint name = textureName;
    glDeleteTextures(1, &name);
}

void useProgram(unsigned program) {
    State& s = state();
    if (program == s.program) return;
    flushPending();
    if (!s.available) return;
    s.program = program;
    glUseProgram(program);
}

void deleteProgram(unsigned program) {
    State& s = state();
    if (!s.available || program == 0) return;
    flushPending();
    if (s.program == program) s.program = 0;
    glDeleteProgram(program);
}

void blendFunc(unsigned source, unsigned destination) {
    State& s = state();
    if (s.blendKnown && source == s.blendSource && destination == s.blendDestination) return;
    flushPending();
    if (!s.available) return;
    s.blendSource = source;
    s.blendDestination = destination;
    s.blendKnown = true;
    // One times the source plus zero times the destination is the plain source, so blending is
    // switched off instead.
    if (source == GL_ONE && destination == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(source, destination);
    }
}

void drawArrays(Primitive mode, int first, int count) {
    flushPending();
    if (!state().available || count <= 0) return;
    glDrawArrays(static_cast<GLenum>(mode), first, count);
}

std::vector<uint8_t> readPixels(int x, int y, int width, int height) {
    flushPending();
    if (!state().available || width <= 0 || height <= 0) return {};
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    // Rows are packed without padding to fit the buffer. With an alignment of 8, a row of 3 pixels
    // (12 bytes) would take up 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void incrementDrawCount(unsigned calls) { state().drawCount += calls; }
unsigned getDrawCount() { return state().drawCount; }
void resetDrawCount() { state().drawCount = 0; }

}  // namespace gl
}  // namespace engine
