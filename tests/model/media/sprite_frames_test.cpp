/*
 * Checks how sprite models become engine sprites: a model finds its atlas frame by name, and a
 * container of models picks a frame by index, resolves an effect texture or builds a flipbook
 * sprite. SetUp puts a real atlas into the shared frame cache and loads five sprite models plus
 * one container holding three of them. The tests then read sizes, frames and retain counts back
 * from the engine objects. TearDown empties the shared caches, because they outlive a single test.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/media/KZModelSprite.h"
#include "model/media/KZModelSpriteContainer.h"
#include "platform/actions/Animate.h"
#include "platform/actions/Animation.h"
#include "platform/actions/Composite.h"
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
    // The base fixture goes first because copy writes through the inherited data, and both atlas
    // files must be in place before the cache reads the plist. Model 15 has no frame in the atlas,
    // which gives the tests a model whose lookup fails.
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
    // Entries left in the shared caches would still be visible to the next test in the same
    // process. The base fixture is torn down last, after the engine objects are gone.
    void TearDown() override {
        engine::SpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
        engine::TextureCache::sharedTextureCache()->removeAllTextures();
        engine::AutoreleasePool::sharedPool().drain();
        MediaFixture::TearDown();
    }
    void copy(const std::string& name, const std::string& to) {
        data.write(to, testsupport::readFile(std::string(TEST_SOURCE_DIR) + "/model/data/" + name));
    }
    // A missing frame becomes (-1, -1), a size no atlas frame has, so a failed lookup shows up as
    // a mismatch instead of a null dereference.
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

// The container holds three frames, so index 7 gives 7 % 3 = 1, the 8 x 16 frame, and index 3
// comes back to the first. Negative indexes do not wrap: -5 gives frame 0. An empty container has
// nothing to wrap around and returns null.
TEST_F(SpriteFramesTest, FrameIndexClampsBelowAndWrapsAbove) {
    const struct {
        int index;
        engine::Size size;
    } cases[] = {{0, {16, 16}}, {2, {16, 8}}, {-5, {16, 16}}, {7, {8, 16}}, {3, {16, 16}}};
    for (const auto& c : cases) EXPECT_EQ(frameSize(container->getSpriteFrame(c.index)), c.size) << c.index;
    EXPECT_EQ(create<KZModelSpriteContainer>("KZModelSpriteContainer")->getSpriteFrame(0), nullptr);
}

TEST_F(SpriteFramesTest, EffectTexturesComeFromEffectsElseImages) {
    // Builds a new container around one sprite on each call, so a repeated call shares nothing
    // with the earlier one but the sprite model.
    auto effectOf = [&](unsigned id, bool effect) {
        auto* image = create<KZModelSpriteContainer>("KZModelSpriteContainer");
        image->addSprite(model<KZModelSprite>(id));
        image->setEffect(effect);
        return image;
    };
    copy("effect4.png", "data/effects/KZModelSprite_ID11.png");
    copy("effect2.png", "data/images/KZModelSprite_ID11.png");
    copy("effect2.png", "data/images/KZModelSprite_ID12.png");

    // Sprite 11 has a file in both directories. The two pictures differ in width, 4 against 2
    // pixels, so the width tells which directory was used.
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

// Which of sprites 11 to 13 the engine sprite shows.
unsigned shownSprite(const engine::Sprite* sprite) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::sharedSpriteFrameCache();
    for (unsigned id = 11; id <= 13; ++id)
        if (sprite->isFrameDisplayed(cache->spriteFrameByName("KZModelSprite_ID" + std::to_string(id)))) return id;
    // No model here has id 0, so an unexpected frame fails the comparison in the caller.
    return 0;
}

// The rate is 30 x 2 (the container's speed) x 1 (the argument) = 60 frames a second, which makes
// the delay 1/60 s. Looping wraps the animation in a RepeatForever, found again through its tag.
TEST_F(SpriteFramesTest, TheFlipbookRunsAtThirtyFramesTimesBothSpeedsAndLoops) {
    container->setAnimationSpeed(2);
    engine::Sprite* sprite = container->createSprite(1, true);
    ASSERT_NE(sprite, nullptr);
    sprite->retain();  // as an owner would
    auto* flipbook = dynamic_cast<engine::RepeatForever*>(sprite->getActionByTag(KZModelSpriteContainer::kFlipbookTag));
    ASSERT_NE(flipbook, nullptr);
    auto* animate = dynamic_cast<engine::Animate*>(flipbook->getInnerAction());
    ASSERT_NE(animate, nullptr);
    EXPECT_FLOAT_EQ(animate->getAnimation()->getDelayPerUnit(), 1 / 60.0f);
    EXPECT_EQ(animate->getAnimation()->getFrames().size(), 3u);

    // Frame i shows from i / 60 s on; after the third the first comes back.
    const struct {
        float dt;
        unsigned shown;
    } steps[] = {{0, 11}, {0.01f, 11}, {0.01f, 12}, {1 / 60.0f, 13}, {1 / 60.0f, 11}, {1 / 60.0f, 12}};
    // The elapsed times add up to 0, 0.01, 0.02, 0.037, 0.053 and 0.07 s. One round of three
    // frames lasts 0.05 s, so the fifth step is 0.003 s into the second round and shows sprite 11
    // again.
    for (const auto& s : steps) {
        flipbook->step(s.dt);
        EXPECT_EQ(shownSprite(sprite), s.shown);
    }
    engine::AutoreleasePool::sharedPool().drain();
    EXPECT_EQ(sprite->retainCount(), 1u);  // the owner's alone
    sprite->release();
}

TEST_F(SpriteFramesTest, AOneShotFlipbookStopsOnItsLastFrame) {
    engine::Sprite* sprite = container->createSprite(0.5f, false);  // half speed: 1/15 s a frame
    ASSERT_NE(sprite, nullptr);
    auto* flipbook = dynamic_cast<engine::Repeat*>(sprite->getActionByTag(KZModelSpriteContainer::kFlipbookTag));
    ASSERT_NE(flipbook, nullptr);
    EXPECT_FLOAT_EQ(dynamic_cast<engine::Animate*>(flipbook->getInnerAction())->getAnimation()->getDelayPerUnit(),
                    1 / 15.0f);
    // At 1/15 s a frame, 0.1 s is one and a half frames, so the second frame is showing. The next
    // second runs far past the total of 0.2 s, and the last frame stays.
    flipbook->advance(0.1);
    EXPECT_EQ(shownSprite(sprite), 12);
    flipbook->advance(1);
    EXPECT_TRUE(flipbook->isDone());
    EXPECT_EQ(shownSprite(sprite), 13);
}

// A single frame needs no action, so nothing is found under the flipbook tag even though looping
// was asked for.
TEST_F(SpriteFramesTest, OneFrameIsAStillSpriteAndNothingToShowIsLogged) {
    auto* still = create<KZModelSpriteContainer>("KZModelSpriteContainer");
    still->addSprite(model<KZModelSprite>(14));
    engine::Sprite* sprite = still->createSprite(1, true);
    ASSERT_NE(sprite, nullptr);
    sprite->retain();
    EXPECT_EQ(sprite->getActionByTag(KZModelSpriteContainer::kFlipbookTag), nullptr);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(4, 4));
    engine::AutoreleasePool::sharedPool().drain();
    EXPECT_EQ(sprite->retainCount(), 1u);
    sprite->release();

    engine::ScopedLogCapture log;
    EXPECT_EQ(create<KZModelSpriteContainer>("KZModelSpriteContainer")->createSprite(1, true), nullptr);
    EXPECT_TRUE(log.contains("null sprite or sprites count"));
    // This container is not empty, but its only sprite has no frame. That is a different failure
    // from the empty container above and has its own message.
    auto* unknown = create<KZModelSpriteContainer>("KZModelSpriteContainer");
    unknown->addSprite(model<KZModelSprite>(15));
    EXPECT_EQ(unknown->createSprite(1, true), nullptr);
    EXPECT_TRUE(log.contains("null sprite model"));
}

}  // namespace
