/*
 * Lets nodes be drawn into a texture, which a child sprite then shows. begin saves the matrices,
 * framebuffer and viewport and redirects drawing; end flushes and puts them back, so the calls
 * come in pairs. The framebuffer is made on the first begin that has a GL context and again in a
 * new one. Without a context, begin and end still push and pop the matrix stacks, so callers need
 * no separate path.
 */
#include "platform/graphics/RenderTexture.h"

#include <GL/glew.h>

#include <vector>

#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "platform/graphics/MatrixStack.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/Texture2D.h"
#include "platform/graphics/opengl/GLState.h"

namespace engine {
namespace {

// A texture of the size, every pixel transparent black.
bool clearTexture(Texture2D* texture, int width, int height) {
    // Widened before multiplying, so the byte count is not computed in int.
    const std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    return texture->initWithData(pixels.data(), PixelFormat::rgba8888, width, height,
                                 Size(static_cast<float>(width), static_cast<float>(height)));
}

}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    RenderTexture* node = new RenderTexture();
    // The node is not autoreleased yet, so a failure can delete it directly.
    if (!node->initWithSize(width, height)) {
        delete node;
        return nullptr;
    }
    return autoreleased(node);
}

bool RenderTexture::initWithSize(int w, int h) {
    if (!Node::init()) return false;
    // Checked before any pixels are allocated; both sides must lie in 1..maxSide.
    if (w < 1 || h < 1 || w > maxSide || h > maxSide) {
        writeLogLine(formatString("RenderTexture: no texture of %d x %d pixels", w, h));
        return false;
    }
    width = w;
    height = h;
    assignRetained(texture, Texture2D::create());
    if (!clearTexture(texture, width, height)) return false;
    // The framebuffer's first row is the picture's bottom one; what was
    // drawn has its alpha already multiplied in.
    sprite = Sprite::createWithTexture(texture);
    sprite->setFlipY(true);
    sprite->setBlendFunc(BlendFunc::premultiplied());
    // With alpha multiplied in, fading has to scale the colour as well: 0.8 at alpha 1 becomes 0.4
    // at alpha 0.5.
    sprite->setOpacityModifyRGB(true);
    addChild(sprite);
    return true;
}

RenderTexture::~RenderTexture() {
    // Losing a context does not change the generation, so availability is checked as well before
    // the name is handed to GL.
    if (framebuffer && framebufferGeneration == gl::contextGeneration() && gl::isAvailable()) {
        const GLuint name = framebuffer;
        glDeleteFramebuffers(1, &name);
    }
    safeRelease(texture);
}

bool RenderTexture::prepareFramebuffer() {
    if (!gl::isAvailable()) return false;
    // The framebuffer is reused only while its context is the current one and the texture still
    // has a GL name.
    if (framebuffer && framebufferGeneration == gl::contextGeneration() && texture->getName()) return true;
    // Made headless or in a context that is gone: both names are stale.
    if (!texture->getName() && (!clearTexture(texture, width, height) || !texture->getName())) return false;

    GLint previous = 0;
    // The binding is put back below, before the status is judged: begin reads it afterwards as the
    // framebuffer to return to.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        writeLogLine(formatString("RenderTexture: framebuffer incomplete (0x%x)", status));
        glDeleteFramebuffers(1, &name);
        // Zero makes the next begin try again.
        framebuffer = 0;
        return false;
    }
    framebuffer = name;
    framebufferGeneration = gl::contextGeneration();
    return true;
}

void RenderTexture::begin() {
    if (capturing) {
        writeLogLine("RenderTexture: begin while capturing is ignored");
        return;
    }
    // Set even when no framebuffer can be made, since end must still pop what is pushed below.
    capturing = true;
    // Quads queued so far belong to the picture being drawn, with its
    // projection.
    gl::flushPending();
    MatrixStack& stack = MatrixStack::sharedStack();
    stack.setMode(MatrixMode::projection);
    stack.push();
    // One unit per pixel, with the origin at the bottom left: in a texture 200 wide, x = 100 lands
    // on 0, the middle.
    stack.load(Matrix4::orthographic(0, static_cast<float>(width), 0, static_cast<float>(height), -1024, 1024));
    stack.setMode(MatrixMode::modelView);
    stack.push();
    stack.loadIdentity();

    drawingToTexture = prepareFramebuffer();
    if (!drawingToTexture) return;
    // Kept per object, so another render texture can begin and end inside this one and return to
    // its framebuffer and viewport. The pairs must nest, as the matrix stacks are shared.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer);
    glGetIntegerv(GL_VIEWPORT, savedViewport);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
}

void RenderTexture::beginWithClear(const Color4F& color) {
    begin();
    // Without the texture's framebuffer bound, glClear would wipe whatever is being drawn to
    // instead.
    if (!drawingToTexture) return;
    float saved[4] = {0, 0, 0, 0};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, saved);
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(saved[0], saved[1], saved[2], saved[3]);
}

void RenderTexture::end() {
    if (!capturing) return;
    // What was queued for the texture is drawn into it before it goes.
    gl::flushPending();
    if (drawingToTexture) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFramebuffer));
        glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
        // Zeroes the cached texture, program and blend state, so that later drawing sets them
        // anew.
        gl::invalidateStateCache();
        drawingToTexture = false;
    }
    MatrixStack& stack = MatrixStack::sharedStack();
    // The model-view mode is selected last, so it is current again after end, as it is after
    // begin.
    stack.setMode(MatrixMode::projection);
    stack.pop();
    stack.setMode(MatrixMode::modelView);
    stack.pop();
    capturing = false;
}

}  // namespace engine
