#include <gtest/gtest.h>

#include <string>

#include "model/media/KZModelSprite.h"
#include "model/media/KZModelSpriteContainer.h"
#include "platform/base/Ref.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/SpriteFrame.h"
#include "platform/graphics/SpriteFrameCache.h"
#include "platform/graphics/Texture2D.h"
#include "platform/graphics/TextureCache.h"
#include "tests/model/media/MediaFixture.h"

namespace {

// Over the committed atlas 5 (tests/model/data, made by make_atlas.py):
// frames "KZModelSprite_ID11" to "_ID14" of 16 x 16, 8 x 16, 16 x 8, 4 x 4.
class SpriteFramesTest : public MediaFixture {
protected:
    void SetUp() override {
        MediaFixture::SetUp();
        copy("atlas_ID5.plist", "data/atlases/atlas_ID5.plist");
        copy("atlas_ID5.png", "data/atlases/atlas_ID5.png");
        ASSERT_TRUE(engine::SpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(
            "data/atlases/atlas_ID5.plist"));
        load({record(11, "KZModelSprite"), record(12, "KZModelSprite"), record(13, "KZModelSprite"),
              record(14, "KZModelSprite"), record(15, "KZModelSprite"), record(20, "KZModelSpriteContainer")},
             {record(20, "KZModelSpriteContainer", idList("sprites", {"11", "12", "13"}))});
        container = model<KZModelSpriteContainer>(20);
    }
    void TearDown() override {
        engine::SpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
        engine::TextureCache::sharedTextureCache()->removeAllTextures();
        engine::AutoreleasePool::sharedPool().drain();
        MediaFixture::TearDown();
    }
    void copy(const std::string& name, const std::string& to) {
        data.write(to, testsupport::readFile(std::string(TEST_SOURCE_DIR) + "/model/data/" + name));
    }
    static engine::Size frameSize(const engine::SpriteFrame* frame) {
        return frame ? frame->getRect().size : engine::Size(-1, -1);
    }

    KZModelSpriteContainer* container = nullptr;
};

TEST_F(SpriteFramesTest, SpritesFindTheirFramesByName) {
    EXPECT_EQ(frameSize(model<KZModelSprite>(12)->getSpriteFrame()), engine::Size(8, 16));
    engine::Sprite* sprite = model<KZModelSprite>(13)->createSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(16, 8));
    EXPECT_EQ(sprite->getAnchorPoint(), engine::Point(0.5f, 0.5f));
    EXPECT_TRUE(engine::AutoreleasePool::sharedPool().contains(sprite));

    EXPECT_EQ(model<KZModelSprite>(15)->getSpriteFrame(), nullptr);  // no such frame
    EXPECT_EQ(model<KZModelSprite>(15)->createSprite(), nullptr);
}

TEST_F(SpriteFramesTest, FrameIndexClampsBelowAndWrapsAbove) {
    const struct {
        int index;
        engine::Size size;
    } cases[] = {{0, {16, 16}}, {2, {16, 8}}, {-5, {16, 16}}, {7, {8, 16}}, {3, {16, 16}}};
    for (const auto& c : cases) EXPECT_EQ(frameSize(container->getSpriteFrame(c.index)), c.size) << c.index;
    EXPECT_EQ(create<KZModelSpriteContainer>("KZModelSpriteContainer")->getSpriteFrame(0), nullptr);
}

TEST_F(SpriteFramesTest, EffectTexturesComeFromEffectsElseImages) {
    auto effectOf = [&](unsigned id, bool effect) {
        auto* image = create<KZModelSpriteContainer>("KZModelSpriteContainer");
        image->addSprite(model<KZModelSprite>(id));
        image->setEffect(effect);
        return image;
    };
    copy("effect4.png", "data/effects/KZModelSprite_ID11.png");
    copy("effect2.png", "data/images/KZModelSprite_ID11.png");
    copy("effect2.png", "data/images/KZModelSprite_ID12.png");

    engine::Texture2D* both = effectOf(11, true)->getEffectTexture();
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->getPixelsWide(), 4);
    EXPECT_EQ(effectOf(11, true)->getEffectTexture(), both);  // cached

    engine::Texture2D* imageOnly = effectOf(12, true)->getEffectTexture();
    ASSERT_NE(imageOnly, nullptr);
    EXPECT_EQ(imageOnly->getPixelsWide(), 2);

    EXPECT_EQ(effectOf(13, true)->getEffectTexture(), nullptr);  // neither file
    EXPECT_EQ(effectOf(11, false)->getEffectTexture(), nullptr);  // not an effect image
    EXPECT_EQ(create<KZModelSpriteContainer>("KZModelSpriteContainer")->getEffectTexture(), nullptr);
}

}  // namespace
