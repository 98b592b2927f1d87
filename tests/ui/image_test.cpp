#include <gtest/gtest.h>

#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributeSprite.h"
#include "model/media/KZModelSprite.h"
#include "model/media/KZModelSpriteContainer.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/SpriteFrame.h"
#include "platform/graphics/SpriteFrameCache.h"
#include "platform/graphics/TextureCache.h"
#include "tests/ui/UiFixture.h"
#include "ui/KZPObjectImage.h"

namespace {

// Over the committed atlas of the model tests: frames "KZModelSprite_ID11"
// to "_ID13" of 16 x 16, 8 x 16 and 16 x 8.
class ImageTest : public UiFixture {
protected:
    void TearDown() override {
        engine::SpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
        engine::TextureCache::sharedTextureCache()->removeAllTextures();
        UiFixture::TearDown();
    }
    KZModelObjectImage* imageModel() {
        auto* made = create<KZModelObjectImage>("KZModelObjectImage");
        made->setStickToEdge(false);
        return made;
    }
    // A three-frame flipbook for the image.
    void giveFrames(KZModelObjectImage* image) {
        for (const char* name : {"atlas_ID5.plist", "atlas_ID5.png"})
            data.write(std::string("data/atlases/") + name,
                       testsupport::readFile(std::string(TEST_SOURCE_DIR) + "/model/data/" + name));
        ASSERT_TRUE(engine::SpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(
            "data/atlases/atlas_ID5.plist"));
        auto* container = create<KZModelSpriteContainer>("KZModelSpriteContainer");
        for (unsigned id : {11u, 12u, 13u}) {
            auto* sprite = create<KZModelSprite>("KZModelSprite");
            sprite->initWithDictionary(engine::dictionaryWithContentsOfString(
                "<plist version=\"1.0\"><dict><key>id</key><string>" + std::to_string(id) + "</string></dict></plist>"));
            container->addSprite(sprite);
        }
        image->getImageAttribute()->setValue(container);
    }
    static void setFloat(KZModel* m, const char* name, float value) {
        dynamic_cast<KZPAttributeFloat*>(m->getAttributeByName(name))->setValue(value);
    }
    static engine::Sprite* spriteOf(KZPObjectImage* image) {
        return image->getChildren().empty() ? nullptr : dynamic_cast<engine::Sprite*>(image->getChildren().front());
    }
};

}  // namespace

TEST_F(ImageTest, AnImageWithoutPictureIsAnEmptyNodeThatFollowsTheModel) {
    KZModelObjectImage* m = imageModel();
    m->setPosition(engine::Point(40, 50));
    m->setRotation(15);
    KZPObjectImage* image = KZPObjectImage::create(m, 1, true);
    EXPECT_TRUE(image->getChildren().empty());
    EXPECT_EQ(image->getContentSize(), engine::Size(100, 100));
    EXPECT_EQ(image->getPosition(), engine::Point(40, 50));
    EXPECT_EQ(image->getRotation(), 15);
    EXPECT_EQ(image->getUserData(), m);
    m->setPosition(engine::Point(60, 70));
    image->update(0.1f);
    EXPECT_EQ(image->getPosition(), engine::Point(60, 70));
}

TEST_F(ImageTest, OpacityIsTheModelsTimesTheAlphaClampedToAByte) {
    KZModelObjectImage* m = imageModel();
    giveFrames(m);
    KZPObjectImage* image = KZPObjectImage::create(m, 1, true);
    engine::Sprite* sprite = spriteOf(image);
    ASSERT_NE(sprite, nullptr);
    const struct {
        float opacity, alpha;
        int shown;
    } cases[] = {{1.5f, 1, 255}, {0.5f, 0.5f, 63}, {-1, 1, 0}, {1, 0.2f, 51}};
    for (const auto& c : cases) {
        setFloat(m, "Opacity", c.opacity);
        image->setAlpha(c.alpha);
        image->update(0);
        EXPECT_EQ(sprite->getOpacity(), c.shown) << c.opacity << " x " << c.alpha;
    }
}

TEST_F(ImageTest, AfterTheAutohideFadeARestartKeepsTheOpacityAlone) {
    KZModelObjectImage* m = imageModel();
    giveFrames(m);
    setFloat(m, "Autohide", 3);
    KZPObjectImage* image = KZPObjectImage::create(m, 1, true);
    engine::Sprite* sprite = spriteOf(image);
    image->update(2.9f);
    EXPECT_FALSE(image->isFaded());
    image->update(0.1f);
    EXPECT_TRUE(image->isFaded());
    sprite->setOpacity(40);
    image->restartAnimation();
    image->update(0);
    EXPECT_EQ(sprite->getOpacity(), 40);
    EXPECT_EQ(image->getTimer(), 0);
    EXPECT_NE(sprite->getActionByTag(KZModelSpriteContainer::kFlipbookTag), nullptr) << "the flipbook runs again";
}

TEST_F(ImageTest, SetFrameWrapsPastTheLastFrame) {
    KZModelObjectImage* m = imageModel();
    giveFrames(m);
    KZPObjectImage* image = KZPObjectImage::create(m, 1, true);
    image->setFrame(7);
    EXPECT_EQ(spriteOf(image)->getTextureRect().size, engine::Size(8, 16)) << "frame 1 of 3";
    image->setFrame(-2);
    EXPECT_EQ(spriteOf(image)->getTextureRect().size, engine::Size(16, 16));
}
