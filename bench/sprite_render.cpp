// N sprites of one atlas frame drawn through the engine layer (scene graph,
// sprite quads, the quad batch) against the same quads drawn with raw GL:
// one client-side vertex array, the same shader, one draw call. Both render into
// the window's frame and wait for GL to finish every frame.
//
//   sprite_render [N] [frames]      (needs a display; Xvfb will do)
//
// The raw path calls GL itself, the only code outside platform/ that does:
// it is the yardstick the layer is measured against.
#include <GL/glew.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/base/Random.h"
#include "platform/graphics/Director.h"
#include "platform/graphics/MatrixStack.h"
#include "platform/graphics/Scene.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/SpriteFrame.h"
#include "platform/graphics/Texture2D.h"
#include "platform/graphics/opengl/GLState.h"
#include "platform/graphics/opengl/Shaders.h"
#include "platform/window/GLView.h"

using namespace engine;

namespace {

GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// The quads the sprites draw, in world space, for the raw path.
struct RawScene {
    std::vector<V3F_C4B_T2F_Quad> quads;
    std::vector<GLuint> indices;
    GLuint program = 0, texture = 0;
    GLint mvp = -1;

    void draw(const Size& design) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        const Matrix4 projection = Matrix4::orthographic(0, design.width, 0, design.height, -1024, 1024);
        glUniformMatrix4fv(mvp, 1, GL_FALSE, projection.m);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
        const char* base = reinterpret_cast<const char*>(quads.data());
        const GLsizei stride = sizeof(V3F_C4B_T2F);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, base);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + offsetof(V3F_C4B_T2F, color));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(V3F_C4B_T2F, tex));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, indices.data());
    }
};

template <class Frame>
double millisecondsPerFrame(int frames, Frame frame) {
    for (int i = 0; i < 5; ++i) frame();  // warm up
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        frame();
        glFinish();
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / frames;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 100;
    if (count <= 0 || frames <= 0) {
        std::fprintf(stderr, "usage: %s [sprites > 0] [frames > 0]\n", argv[0]);
        return 2;
    }

    GLView* view = GLView::sharedOpenGLView();
    if (!view->openWindow("sprite render benchmark", 1024, 768)) {
        std::fprintf(stderr, "sprite_render needs a display\n");
        return 1;
    }
    view->setDesignResolutionSize(1024, 768, ResolutionPolicy::showAll);
    Director* director = Director::sharedDirector();
    director->setOpenGLView(view);

    // A 64 x 64 atlas whose 16 x 16 frame at (16, 16) every sprite shows.
    std::vector<uint8_t> pixels(64 * 64 * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<uint8_t>(i % 251);
        pixels[i + 1] = 128;
        pixels[i + 2] = 200;
        pixels[i + 3] = 255;
    }
    Texture2D* atlas = Texture2D::create();
    atlas->initWithData(pixels.data(), PixelFormat::rgba8888, 64, 64, Size(64, 64));
    SpriteFrame* frame = SpriteFrame::create(atlas, Rect(16, 16, 16, 16));

    randomSeed(7);
    Scene* scene = Scene::create();
    RawScene raw;
    for (int i = 0; i < count; ++i) {
        Sprite* sprite = Sprite::createWithSpriteFrame(frame);
        sprite->setPosition(static_cast<float>(randomNext() % 1024), static_cast<float>(randomNext() % 768));
        sprite->setRotation(static_cast<float>(randomNext() % 360));
        sprite->setOpacity(static_cast<uint8_t>(128 + randomNext() % 128));
        scene->addChild(sprite);
        V3F_C4B_T2F_Quad quad = sprite->getQuad();
        const AffineTransform toWorld = sprite->nodeToWorldTransform();
        for (V3F_C4B_T2F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
            const Point p = toWorld.apply(Point(v->x, v->y));
            v->x = p.x;
            v->y = p.y;
        }
        raw.quads.push_back(quad);
        const GLuint b = static_cast<GLuint>(i * 4);
        for (GLuint k : {0u, 1u, 2u, 2u, 1u, 3u}) raw.indices.push_back(b + k);
    }
    director->runWithScene(scene);
    director->mainLoop(1 / 60.0f);  // the scene takes over

    raw.program = glCreateProgram();
    glAttachShader(raw.program, compile(GL_VERTEX_SHADER, shaders::positionTextureColorVertex));
    glAttachShader(raw.program, compile(GL_FRAGMENT_SHADER, shaders::positionTextureColorFragment));
    glBindAttribLocation(raw.program, 0, "a_position");
    glBindAttribLocation(raw.program, 1, "a_color");
    glBindAttribLocation(raw.program, 2, "a_texCoord");
    glLinkProgram(raw.program);
    raw.mvp = glGetUniformLocation(raw.program, "u_MVPMatrix");
    raw.texture = atlas->getName();

    const double layerMs = millisecondsPerFrame(frames, [&] { director->drawScene(); });
    const unsigned layerDraws = gl::getDrawCount();
    const Size design = director->getWinSize();
    const double rawMs = millisecondsPerFrame(frames, [&] { raw.draw(design); });
    gl::invalidateStateCache();  // the raw path went behind the helpers' back

    std::printf("sprites: %d, frames: %d\n", count, frames);
    std::printf("layer: %.3f ms/frame (%u draw calls)\n", layerMs, layerDraws);
    std::printf("raw GL: %.3f ms/frame (1 draw call)\n", rawMs);
    std::printf("sprites/raw ratio: %.2f\n", layerMs / rawMs);

    director->purgeScenes();
    glDeleteProgram(raw.program);
    view->closeWindow();
    return 0;
}
