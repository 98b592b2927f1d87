/*
 * Builds five GL programs when the shared cache is first asked for and hands them out by string
 * key. The map holds a reference to each program, taken in the constructor or in addProgram and
 * given back in the destructor. Its entries are never null, which the destructor relies on.
 */
#include "platform/graphics/ShaderCache.h"

#include "platform/graphics/opengl/GLProgram.h"
#include "platform/graphics/opengl/Shaders.h"

namespace engine {

const char* const shaderPositionTextureColor = "ShaderPositionTextureColor";
const char* const shaderPositionTextureUColor = "ShaderPositionTexture_uColor";
const char* const shaderPositionUColor = "ShaderPosition_uColor";
const char* const shaderPositionColor = "ShaderPositionColor";
const char* const shaderPositionTexture = "ShaderPositionTexture";

ShaderCache* ShaderCache::sharedShaderCache() {
    // Never destroyed: what it holds stays valid to the end of the process.
    static ShaderCache* cache = new ShaderCache();
    return cache;
}

ShaderCache::ShaderCache() {
    using namespace shaders;
    const struct {
        const char* key;
        const char* vertex;
        const char* fragment;
    } builtIn[] = {
        {shaderPositionTextureColor, positionTextureColorVertex, positionTextureColorFragment},
        {shaderPositionTextureUColor, positionTextureVertex, positionTextureUColorFragment},
        {shaderPositionUColor, positionUColorVertex, positionUColorFragment},
        {shaderPositionColor, positionColorVertex, positionColorFragment},
        {shaderPositionTexture, positionTextureVertex, positionTextureFragment},
    };
    for (const auto& b : builtIn) {
        GLProgram* program = GLProgram::createWithSources(b.vertex, b.fragment);
        // This reference belongs to the map and is matched by the release in the destructor.
        program->retain();
        programs[b.key] = program;
    }
}

ShaderCache::~ShaderCache() {
    for (auto& entry : programs) entry.second->release();
}

GLProgram* ShaderCache::programForKey(const std::string& key) const {
    // Uses find because operator[] would insert a null entry for an unknown key.
    auto it = programs.find(key);
    return it == programs.end() ? nullptr : it->second;
}

void ShaderCache::addProgram(GLProgram* program, const std::string& key) {
    if (!program) return;
    // For a new key operator[] first creates a null slot, which is filled at once; for a known key
    // the new program takes the old one's place.
    assignRetained(programs[key], program);
}

}  // namespace engine
