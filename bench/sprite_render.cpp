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

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/RawQuads.h"
#include "platform/base/Random.h"
#include "platform/graphics/Director.h"
#include "platform/graphics/Scene.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/SpriteFrame.h"
#include "platform/graphics/Texture2D.h"
#include "platform/graphics/opengl/GLState.h"
#include "platform/window/GLView.h"

using namespace engine;
using bench::median;

namespace {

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
    const std::vector<uint8_t> pixels = bench::atlasPixels();
    Texture2D* atlas = Texture2D::create();
    atlas->initWithData(pixels.data(), PixelFormat::rgba8888, 64, 64, Size(64, 64));
    SpriteFrame* frame = SpriteFrame::create(atlas, Rect(16, 16, 16, 16));

    randomSeed(7);
    Scene* scene = Scene::create();
    bench::RawQuads raw;
    raw.resize(static_cast<std::size_t>(count));
    BlendFunc blend;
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
        raw.getQuads()[static_cast<std::size_t>(i)] = quad;
        blend = sprite->getBlendFunc();
    }
    director->runWithScene(scene);
    director->mainLoop(1 / 60.0f);  // the scene takes over

    raw.prepare(atlas->getName(), blend);

    const Size design = director->getWinSize();
    unsigned layerDraws = 0;
    auto layerFrame = [&] {
        director->drawScene();
        layerDraws = gl::getDrawCount();
    };
    // The director forgets the GL state cache at the start of every frame,
    // so the raw path's calls behind the helpers' back do no harm.
    auto rawFrame = [&] { raw.draw(design.width, design.height); };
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
    raw.release();
    view->closeWindow();
    return 0;
}
