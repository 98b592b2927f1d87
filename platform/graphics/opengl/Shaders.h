#pragma once
// The built-in shaders' sources (GLSL 1.20), compiled into the player.
namespace engine {
namespace shaders {

extern const char* const positionTextureColorVertex;
extern const char* const positionTextureColorFragment;
extern const char* const positionTextureUColorFragment;
extern const char* const positionUColorVertex;
extern const char* const positionUColorFragment;
extern const char* const positionColorVertex;
extern const char* const positionColorFragment;
extern const char* const positionTextureVertex;
extern const char* const positionTextureFragment;

}  // namespace shaders
}  // namespace engine
