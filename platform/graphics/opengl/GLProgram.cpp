/*
 * Builds a shader program lazily and sets its uniforms. The constructor only stores the sources;
 * the calls that need the program go through ensureBuilt, which builds at most once per context
 * generation and remembers the outcome, failure included. The program name, the matrix location
 * and the list of uniform locations all belong to one build and are reset together. Uniform
 * setters reach GL through the cached state helpers, which also draw the queued quads.
 */
#include "platform/graphics/opengl/GLProgram.h"

#include <GL/glew.h>

#include <vector>

#include "platform/base/Log.h"
#include "platform/graphics/MatrixStack.h"
#include "platform/graphics/opengl/GLState.h"

namespace engine {

namespace {

// Gives a shader name the caller must delete, or 0 after logging the compiler's message.
GLuint compile(GLenum type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed byte, so that the log is a terminated string even when GL reports a
        // length of 0.
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        writeLogLine(std::string("[GLProgram] shader does not compile: ") + log.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLProgram::GLProgram(std::string vertex, std::string fragment)
    : vertexSource(std::move(vertex)), fragmentSource(std::move(fragment)) {}

GLProgram* GLProgram::createWithSources(const std::string& vertex, const std::string& fragment) {
    return autoreleased(new GLProgram(vertex, fragment));
}

GLProgram::~GLProgram() {
    // A name from an older context may belong to another program in the current one, so it is
    // deleted only in the generation that made it.
    if (program && generation == gl::contextGeneration()) gl::deleteProgram(program);
}

bool GLProgram::ensureBuilt() {
    if (!gl::isAvailable()) return false;
    // A failed build matches too and gives false, so a broken shader is compiled and logged once
    // per context, not at every draw. Generations start at 1 once a context exists, so the initial
    // 0 forces the first build.
    if (generation == gl::contextGeneration()) return program != 0;
    // A new context: whatever was built before is gone with the old one.
    generation = gl::contextGeneration();
    program = 0;
    mvpLocation = -1;
    uniformLocations.clear();
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
    // Both shaders are compiled before this check, so errors in either are logged; the one that
    // did compile is freed here.
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        failed = true;
        return false;
    }
    GLuint linked = glCreateProgram();
    glAttachShader(linked, vertex);
    glAttachShader(linked, fragment);
    // Attribute locations take effect at link time, so they are bound before glLinkProgram. Names
    // the shader does not declare are ignored by GL.
    glBindAttribLocation(linked, gl::attribPosition, attributeNamePosition);
    glBindAttribLocation(linked, gl::attribColor, attributeNameColor);
    glBindAttribLocation(linked, gl::attribTexCoords, attributeNameTexCoord);
    glLinkProgram(linked);
    // The shaders are still attached, so GL only marks them and frees them along with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(linked, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        writeLogLine("[GLProgram] program does not link");
        glDeleteProgram(linked);
        failed = true;
        return false;
    }
    failed = false;
    program = linked;
    mvpLocation = glGetUniformLocation(program, uniformMVPMatrix);
    const GLint sampler = glGetUniformLocation(program, uniformTexture);
    if (sampler >= 0) {
        // glUniform1i writes to the current program, hence the switch. The value 0 is the texture
        // unit that gl::bindTexture2D binds to.
        gl::useProgram(program);
        glUniform1i(sampler, 0);
    }
    return true;
}

unsigned GLProgram::getProgram() { return ensureBuilt() ? program : 0; }

bool GLProgram::isLinked() { return ensureBuilt(); }

void GLProgram::use() {
    if (ensureBuilt()) gl::useProgram(program);
}

void GLProgram::setUniformsForBuiltins() {
    // The location is -1 when the shader has no active matrix uniform.
    if (!ensureBuilt() || mvpLocation < 0) return;
    const Matrix4 mvp = MatrixStack::sharedStack().getModelViewProjection();
    setUniformLocationWithMatrix4fv(mvpLocation, mvp.m, 1);
}

int GLProgram::getUniformLocationForName(const std::string& name) {
    if (!ensureBuilt()) return -1;
    // A program has a handful of uniforms: a short list beats a map.
    for (const auto& known : uniformLocations)
        if (known.first == name) return known.second;
    const int location = glGetUniformLocation(program, name.c_str());
    // A location of -1 is kept as well, so an unknown name costs one GL query per build. Locations
    // must not be carried over to another context's build.
    uniformLocations.emplace_back(name, location);
    return location;
}

// Uniforms belong to the program: it is made current first, and the batched
// quads are drawn before a uniform could change under them.
void GLProgram::setUniformLocationWith1i(int location, int value) {
    // A location of -1 returns before it can cause a build, a program switch or a flush.
    if (location < 0 || !ensureBuilt()) return;
    use();
    gl::flushPending();
    glUniform1i(location, value);
}

void GLProgram::setUniformLocationWith1f(int location, float value) {
    if (location < 0 || !ensureBuilt()) return;
    use();
    gl::flushPending();
    glUniform1f(location, value);
}

void GLProgram::setUniformLocationWith4f(int location, float a, float b, float c, float d) {
    if (location < 0 || !ensureBuilt()) return;
    use();
    gl::flushPending();
    glUniform4f(location, a, b, c, d);
}

void GLProgram::setUniformLocationWith4fv(int location, const float* values, int count) {
    if (location < 0 || !ensureBuilt()) return;
    use();
    gl::flushPending();
    // `count` is in vectors: `values` must hold 4 * count floats.
    glUniform4fv(location, count, values);
}

void GLProgram::setUniformLocationWithMatrix4fv(int location, const float* matrix, int count) {
    if (location < 0 || !ensureBuilt()) return;
    use();
    gl::flushPending();
    // GL_FALSE means no transposing, as Matrix4 is already column major. `matrix` must hold 16 *
    // count floats.
    glUniformMatrix4fv(location, count, GL_FALSE, matrix);
}

}  // namespace engine
