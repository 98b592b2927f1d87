#pragma once
// Shader programs by name. The built-in ones are there from the start:
// "ShaderPositionTextureColor" (sprites), "ShaderPositionTexture_uColor"
// (uniform "u_color" times the texture), "ShaderPosition_uColor" (uniform
// "u_color", "u_pointSize"), "ShaderPositionColor" and
// "ShaderPositionTexture".
#include <string>
#include <unordered_map>

namespace engine {

class GLProgram;

extern const char* const shaderPositionTextureColor;
extern const char* const shaderPositionTextureUColor;
extern const char* const shaderPositionUColor;
extern const char* const shaderPositionColor;
extern const char* const shaderPositionTexture;

class ShaderCache {
public:
    static ShaderCache* sharedShaderCache();
    ~ShaderCache();

    GLProgram* programForKey(const std::string& key) const;
    // Retains the program; replaces one under the same key.
    void addProgram(GLProgram* program, const std::string& key);

private:
    ShaderCache();
    std::unordered_map<std::string, GLProgram*> programs;
};

}  // namespace engine
