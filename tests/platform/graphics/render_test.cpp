/*
 * Renders small scenes into a real window and compares single pixels of the frame read back, along
 * with the number of draw calls. The fixture opens the window, loads the sprite atlas and clears
 * the shared caches afterwards. Each test builds a scene, hands it to the director, runs one loop
 * step, draws and reads the whole window; probes given in design points are then looked up in
 * those bytes. Two helper nodes draw without sprites, and a pair of shader programs is swapped
 * under the sprites' key to check that drawing follows the cache.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/FileUtils.h"
#include "platform/graphics/Director.h"
#include "platform/graphics/DrawPrimitives.h"
#include "platform/graphics/Scene.h"
#include "platform/graphics/ShaderCache.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/SpriteBatchNode.h"
#include "platform/graphics/SpriteFrameCache.h"
#include "platform/graphics/Texture2D.h"
#include "platform/graphics/TextureCache.h"
#include "platform/graphics/opengl/GLProgram.h"
#include "platform/graphics/opengl/GLState.h"
#include "platform/window/GLView.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

// A filled rectangle drawn with the primitives.
class SolidRect : public Node {
public:
    static SolidRect* create(const Rect& r, const Color4F& c) {
        auto* node = new SolidRect();
        node->init();
        node->rect = r;
        node->color = c;
        return autoreleased(node);
    }
    // The primitive takes two opposite corners rather than an origin and a size. Both are in this
    // node's space.
    void draw() override {
        draw::drawSolidRect(rect.origin, Point(rect.getMaxX(), rect.getMaxY()), color);
    }

private:
    SolidRect() = default;
    Rect rect;
    Color4F color;
};

// A textured strip as effects draw it: the uniform-colour program and the
// GL helpers, with texture coordinates of the red frame.
class TintedStrip : public Node {
public:
    static TintedStrip* create() {
        auto* node = new TintedStrip();
        node->init();
        return autoreleased(node);
    }
    // The program must be in use before its uniforms are set, as GL writes them to the current
    // program. The vertex and texture arrays are locals, so the draw call has to come before they
    // go out of scope.
    void draw() override {
        GLProgram* program = ShaderCache::sharedShaderCache()->programForKey("ShaderPositionTexture_uColor");
        gl::enableVertexAttribs(gl::vertexAttribFlagPosition | gl::vertexAttribFlagTexCoords);
        program->use();
        program->setUniformsForBuiltins();
        // The texel is multiplied by this colour: opaque red becomes (0.5, 0, 0, 0.5). With the
        // blending below, that gives 128 red over a black background.
        program->setUniformLocationWith4f(program->getUniformLocationForName("u_color"), 0.5f, 0.5f, 0.5f, 0.5f);
        gl::bindTexture2D(TextureCache::sharedTextureCache()->addImage("atlas.png")->getName());
        gl::blendFunc(blendOne, blendOneMinusSrcAlpha);
        const Vertex2F vertices[] = {{0, 0}, {0, 10}, {20, 0}, {20, 10}};
        // The texel at (8, 8) of the 64 x 16 atlas. All four corners use it, so the strip has one
        // flat colour whatever the interpolation.
        const float u = 8.0f / 64, v = 8.0f / 16;  // inside the red frame
        const Tex2F texCoords[] = {{u, v}, {u, v}, {u, v}, {u, v}};
        gl::vertexAttribPointer(gl::attribPosition, 2, gl::ComponentType::floats, 0, vertices);
        gl::vertexAttribPointer(gl::attribTexCoords, 2, gl::ComponentType::floats, 0, texCoords);
        gl::drawArrays(gl::Primitive::triangleStrip, 0, 4);
        gl::incrementDrawCount();
    }

private:
    TintedStrip() = default;
};

// Uses EXPECT because a fatal ASSERT only works in functions returning void. An unknown name is
// reported with its text and yields null.
Sprite* frameAt(const char* name, float x, float y) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(name);
    EXPECT_NE(sprite, nullptr) << name;
    if (sprite) sprite->setPosition(x, y);
    return sprite;
}

// One point to look at, with y counted from the bottom. The alpha of expected is not compared.
struct Probe {
    const char* what;
    int x, y;  // design points
    Color4B expected;
};

// A 200 x 100 window showing a 100 x 50 design: two pixels a point.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::sharedFileUtils().setResourceRoot(std::string(TEST_SOURCE_DIR) + "/platform/data");
    }
    // Scenes go before the caches they draw from, and the caches are emptied while the window, and
    // with it the GL context, is still open. It also runs for a test that ended before open().
    void TearDown() override {
        director->purgeScenes();
        director->setOpenGLView(nullptr);
        SpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
        TextureCache::sharedTextureCache()->removeAllTextures();
        FileUtils::sharedFileUtils().setResourceRoot("");
        view.closeWindow();
        AutoreleasePool::sharedPool().drain();
    }
    // Kept out of SetUp so that a test can check for a display first. The design has the window's
    // proportions, so showAll scales by exactly two and leaves no borders. The atlas is loaded
    // last, when there is a context for its texture.
    bool open() {
        if (!view.openWindow("render test", 200, 100)) return false;
        view.setDesignResolutionSize(100, 50, ResolutionPolicy::showAll);
        director->setOpenGLView(&view);
        return SpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("atlas.plist");
    }
    // Maps a design point to the lower left of its 2 x 2 pixels, four bytes each, in rows of 200
    // from the bottom up. Point (12, 12) is row 24, column 24: (24 * 200 + 24) * 4 = byte 19296.
    // Valid points are 0..99 by 0..49; nothing checks this here.
    Color4B pixelAt(const std::vector<uint8_t>& frame, int x, int y) const {
        const uint8_t* p = &frame[(static_cast<std::size_t>(y * 2) * 200 + x * 2) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    }
    void expectPixels(const std::vector<uint8_t>& frame, const std::vector<Probe>& probes) const {
        // Guards the unchecked indexing in pixelAt. A failure leaves only this helper; the calling
        // test goes on.
        ASSERT_EQ(frame.size(), 200u * 100 * 4);
        for (const Probe& p : probes) {
            const Color4B got = pixelAt(frame, p.x, p.y);
            // Three steps of slack per channel absorb rounding in opacity, blending and the
            // framebuffer.
            const bool close = std::abs(got.r - p.expected.r) <= 3 && std::abs(got.g - p.expected.g) <= 3 &&
                               std::abs(got.b - p.expected.b) <= 3;
            EXPECT_TRUE(close) << p.what << " at (" << p.x << ", " << p.y << "): got " << int(got.r) << ","
                               << int(got.g) << "," << int(got.b) << " expected " << int(p.expected.r) << ","
                               << int(p.expected.g) << "," << int(p.expected.b);
        }
    }

    Director* director = Director::sharedDirector();
    GLView view;
};

TEST_F(RenderTest, SceneDrawsSpritesRectanglesZOrderAndOpacity) {
    REQUIRE_DISPLAY();
    ASSERT_TRUE(open());
    Scene* scene = Scene::create();
    // At z -1 it lies below everything else. Blue 0.25 reads back as 64.
    scene->addChild(SolidRect::create(Rect(0, 0, 100, 50), Color4F(0, 0, 0.25f, 1)), -1);
    scene->addChild(frameAt("red.png", 12, 12));
    scene->addChild(frameAt("turned.png", 36, 12));

    Sprite* faded = frameAt("red.png", 12, 36);
    faded->setOpacity(128);
    scene->addChild(faded);

    Node* cascading = Node::create();
    cascading->setCascadeOpacityEnabled(true);
    // The child keeps its own full opacity, so the parent's 128 alone must give the same colour as
    // the sprite faded directly.
    cascading->setOpacity(128);
    cascading->addChild(frameAt("red.png", 36, 36));
    scene->addChild(cascading);

    // The yellow frame is added first but has the higher z; of the two reds
    // at z 0 the later one is on top.
    Node* stack = Node::create();
    // The yellow part covers x 61..71 and y 16..26: the content's corner (54, 14) plus the frame's
    // offset (7, 2), 10 x 10 in size. So (68, 22) shows yellow while (58, 30) still shows the red
    // below.
    stack->addChild(frameAt("trimmed.png", 64, 24), 1);
    stack->addChild(frameAt("red.png", 64, 24), 0);
    // Created before the red one but added after it, so the order of adding, not of creation, has
    // to decide which is on top.
    Sprite* blueOnTop = frameAt("turned.png", 64, 40);
    Sprite* underIt = frameAt("red.png", 64, 40);
    stack->addChild(underIt, 0);
    stack->addChild(blueOnTop, 0);
    scene->addChild(stack);

    scene->addChild(SolidRect::create(Rect(84, 4, 12, 12), Color4F(1, 1, 1, 1)));

    director->runWithScene(scene);
    director->mainLoop(1 / 60.0f);
    director->drawScene();
    const std::vector<uint8_t> frame = gl::readPixels(0, 0, 200, 100);

    // Opacity 128 is about half: red 255 becomes 128, and the background's blue 64 drops to 32.
    const Color4B background(0, 0, 64, 255), red(255, 0, 0, 255), halfRed(128, 0, 32, 255);
    expectPixels(frame, {
        {"background", 2, 48, background},
        {"red frame", 12, 12, red},
        {"turned frame, its left half", 32, 12, Color4B(0, 255, 0, 255)},
        {"turned frame, its right half", 40, 12, Color4B(0, 0, 255, 255)},
        {"beside the turned frame", 36, 18, background},
        {"opacity", 12, 36, halfRed},
        {"cascaded opacity", 36, 36, halfRed},
        {"higher z on top", 68, 22, Color4B(255, 255, 0, 255)},
        {"under the trimmed part", 58, 30, red},
        {"later sibling on top", 68, 40, Color4B(0, 0, 255, 255)},
        {"earlier sibling below", 64, 46, red},
        {"solid rectangle", 90, 10, Color4B(255, 255, 255, 255)},
    });
    // Every sprite of the atlas between the rectangles went in one draw call.
    EXPECT_EQ(gl::getDrawCount(), 3u);
}

TEST_F(RenderTest, TransparentSpritesAreLeftOutUnlessTheirBlendingStillWrites) {
    REQUIRE_DISPLAY();
    ASSERT_TRUE(open());
    Scene* scene = Scene::create();
    scene->addChild(SolidRect::create(Rect(0, 0, 100, 50), Color4F(0, 0, 0.25f, 1)), -1);
    scene->addChild(frameAt("red.png", 12, 12));
    // A faded-out overlay of a texture of its own across the frame, between
    // two sprites of the atlas: left out, the two go in one draw call.
    const uint8_t white[4] = {255, 255, 255, 255};
    Texture2D* plain = Texture2D::create();
    // A single texel declared as 100 x 50 points, so the overlay's texture rectangle can span the
    // whole design.
    plain->initWithData(white, PixelFormat::rgba8888, 1, 1, Size(100, 50));
    Sprite* overlay = Sprite::create();
    overlay->setTexture(plain);
    overlay->setTextureRect(Rect(0, 0, 100, 50));
    overlay->setPosition(50, 25);
    overlay->setOpacity(0);
    scene->addChild(overlay);
    scene->addChild(frameAt("red.png", 36, 12));
    // Transparent too, but its blending overwrites what lies below.
    Sprite* eraser = frameAt("red.png", 64, 24);
    // One and zero replace the target with the source. At opacity 0 the premultiplied red is all
    // zeros, so the area turns black instead of staying as it was. The differing blend function
    // also keeps this sprite out of the reds' draw call.
    eraser->setBlendFunc({blendOne, blendZero});
    eraser->setOpacity(0);
    scene->addChild(eraser);

    director->runWithScene(scene);
    director->mainLoop(1 / 60.0f);
    director->drawScene();
    const std::vector<uint8_t> frame = gl::readPixels(0, 0, 200, 100);
    expectPixels(frame, {
        {"first red frame", 12, 12, Color4B(255, 0, 0, 255)},
        {"second red frame", 36, 12, Color4B(255, 0, 0, 255)},
        {"background", 2, 48, Color4B(0, 0, 64, 255)},
        {"erased", 64, 24, Color4B(0, 0, 0, 0)},
    });
    EXPECT_TRUE(overlay->leavesFrameAsItIs());
    EXPECT_FALSE(eraser->leavesFrameAsItIs());
    // The rectangle, the two red frames, the eraser.
    EXPECT_EQ(gl::getDrawCount(), 3u);
}

TEST_F(RenderTest, BatchNodeRawTexturesAndEffectStripsDrawToo) {
    REQUIRE_DISPLAY();
    ASSERT_TRUE(open());
    Scene* scene = Scene::create();
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(TextureCache::sharedTextureCache()->addImage("atlas.png"));
    Sprite* flipped = frameAt("turned.png", 20, 25);
    // The upright frame is green on the left and blue on the right; the probes at x 16 and 24,
    // either side of its centre at 20, expect them swapped.
    flipped->setFlipX(true);
    batch->addChild(flipped);
    scene->addChild(batch);

    const uint8_t magenta[4] = {255, 0, 255, 255};
    Texture2D* solid = Texture2D::create();
    ASSERT_TRUE(solid->initWithData(magenta, PixelFormat::rgba8888, 1, 1, Size(30, 20)));
    Sprite* block = Sprite::create();
    block->setTexture(solid);
    block->setTextureRect(Rect(0, 0, 30, 20));
    block->setPosition(70, 25);
    scene->addChild(block);

    // Drawn after the batched sprites above it in the tree, in node space.
    TintedStrip* strip = TintedStrip::create();
    strip->setPosition(0, 40);
    scene->addChild(strip);

    director->runWithScene(scene);
    director->mainLoop(1 / 60.0f);
    director->drawScene();
    const std::vector<uint8_t> frame = gl::readPixels(0, 0, 200, 100);
    expectPixels(frame, {
        {"strip tinted by u_color over the background", 10, 45, Color4B(128, 0, 0, 255)},
        {"flipped: blue on the left", 16, 25, Color4B(0, 0, 255, 255)},
        {"flipped: green on the right", 24, 25, Color4B(0, 255, 0, 255)},
        {"raw texture stretched over its rectangle", 58, 17, Color4B(255, 0, 255, 255)},
        {"raw texture's other corner", 83, 33, Color4B(255, 0, 255, 255)},
        {"outside", 90, 40, Color4B(0, 0, 0, 255)},
    });
}

// The sprites' program with an extra uniform ahead of the matrix, so that
// the matrix lies elsewhere, painting green where the texture is opaque.
GLProgram* greenSpriteProgram() {
    // Using the first and last element of u_shift keeps the whole array active, so a linker cannot
    // drop it and free its locations. It is never set here, and GL starts uniforms at zero, so the
    // sprite is not moved.
    return GLProgram::createWithSources(R"(#version 120
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform vec4 u_shift[4];
uniform mat4 u_MVPMatrix;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position + u_shift[0] + u_shift[3];
    v_texCoord = a_texCoord;
}
)",
                                        R"(#version 120
uniform sampler2D u_texture;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0) * texture2D(u_texture, v_texCoord).a;
}
)");
}

// The sprites' own program and the green one, kept alive while they swap
// places; the own one is back under its key at the end, whatever happened.
struct SpritePrograms {
    // Looked up before any swap, so this is the program that belongs under the key.
    GLProgram* own = ShaderCache::sharedShaderCache()->programForKey(shaderPositionTextureColor);
    GLProgram* green = greenSpriteProgram();
    SpritePrograms() {
        own->retain();
        green->retain();
    }
    // Runs when the test body ends, even through a failed ASSERT, and before TearDown. The own
    // program returns to the cache first, while the reference taken here still keeps it alive.
    ~SpritePrograms() {
        use(own);
        own->release();
        green->release();
    }
    void use(GLProgram* program) { ShaderCache::sharedShaderCache()->addProgram(program, shaderPositionTextureColor); }
};

TEST_F(RenderTest, SpritesDrawWithTheProgramUnderTheirKeyInEveryContext) {
    REQUIRE_DISPLAY();
    SpritePrograms programs;
    const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255);
    // Builds a fresh scene and sprite on each call, so nothing from a scene under the other
    // program is reused. It needs the frames that open() loads.
    auto drawRedFrame = [&] {
        Scene* scene = Scene::create();
        scene->addChild(frameAt("red.png", 12, 12));
        director->runWithScene(scene);
        director->mainLoop(1 / 60.0f);
        director->drawScene();
        return gl::readPixels(0, 0, 200, 100);
    };

    ASSERT_TRUE(open());
    expectPixels(drawRedFrame(), {{"own program", 12, 12, red}});

    programs.use(programs.green);
    // Makes the next check meaningful: with equal locations, a matrix written to the location of
    // the previous program would go unnoticed.
    ASSERT_NE(programs.green->getUniformLocationForName(GLProgram::uniformMVPMatrix),
              programs.own->getUniformLocationForName(GLProgram::uniformMVPMatrix));
    expectPixels(drawRedFrame(), {{"replacement", 12, 12, green}, {"beside it", 30, 30, Color4B(0, 0, 0, 255)}});

    programs.use(programs.own);
    expectPixels(drawRedFrame(), {{"own program again", 12, 12, red}});

    // A new context: programs and textures are built again.
    director->purgeScenes();
    SpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
    TextureCache::sharedTextureCache()->removeAllTextures();
    // The program objects outlive this window through programs, so both are drawn with again in
    // the second context.
    view.closeWindow();
    ASSERT_TRUE(open());
    expectPixels(drawRedFrame(), {{"own program, new context", 12, 12, red}});
    programs.use(programs.green);
    expectPixels(drawRedFrame(), {{"replacement, new context", 12, 12, green}});
}

}  // namespace
