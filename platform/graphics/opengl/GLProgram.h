#pragma once
// A shader program with the fixed attribute locations (gl::attribPosition,
// gl::attribColor, gl::attribTexCoords) and the built-in matrix uniform
// "u_MVPMatrix" (projection times model-view, from the matrix stack) and
// texture unit "u_texture".
//
// The program keeps its sources and compiles when first used with a GL
// context, and again in a new context. Headless it compiles nothing: use
// does nothing and uniform locations are -1.
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Ref.h"

namespace engine {

class GLProgram : public Ref {
public:
    static constexpr const char* uniformMVPMatrix = "u_MVPMatrix";
    static constexpr const char* uniformTexture = "u_texture";
    static constexpr const char* attributeNamePosition = "a_position";
    static constexpr const char* attributeNameColor = "a_color";
    static constexpr const char* attributeNameTexCoord = "a_texCoord";

    static GLProgram* createWithSources(const std::string& vertexSource, const std::string& fragmentSource);
    ~GLProgram() override;

    // Makes it the current program (compiling it first when needed).
    void use();
    // Sets the matrix uniform from the matrix stack.
    void setUniformsForBuiltins();
    // Asks GL once per name and program build: drawing code asks every draw.
    int getUniformLocationForName(const std::string& name);
    void setUniformLocationWith1i(int location, int value);
    void setUniformLocationWith1f(int location, float value);
    void setUniformLocationWith4f(int location, float a, float b, float c, float d);
    void setUniformLocationWith4fv(int location, const float* values, int count);
    void setUniformLocationWithMatrix4fv(int location, const float* matrix, int count);

    // The GL name (0 while not compiled); whether it compiled and linked.
    unsigned getProgram();
    bool isLinked();

private:
    GLProgram(std::string vertex, std::string fragment);
    bool ensureBuilt();

    std::string vertexSource, fragmentSource;
    unsigned program = 0;
    unsigned generation = 0;  // the context it was built in
    bool failed = false;
    int mvpLocation = -1;
    std::vector<std::pair<std::string, int>> uniformLocations;  // of this build
};

}  // namespace engine
