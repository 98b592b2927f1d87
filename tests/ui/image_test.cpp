/*
 * Drives image objects directly through update(), without adding them to a scene or running
 * director frames. Time therefore moves in single large steps, and sprite actions such as the
 * flipbook and the fade can be seen to start or stop but do not progress. The model starts without
 * a picture; giveFrames() has to come before create() where a test needs the sprite child. After
 * that the tests change the model or the image, call update() and compare the two.
 */
#include <gtest/gtest.h>

#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributeSprite.h"
#include "platform/graphics/Sprite.h"
#include "tests/ui/UiFixture.h"
#include "ui/KZPObjectImage.h"

namespace {

class ImageTest : public UiFixture {
protected:
    KZModelObjectImage* imageModel() {
        auto* made = create<KZModelObjectImage>("KZModelObjectImage");
        made->setStickToEdge(false);
        return made;
    }
    // A three-frame flipbook for the image.
    void giveFrames(KZModelObjectImage* image) { image->getImageAttribute()->setValue(atlasImage({11, 12, 13})); }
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
    // The image keeps reading the model after creation, so a moved model shows at the next update.
    m->setPosition(engine::Point(60, 70));
    image->update(0.1f);
    EXPECT_EQ(image->getPosition(), engine::Point(60, 70));
}

TEST_F(ImageTest, FollowsTheModelsKeyframesAtItsTimeAndState) {
    KZModelObjectImage* m = imageModel();
    giveFrames(m);
    m->setPosition(engine::Point(300, 200));
    m->setScale(engine::Point(2, 3));
    m->addPositionAnimationKey(engine::Point(0, 0), 0, 1);
    m->addPositionAnimationKey(engine::Point(90, 30), 1, 1);
    m->addRotationAnimationKey(0, 0, 1);
    m->addRotationAnimationKey(45, 1, 1);
    KZPObjectImage* image = KZPObjectImage::create(m, 1, true);
    EXPECT_EQ(image->getPosition(), engine::Point(300, 200));
    EXPECT_EQ(image->getScaleY(), 3);
    EXPECT_EQ(image->getContentSize(), engine::Size(16, 16)) << "the first frame's source size";

    image->setAnimationState(1);
    // A single step puts the timer at exactly 0.5, so the expectations can ask the model for that
    // time directly.
    image->update(0.5f);
    EXPECT_NE(image->getPosition(), engine::Point(300, 200)) << "state 1 has keyframes";
    EXPECT_EQ(image->getPosition(), m->getPosition(0.5f, 1));
    EXPECT_EQ(image->getRotation(), m->getRotation(0.5f, 1));

    m->setStickToEdge(true);
    // A zero step leaves the timer at 0.5 and still makes the image pick up the changed flag.
    image->update(0);
    EXPECT_EQ(image->getPosition(), m->getScreenAnchoredPosition(0.5f, 1));
}

TEST_F(ImageTest, AutohideWaitsUntilTheImageShows) {
    KZModelObjectImage* never = imageModel();
    giveFrames(never);
    KZPObjectImage* stays = KZPObjectImage::create(never, 1, true);
    stays->update(10);
    EXPECT_FALSE(stays->isFaded()) << "Autohide 0 never fades";

    KZModelObjectImage* m = imageModel();
    giveFrames(m);
    setFloat(m, "Autohide", 3);
    KZPObjectImage* image = KZPObjectImage::create(m, 1, true);
    image->setVisible(false);
    // The time passes the limit of 3 while the image is hidden. The fade has to wait, but the
    // timer keeps its value, so the zero step after showing the image starts it at once.
    image->update(3.5f);
    EXPECT_FALSE(image->isFaded());
    image->setVisible(true);
    image->update(0);
    EXPECT_TRUE(image->isFaded());
    // Starting the fade must not stop the flipbook: they are separate actions on the same sprite.
    EXPECT_EQ(spriteOf(image)->numberOfRunningActions(), 2u) << "the flipbook and the fade";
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
    // 2.9 and 0.1 bring the timer to the Autohide value of 3, where the fade starts.
    image->update(0.1f);
    EXPECT_TRUE(image->isFaded());
    // 40 is planted by hand as a marker: if the restart or the update after it still wrote the
    // model's opacity, the marker would be gone. The restart sets the timer back to 0 but does not
    // end the faded state.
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
    // A negative index ends at frame 0; a full modulo would have turned -2 into frame 1 with its
    // 8x16 rectangle.
    image->setFrame(-2);
    EXPECT_EQ(spriteOf(image)->getTextureRect().size, engine::Size(16, 16));

    image->stopAnimation();
    EXPECT_EQ(spriteOf(image)->getActionByTag(KZModelSpriteContainer::kFlipbookTag), nullptr);
    // The restart needs no new picture from the model's attribute: stopping removed the running
    // action but not what it is started from.
    image->restartAnimation();
    EXPECT_NE(spriteOf(image)->getActionByTag(KZModelSpriteContainer::kFlipbookTag), nullptr)
        << "the stored flipbook runs again";
}
