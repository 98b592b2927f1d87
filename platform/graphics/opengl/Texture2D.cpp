/*
 * Turns pixels in memory into an OpenGL texture and keeps its sampling settings. initWithImage
 * goes through initWithData, which drops any earlier GL texture, records the sizes, uploads the
 * pixels and then applies the stored parameters. Other methods ask getName, not the name field,
 * whether there is a usable GL texture. The parameters live in params, so they can be set before
 * any upload and take effect at the next one.
 */
#include "platform/graphics/Texture2D.h"

#include <GL/glew.h>

#include "platform/base/Log.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/opengl/GLState.h"

namespace engine {

Texture2D* Texture2D::create() { return autoreleased(new Texture2D()); }

Texture2D::~Texture2D() {
    if (getName()) gl::deleteTexture(name);
}

// Gives 0 unless the name belongs to the current context: a name made in generation 1 reads as 0
// once contextGeneration returns 2. Binding or deleting the stale number could hit an unrelated
// texture of the new context.
unsigned Texture2D::getName() const {
    return name && generation == gl::contextGeneration() && gl::isAvailable() ? name : 0;
}

bool Texture2D::initWithData(const void* data, PixelFormat format, int wide, int high, const Size& size) {
    if (!data || wide <= 0 || high <= 0) {
        writeLogLine("[Texture2D] no pixels to make a texture of");
        return false;
    }
    if (getName()) gl::deleteTexture(name);
    name = 0;
    pixelsWide = wide;
    pixelsHigh = high;
    contentSize = size;
    premultiplied = false;
    // Without GL the sizes are still recorded and the call succeeds, while getName stays 0.
    if (!gl::isAvailable()) return true;

    GLenum glFormat = GL_RGBA;
    if (format == PixelFormat::rgb888) glFormat = GL_RGB;
    if (format == PixelFormat::a8) glFormat = GL_ALPHA;
    GLuint created = 0;
    glGenTextures(1, &created);
    name = created;
    generation = gl::contextGeneration();
    gl::bindTexture2D(name);
    // The rows are read as tightly packed. With GL's default alignment of 4, a row of three rgb888
    // pixels, 9 bytes, would be read as 12 and skew the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The first row given is t = 0: texture coordinates run from the top
    // row down, as frame rectangles in atlases do.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(glFormat), wide, high, 0, glFormat, GL_UNSIGNED_BYTE, data);
    // GL's default minifying filter uses mipmaps, and only level 0 is uploaded here, so a filter
    // has to be set explicitly.
    applyParameters();
    return true;
}

bool Texture2D::initWithImage(const Image& image) {
    if (image.getData().empty()) return false;
    const Size size(static_cast<float>(image.getWidth()), static_cast<float>(image.getHeight()));
    if (!initWithData(image.getData().data(), PixelFormat::rgba8888, image.getWidth(), image.getHeight(), size))
        return false;
    // This has to follow initWithData, which resets the flag to false.
    premultiplied = true;
    return true;
}

void Texture2D::applyParameters() {
    if (!getName()) return;
    gl::bindTexture2D(name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(params.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(params.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(params.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(params.wrapT));
}

void Texture2D::setTexParameters(const TexParams& value) {
    params = value;
    applyParameters();
}

void Texture2D::setAntiAliasTexParameters() {
    params.minFilter = params.magFilter = TexParams::linear;
    applyParameters();
}

void Texture2D::setAliasTexParameters() {
    params.minFilter = params.magFilter = TexParams::nearest;
    applyParameters();
}

}  // namespace engine
