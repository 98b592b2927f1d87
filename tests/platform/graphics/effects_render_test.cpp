/*
 * Renders small scenes into a real window, reads the frame back and compares single pixels with
 * expected colours, covering bitmap font labels, particle systems and render textures. A test
 * opens the window, builds a scene and passes it to drawFrame, whose pixels go to expectPixels
 * with a list of probes. One design point is one pixel, so probe positions follow directly from
 * the layout arithmetic. The last test needs no window and checks only size limits and the matrix
 * stack.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/FileUtils.h"
#include "platform/graphics/BitmapFont.h"
#include "platform/graphics/Director.h"
#include "platform/graphics/LabelBMFont.h"
#include "platform/graphics/MatrixStack.h"
#include "platform/graphics/ParticleSystemQuad.h"
#include "platform/graphics/RenderTexture.h"
#include "platform/graphics/Scene.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/TextureCache.h"
#include "platform/graphics/opengl/GLState.h"
#include "platform/window/GLView.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

struct Probe {
    const char* what;
    int x, y;  // design points, one pixel each
    Color4B expected;
};

const Color4B black(0, 0, 0, 255), red(255, 0, 0, 255), blue(0, 0, 255, 255);

// A 100 x 100 window showing a 100 x 100 design; the data of
// tests/platform/data.
class EffectsRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::sharedFileUtils().setResourceRoot(std::string(TEST_SOURCE_DIR) + "/platform/data");
        // The cache could still hold a font loaded under another resource root.
        purgeBitmapFontCache();
    }
    void TearDown() override {
        // Scenes and pooled objects let go of their textures before the texture cache is emptied.
        // The window closes last, because deleting GL textures needs its context.
        director->purgeScenes();
        director->setOpenGLView(nullptr);
        AutoreleasePool::sharedPool().drain();
        TextureCache::sharedTextureCache()->removeAllTextures();
        purgeBitmapFontCache();
        FileUtils::sharedFileUtils().setResourceRoot("");
        view.closeWindow();
    }
    bool open() {
        if (!view.openWindow("effects test", 100, 100)) return false;
        view.setDesignResolutionSize(100, 100, ResolutionPolicy::exactFit);
        director->setOpenGLView(&view);
        return true;
    }
    // The first call for a scene goes through mainLoop, which makes it the running scene and also
    // drains the autorelease pool. Nodes that are neither in the scene nor retained are therefore
    // gone before drawScene. Later calls with the same scene only draw again.
    std::vector<uint8_t> drawFrame(Scene* scene) {
        if (director->getRunningScene() != scene) {
            director->runWithScene(scene);
            director->mainLoop(1 / 60.0f);
        }
        director->drawScene();
        return gl::readPixels(0, 0, 100, 100);
    }
    static void expectPixels(const std::vector<uint8_t>& frame, const std::vector<Probe>& probes) {
        // A failed ASSERT leaves this helper, so the indexing below stays within the frame, but
        // the calling test carries on.
        ASSERT_EQ(frame.size(), 100u * 100 * 4);
        for (const Probe& p : probes) {
            // Four bytes per pixel, with row 0 at the bottom as in design space: (14, 26) starts
            // at byte (26 * 100 + 14) * 4 = 10456.
            const uint8_t* got = &frame[(static_cast<std::size_t>(p.y) * 100 + p.x) * 4];
            // Blending may round differently between drivers, so each colour channel may be off by
            // 3. Alpha is not compared.
            const bool close = std::abs(got[0] - p.expected.r) <= 3 && std::abs(got[1] - p.expected.g) <= 3 &&
                               std::abs(got[2] - p.expected.b) <= 3;
            EXPECT_TRUE(close) << p.what << " at (" << p.x << ", " << p.y << "): got " << int(got[0]) << ","
                               << int(got[1]) << "," << int(got[2]) << " expected " << int(p.expected.r) << ","
                               << int(p.expected.g) << "," << int(p.expected.b);
        }
    }

    Director* director = Director::sharedDirector();
    GLView view;
};

TEST_F(EffectsRenderTest, LabelDrawsItsGlyphsWhereTheLayoutPutsThem) {
    REQUIRE_DISPLAY();
    ASSERT_TRUE(open());
    Scene* scene = Scene::create();
    // "AB C" from (10, 20): A covers x 10-18, B 20-24, both y 21-31; C
    // (the lower half of a line) x 30-38, y 21-26.
    LabelBMFont* label = LabelBMFont::create("AB C", "blocks.fnt");
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(10, 20);
    label->setColor(Color3B(255, 0, 0));
    scene->addChild(label);

    // Opacity from a cascading parent; centred on (70, 80) at twice the size.
    Node* fading = Node::create();
    fading->setCascadeOpacityEnabled(true);
    // Blue at opacity 128 over black gives 255 * 128 / 255 = 128, the value the probes expect.
    fading->setOpacity(128);
    LabelBMFont* half = LabelBMFont::create("A", "blocks.fnt", LabelBMFont::automaticWidth, TextAlignment::center);
    ASSERT_NE(half, nullptr);
    half->setPosition(70, 80);
    // The label is 10 x 12, one advance by one line, so at twice the size it spans x 60-80. The
    // glyph is 8 wide and covers 60-76, which leaves x = 78 black although it belongs to the
    // label.
    half->setScale(2);
    half->setColor(Color3B(0, 0, 255));
    fading->addChild(half);
    scene->addChild(fading);

    expectPixels(drawFrame(scene), {
        {"A", 14, 26, red},
        {"between A and B", 19, 26, black},
        {"B", 22, 26, red},
        {"C", 34, 23, red},
        {"above C", 34, 29, black},
        {"below the line's glyphs", 14, 20, black},
        {"scaled label, half opacity", 64, 80, Color4B(0, 0, 128, 255)},
        {"scaled label's left edge", 61, 80, Color4B(0, 0, 128, 255)},
        {"left of the scaled label", 58, 80, black},
        {"right of its glyph, within its advance", 78, 80, black},
    });

    // A new text replaces the old glyphs.
    label->setString("C");
    expectPixels(drawFrame(scene), {{"C now first", 14, 23, red}, {"no B any more", 22, 26, black}});
}

TEST_F(EffectsRenderTest, ParticlesShowAfterUpdatesAndAddUpWhenAdditive) {
    REQUIRE_DISPLAY();
    ASSERT_TRUE(open());
    Texture2D* texture = TextureCache::sharedTextureCache()->addImage("particle.png");
    ASSERT_NE(texture, nullptr);
    // Particles standing still, 10 points wide, in half-bright green.
    auto makeSystem = [&](float x, bool additive) {
        ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(20);
        system->setTexture(texture);
        // Five updates of 0.05 s at 100 a second call for 25 particles, more than the 20 the
        // system is made for. With a life of 5 s none of them dies before the frame is read.
        system->setEmissionRate(100);
        system->setLife(5);
        system->setStartSize(10);
        system->setEndSize(10);
        system->setStartColor(Color4F(0, 0.5f, 0, 1));
        system->setEndColor(Color4F(0, 0.5f, 0, 1));
        system->setBlendAdditive(additive);
        system->setPosition(x, 50);
        return system;
    };
    Scene* scene = Scene::create();
    ParticleSystemQuad* normal = makeSystem(25, false);
    ParticleSystemQuad* additive = makeSystem(75, true);
    scene->addChild(normal);
    scene->addChild(additive);

    expectPixels(drawFrame(scene), {{"nothing before an update", 25, 50, black}, {"nor here", 75, 50, black}});
    // The systems are advanced by hand, as the frame above must still show no particles.
    for (int i = 0; i < 5; ++i) {
        normal->update(0.05f);
        additive->update(0.05f);
    }
    // Two overlapping particles already bring green from 0.5 to full when added, while normal
    // blending stays at 128 however many there are.
    ASSERT_GT(normal->getParticleCount(), 2u);
    expectPixels(drawFrame(scene), {
        {"normal blending covers", 25, 50, Color4B(0, 128, 0, 255)},
        {"additive blending adds up", 75, 50, Color4B(0, 255, 0, 255)},
        {"beside the particles", 25, 60, black},
    });
}

// Captures a red block into the render texture during the frame, then draws
// a blue block: the capture must leave the frame's viewport and projection.
class Capture : public Node {
public:
    // Neither pointer is retained: the caller has to keep both objects alive for as long as the
    // node may be visited.
    static Capture* create(RenderTexture* target, Node* content) {
        auto* node = new Capture();
        node->init();
        node->target = target;
        node->content = content;
        return autoreleased(node);
    }
    // Replaces the usual visit, so this node draws nothing of its own into the frame. The content
    // must be visited between begin and end to land in the texture.
    void visit() override {
        target->beginWithClear(Color4F(0, 0, 1, 1));
        content->visit();
        target->end();
    }

private:
    Capture() = default;
    RenderTexture* target = nullptr;
    Node* content = nullptr;
};

TEST_F(EffectsRenderTest, RenderTextureCapturesASpriteAndShowsItUpright) {
    REQUIRE_DISPLAY();
    ASSERT_TRUE(open());
    RenderTexture* target = RenderTexture::create(40, 20);
    ASSERT_NE(target, nullptr);
    // The red block lies in the lower left of the 40 x 20 texture: 6-14, 1-9.
    Sprite* block = Sprite::create("particle.png");
    ASSERT_NE(block, nullptr);
    block->setColor(Color3B(255, 0, 0));
    block->setPosition(10, 5);
    // The block is not in the scene tree and Capture does not retain it, so the pool drain in the
    // first mainLoop would destroy it before drawScene.
    block->retain();

    Scene* scene = Scene::create();
    scene->addChild(Capture::create(target, block));
    Sprite* after = Sprite::create("particle.png");
    after->setColor(Color3B(0, 0, 255));
    after->setPosition(80, 80);
    scene->addChild(after);
    // Shown centred on (50, 50): the texture covers 30-70, 40-60.
    target->setPosition(50, 50);
    // Added last, so that with equal z orders the texture is filled by Capture before it is shown
    // in the same frame.
    scene->addChild(target);

    // The texture's corner is at (30, 40), which puts the block at x 36-44, y 41-49. Shown upside
    // down it would cover y 51-59 and turn the probe at (40, 55) red.
    expectPixels(drawFrame(scene), {
        {"captured block", 40, 45, red},
        {"above it, the clear colour", 40, 55, blue},
        {"the clear colour elsewhere", 65, 50, blue},
        {"outside the texture", 20, 50, black},
        {"drawn after the capture, in place", 80, 80, blue},
        {"nothing of the capture in the frame", 10, 5, black},
    });
    block->release();
}

TEST(RenderTexture, RefusesSizesAndRestoresTheMatricesWithoutAWindow) {
    // Zero, negative and one above the limit: each must give null.
    for (int side : {0, -3, RenderTexture::maxSide + 1})
        EXPECT_EQ(RenderTexture::create(side, 10), nullptr) << side;

    RenderTexture* target = RenderTexture::create(40, 20);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->getSprite()->getContentSize(), Size(40, 20));
    EXPECT_EQ(target->getSprite()->getParent(), target);

    MatrixStack& stack = MatrixStack::sharedStack();
    stack.reset();
    stack.setMode(MatrixMode::projection);
    stack.load(Matrix4::orthographic(0, 100, 0, 100, -1, 1));
    stack.setMode(MatrixMode::modelView);
    stack.translate(5, 6, 0);
    // Copies, taken to compare with once the capture has ended.
    const Matrix4 projection = stack.getProjection(), modelView = stack.getModelView();

    target->beginWithClear(Color4F(0, 0, 0, 0));
    EXPECT_TRUE(target->isCapturing());
    EXPECT_EQ(stack.getModelView(), Matrix4());
    EXPECT_EQ(stack.getProjection(), Matrix4::orthographic(0, 40, 0, 20, -1024, 1024));
    target->begin();  // ignored: one capture at a time
    // Changes the capture's own matrix, which the first end() has to discard. The second end()
    // finds no capture open and must not pop anything further.
    stack.translate(1, 2, 0);
    target->end();
    target->end();
    EXPECT_FALSE(target->isCapturing());
    EXPECT_EQ(stack.getProjection(), projection);
    EXPECT_EQ(stack.getModelView(), modelView);
    EXPECT_EQ(stack.depth(), 1u);
    stack.reset();
    AutoreleasePool::sharedPool().drain();
}

}  // namespace
