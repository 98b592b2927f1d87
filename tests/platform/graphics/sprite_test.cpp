/*
 * Checks the data that sprites and drawing helpers compute, without opening a window. Sprite tests
 * load the atlas, create sprites from its frames and read their quads: corner positions, texture
 * coordinates and colours. The drawing tests look at shader programs and the draw counter when
 * there is no GL, at the matrix stack, and at a shortcut for multiplying by affine transforms. The
 * caches, the matrix stack and the counter are shared, so tests reset the ones they rely on.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/graphics/DrawPrimitives.h"
#include "platform/graphics/MatrixStack.h"
#include "platform/graphics/ShaderCache.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/SpriteBatchNode.h"
#include "platform/graphics/SpriteFrame.h"
#include "platform/graphics/SpriteFrameCache.h"
#include "platform/graphics/Texture2D.h"
#include "platform/graphics/TextureCache.h"
#include "platform/graphics/opengl/GLProgram.h"
#include "platform/graphics/opengl/GLState.h"

using namespace engine;

namespace {

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::sharedFileUtils().setResourceRoot(std::string(TEST_SOURCE_DIR) + "/platform/data");
        // A fatal failure in SetUp makes the test body be skipped, so no test runs without its
        // frames.
        ASSERT_TRUE(SpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("atlas.plist"));
    }
    void TearDown() override {
        SpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
        TextureCache::sharedTextureCache()->removeAllTextures();
        FileUtils::sharedFileUtils().setResourceRoot("");
        AutoreleasePool::sharedPool().drain();
    }
};

// The corner name goes into the failure message, as several corners are checked in a row.
void expectTex(const V3F_C4B_T2F& v, float u, float t, const char* corner) {
    EXPECT_FLOAT_EQ(v.tex.u, u) << corner;
    EXPECT_FLOAT_EQ(v.tex.v, t) << corner;
}

TEST_F(SpriteTest, TrimmedFrameSitsInItsUntrimmedContent) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("trimmed.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(20, 20));
    EXPECT_EQ(sprite->getAnchorPoint(), Point(0.5f, 0.5f));
    // Centred (5, 5), moved by the offset (2, -3).
    EXPECT_EQ(sprite->getOffsetPosition(), Point(7, 2));
    const V3F_C4B_T2F_Quad& q = sprite->getQuad();
    // The quad starts at the offset, not at the content's corner: x from 7, and y up to 2 + 10 =
    // 12. The 20 x 20 content includes the margins that were trimmed away.
    EXPECT_EQ(q.bl.x, 7);
    EXPECT_EQ(q.tr.y, 12);
    expectTex(q.tl, 32.0f / 64, 0, "tl");
    expectTex(q.br, 42.0f / 64, 10.0f / 16, "br");

    sprite->setFlipX(true);
    EXPECT_EQ(sprite->getOffsetPosition(), Point(3, 2));  // the offset mirrored
    // Flipping mirrors the offset to 5 - 2 = 3 and swaps the left and right texture edges, so the
    // top left corner now reads from x 42 instead of 32.
    expectTex(sprite->getQuad().tl, 42.0f / 64, 0, "flipped tl");
}

TEST_F(SpriteTest, RotatedFrameTurnsItsTextureCoordinatesBack) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("turned.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isTextureRectRotated());
    EXPECT_EQ(sprite->getContentSize(), Size(16, 8));  // upright
    // The upright 16 x 8 image is stored as 8 x 16. Following its top edge from left to right
    // means going down the texture at x 24, from v 0 to 16 / 16 = 1; the bottom edge does the same
    // at x 16.
    const V3F_C4B_T2F_Quad& q = sprite->getQuad();
    EXPECT_EQ(q.tr.x, 16);
    EXPECT_EQ(q.tr.y, 8);
    // In the texture the frame covers x 16..24 and y 0..16; the image's left
    // edge is the region's top.
    expectTex(q.tl, 24.0f / 64, 0, "tl");
    expectTex(q.bl, 16.0f / 64, 0, "bl");
    expectTex(q.tr, 24.0f / 64, 1, "tr");
    expectTex(q.br, 16.0f / 64, 1, "br");
}

TEST_F(SpriteTest, DisplayFrameSwapsTheImage) {
    SpriteFrameCache* frames = SpriteFrameCache::sharedSpriteFrameCache();
    Sprite* sprite = Sprite::createWithSpriteFrameName("red.png");
    EXPECT_TRUE(sprite->isFrameDisplayed(frames->spriteFrameByName("red.png")));
    sprite->setDisplayFrame(frames->spriteFrameByName("trimmed.png"));
    EXPECT_TRUE(sprite->isFrameDisplayed(frames->spriteFrameByName("trimmed.png")));
    EXPECT_FALSE(sprite->isFrameDisplayed(frames->spriteFrameByName("red.png")));
    // The frame is described from the sprite's current state: the trimmed 10 x 10 region together
    // with the full 20 x 20 size.
    SpriteFrame* shown = sprite->displayFrame();
    EXPECT_EQ(shown->getRect(), Rect(32, 0, 10, 10));
    EXPECT_EQ(shown->getOriginalSize(), Size(20, 20));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
}

TEST_F(SpriteTest, QuadColourFollowsDisplayedColourOpacityAndAlphaKind) {
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    Sprite* premultiplied = Sprite::createWithSpriteFrameName("red.png");
    premultiplied->setColor(Color3B(255, 100, 0));
    // The parent's opacity was set before the child joined, so adding the child has to bring the
    // cascaded value into its quad.
    parent->addChild(premultiplied);
    const Color4BVertex c = premultiplied->getQuad().tl.color;
    EXPECT_EQ(c.a, 128);
    EXPECT_EQ(c.r, 128);
    // With premultiplied alpha the colour is scaled as well: 100 * 128 / 255 is about 50, and 255
    // becomes 128.
    EXPECT_EQ(c.g, 50);
    EXPECT_EQ(premultiplied->getBlendFunc(), BlendFunc::premultiplied());

    // A texture of raw bytes is not premultiplied: colour stays, alpha blends.
    const uint8_t pixel[4] = {255, 255, 255, 255};
    Texture2D* raw = Texture2D::create();
    raw->initWithData(pixel, PixelFormat::rgba8888, 1, 1, Size(40, 10));
    Sprite* solid = Sprite::create();
    solid->setTexture(raw);
    solid->setTextureRect(Rect(0, 0, 40, 10));
    solid->setOpacity(64);
    EXPECT_EQ(solid->getContentSize(), Size(40, 10));
    EXPECT_EQ(solid->getQuad().br.color.r, 255);
    EXPECT_EQ(solid->getQuad().br.color.a, 64);
    EXPECT_EQ(solid->getBlendFunc(), BlendFunc::straightAlpha());
}

TEST_F(SpriteTest, BatchNodeTakesOnlySpritesOfItsTexture) {
    Texture2D* atlas = TextureCache::sharedTextureCache()->addImage("atlas.png");
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(atlas);
    batch->addChild(Sprite::createWithSpriteFrameName("red.png"));
    // Capturing starts after the accepted sprite was added, so the two lines counted below belong
    // to the two refusals: a plain node, then a sprite with another texture.
    ScopedLogCapture log;
    batch->addChild(Node::create());
    const uint8_t pixel[4] = {0, 0, 0, 0};
    Texture2D* other = Texture2D::create();
    other->initWithData(pixel, PixelFormat::rgba8888, 1, 1, Size(1, 1));
    batch->addChild(Sprite::createWithTexture(other));
    EXPECT_EQ(batch->getChildrenCount(), 1u);
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST(Drawing, WithoutGLProgramsExistAndDrawsAreOnlyCounted) {
    for (const char* key : {shaderPositionTextureColor, shaderPositionTextureUColor, shaderPositionUColor,
                            shaderPositionColor, shaderPositionTexture}) {
        GLProgram* program = ShaderCache::sharedShaderCache()->programForKey(key);
        ASSERT_NE(program, nullptr) << key;
        // GL's value for a uniform that was not found. Calling use() and setting the built-in
        // uniforms must still work on such a program.
        EXPECT_EQ(program->getUniformLocationForName("u_color"), -1);
        program->use();
        program->setUniformsForBuiltins();
    }
    EXPECT_EQ(ShaderCache::sharedShaderCache()->programForKey("ShaderPositionTexture_uColor"),
              ShaderCache::sharedShaderCache()->programForKey(shaderPositionTextureUColor));
    // The counter is global, so it starts from zero here. The four calls before drawSolidPoly
    // count once each, and the last, with two corners, adds nothing.
    gl::resetDrawCount();
    draw::setDrawColor4B(255, 0, 0, 255);
    draw::drawSolidRect(Point(0, 0), Point(10, 10), Color4F(0, 1, 0, 1));
    draw::drawRect(Point(0, 0), Point(10, 10));
    draw::drawLines({Point(), Point(1, 1), Point(2, 2)});  // the odd point is dropped
    draw::drawPoly({Point(), Point(1, 1)}, false);
    draw::drawSolidPoly({Point(), Point(1, 1)}, Color4F());  // too few corners: nothing
    EXPECT_EQ(gl::getDrawCount(), 4u);
    // The colour passed to drawSolidRect applies to that call only and leaves the current draw
    // colour red.
    EXPECT_EQ(draw::getDrawColor(), Color4F(1, 0, 0, 1));
    AutoreleasePool::sharedPool().drain();
}

TEST(Drawing, MatrixStackComposesInCallOrder) {
    MatrixStack& stack = MatrixStack::sharedStack();
    stack.reset();
    stack.translate(10, 0, 0);
    stack.push();
    stack.rotateZ(90);  // counter-clockwise, applied before the translation
    // The rotation turns (1, 0) into (0, 1), then the translation moves it to (10, 1). In the
    // other order the result would be (0, 11).
    const Point p = stack.getModelView().apply(Point(1, 0));
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 1, 1e-5);
    stack.pop();
    EXPECT_EQ(stack.getModelView(), Matrix4::translation(10, 0, 0));
    stack.pop();  // the last one: back to identity
    // Popping again at the bottom must do no harm and leave the identity in place.
    stack.pop();
    EXPECT_EQ(stack.getModelView(), Matrix4());
    stack.setMode(MatrixMode::projection);
    stack.load(Matrix4::orthographic(0, 100, 0, 50, -1, 1));
    stack.setMode(MatrixMode::modelView);
    // The model view is the identity here, so only the projection acts: the far corner of the 100
    // x 50 area lands on (1, 1), the corner of clip space.
    const Point clip = stack.getModelViewProjection().apply(Point(100, 50));
    EXPECT_NEAR(clip.x, 1, 1e-5);
    EXPECT_NEAR(clip.y, 1, 1e-5);
    stack.reset();
}

TEST(Drawing, AffineProductsMatchTheFullProduct) {
    // The shortcut that nodes take gives the full product's very numbers,
    // whatever the matrix it multiplies.
    Matrix4 perspective;
    // Fills the matrix with quarters between -1 and 1.5. Its last row and column are not those of
    // an affine matrix, so a shortcut that assumed zeros there would differ.
    for (int i = 0; i < 16; ++i) perspective.m[i] = 0.25f * static_cast<float>(i * 7 % 11) - 1;
    const Matrix4 matrices[] = {Matrix4(), Matrix4::orthographic(0, 1024, 0, 768, -1024, 1024),
                                Matrix4::rotationZ(33) * Matrix4::translation(5, -7, 2), perspective};
    const AffineTransform transforms[] = {
        AffineTransform(),
        AffineTransform::make(0.8f, -0.6f, 0.6f, 0.8f, 12.5f, -3),
        AffineTransform::make(-2, 0, 0, 3, 0, 100),
        AffineTransform::make(0, 0, 0, 0, 1, 1),
    };
    for (const Matrix4& matrix : matrices) {
        for (const AffineTransform& t : transforms) {
            for (float z : {0.0f, -4.5f}) {
                const Matrix4 full = matrix * Matrix4::fromAffine(t, z), shortcut = matrix.timesAffine(t, z);
                // Compared exactly, without a tolerance: the shortcut may skip terms that are zero
                // but must not change how the remaining ones round. The transforms include a
                // rotation, a mirrored scale and one that collapses everything to a point.
                for (int i = 0; i < 16; ++i) EXPECT_EQ(shortcut.m[i], full.m[i]) << "element " << i;
            }
        }
    }
    MatrixStack& stack = MatrixStack::sharedStack();
    stack.reset();
    stack.load(matrices[2]);
    // The stack must multiply on the right, like the full product below, so the new transform
    // applies before what was already loaded.
    stack.multiplyAffine(transforms[1], 3);
    EXPECT_EQ(stack.getModelView(), matrices[2] * Matrix4::fromAffine(transforms[1], 3));
    stack.reset();
}

}  // namespace
