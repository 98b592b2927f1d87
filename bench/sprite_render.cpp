// N sprites of one atlas frame drawn through the engine layer (scene graph,
// sprite quads, the quad batch) against the same quads drawn with raw GL:
// one client-side vertex array, the same shader and blend function, one draw
// call. Both render into the window's frame and wait for GL to finish every
// frame.
//
//   sprite_render [N] [frames a round] [rounds]      (needs a display; Xvfb will do)
//
// Twice: filling the whole frame, then with a 1 x 1 scissor. Under software
// GL the fill is nearly all of the time and the same for both paths; with
// the scissor it is gone and what is left is the vertex work, which the raw
// path does too, and the layer's own cost. The two paths take short turns,
// so that other load on the machine falls on both alike, and each figure is
// a median over the rounds. The last line is the scissored ratio.
//
// The raw path calls GL itself, the only code outside platform/ that does:
// it is the yardstick the layer is measured against.
#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/base/Random.h"
#include "platform/graphics/BlendFunc.h"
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
    BlendFunc blend;  // the sprites'

    void draw(const Size& design) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        const Matrix4 projection = Matrix4::orthographic(0, design.width, 0, design.height, -1024, 1024);
        glUniformMatrix4fv(mvp, 1, GL_FALSE, projection.m);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnable(GL_BLEND);
        glBlendFunc(blend.src, blend.dst);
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
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        frame();
        glFinish();
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / frames;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Figure {
    double layerMs, rawMs, ratio;
};

// Both paths in short turns, after a warm-up of each: the figures are the
// medians over the rounds, the ratio the median of the rounds' ratios.
template <class Layer, class Raw>
Figure measure(int frames, int rounds, Layer layer, Raw raw) {
    for (int i = 0; i < 5; ++i) layer(), raw();
    glFinish();
    std::vector<double> layerTimes, rawTimes, ratios;
    for (int r = 0; r < rounds; ++r) {
        layerTimes.push_back(millisecondsPerFrame(frames, layer));
        rawTimes.push_back(millisecondsPerFrame(frames, raw));
        ratios.push_back(layerTimes.back() / rawTimes.back());
    }
    return {median(layerTimes), median(rawTimes), median(ratios)};
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 20;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 25;
    if (count <= 0 || frames <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: %s [sprites > 0] [frames > 0] [rounds > 0]\n", argv[0]);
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
        raw.blend = sprite->getBlendFunc();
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

    const Size design = director->getWinSize();
    unsigned layerDraws = 0;
    auto layerFrame = [&] {
        director->drawScene();
        layerDraws = gl::getDrawCount();
    };
    // The director forgets the GL state cache at the start of every frame,
    // so the raw path's calls behind the helpers' back do no harm.
    auto rawFrame = [&] { raw.draw(design); };
    const Figure filled = measure(frames, rounds, layerFrame, rawFrame);
    // Neither path touches the scissor: it stays for every frame after.
    glScissor(0, 0, 1, 1);
    glEnable(GL_SCISSOR_TEST);
    const Figure scissored = measure(frames, rounds, layerFrame, rawFrame);
    glDisable(GL_SCISSOR_TEST);
    gl::invalidateStateCache();

    std::printf("sprites: %d, frames: %d, rounds: %d, layer draw calls: %u, raw: 1\n", count, frames, rounds,
                layerDraws);
    std::printf("filled: layer %.3f ms/frame, raw GL %.3f ms/frame\n", filled.layerMs, filled.rawMs);
    std::printf("1 x 1 scissor: layer %.3f ms/frame, raw GL %.3f ms/frame\n", scissored.layerMs, scissored.rawMs);
    std::printf("sprites/raw ratio, filled: %.2f\n", filled.ratio);
    std::printf("sprites/raw ratio: %.2f\n", scissored.ratio);

    director->purgeScenes();
    glDeleteProgram(raw.program);
    view->closeWindow();
    return 0;
}
