/*
 * Puts image objects on a running scene and steps them as play() does, an update of the image and
 * then a director frame, so that sprite actions such as the flipbook and the autohide fade really
 * advance. A test prepares a model, hands it to show() and compares the node and its sprite child
 * with that model. Start values belong on the model before show(), because creation already takes
 * position, rotation and scale from it. Later changes reach the node through update(), and
 * update(0) applies them without moving the timer.
 */
#include <gtest/gtest.h>

#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributePoint.h"
#include "model/attributes/KZPAttributeSprite.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/SpriteFrame.h"
#include "tests/ui/UiFixture.h"
#include "ui/KZPObjectImage.h"

namespace {

// Image objects on a running scene, updated by the test as their screen
// would, one frame of the director after each update.
class ImageObjectTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        scene = engine::Scene::create();
        engine::Director::sharedDirector()->runWithScene(scene);
        runFrames(1);
    }
    KZModelObjectImage* imageModel(const std::vector<unsigned>& sprites = {11, 12, 13}) {
        auto* made = create<KZModelObjectImage>("KZModelObjectImage");
        // An empty list leaves the image attribute unset, which gives a node without a sprite
        // child.
        if (!sprites.empty()) made->getImageAttribute()->setValue(atlasImage(sprites));
        // With the flag on, the image would follow getScreenAnchoredPosition() instead of the
        // plain position the tests set.
        made->setStickToEdge(false);
        return made;
    }
    KZPObjectImage* show(KZModelObjectImage* model) {
        KZPObjectImage* made = KZPObjectImage::create(model, 1, true);
        scene->addChild(made);
        return made;
    }
    // Seconds of screen updates in frames of 1/30 s.
    static void play(KZPObjectImage* image, float seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame count: 1.1 s gives 33.5 and so 33
        // frames, and a product just under a whole number does not lose a frame.
        for (int i = 0; i < static_cast<int>(seconds * 30 + 0.5f); ++i) {
            image->update(1.0f / 30);
            runFrames(1, 1.0f / 30);
        }
    }
    static engine::Sprite* spriteOf(KZPObjectImage* image) {
        return image->getChildren().empty() ? nullptr : dynamic_cast<engine::Sprite*>(image->getChildren().front());
    }
    static void setFloat(KZModel* model, const char* name, float value) {
        dynamic_cast<KZPAttributeFloat*>(model->getAttributeByName(name))->setValue(value);
    }

    engine::Scene* scene = nullptr;
};

}  // namespace

TEST_F(ImageObjectTest, FollowsTheModelsKeyframesAtItsTimeAndState) {
    KZModelObjectImage* model = imageModel();
    model->setPosition(engine::Point(300, 200));
    model->setRotation(10);
    model->setScale(engine::Point(2, 3));
    // These keys belong to state 1, so the start values checked below still come from the base
    // position and rotation.
    model->addPositionAnimationKey(engine::Point(0, 0), 0, 1);
    model->addPositionAnimationKey(engine::Point(90, 30), 1, 1);
    model->addRotationAnimationKey(0, 0, 1);
    model->addRotationAnimationKey(45, 1, 1);
    KZPObjectImage* image = show(model);
    ASSERT_NE(spriteOf(image), nullptr);
    EXPECT_EQ(image->getPosition(), engine::Point(300, 200));
    EXPECT_EQ(image->getRotation(), 10);
    EXPECT_EQ(image->getScaleX(), 2);
    EXPECT_EQ(image->getScaleY(), 3);
    EXPECT_EQ(image->getUserData(), model);
    EXPECT_EQ(image->getContentSize(), engine::Size(16, 16));

    image->setAnimationState(1);
    play(image, 0.5f);
    EXPECT_NE(image->getPosition(), engine::Point(300, 200)) << "state 1 has keyframes";
    // The model is asked at the image's own timer, since fifteen steps of 1/30 need not add up to
    // exactly 0.5.
    EXPECT_EQ(image->getPosition(), model->getPosition(image->getTimer(), 1));
    EXPECT_EQ(image->getRotation(), model->getRotation(image->getTimer(), 1));

    model->setStickToEdge(true);
    image->update(0);
    EXPECT_EQ(image->getPosition(), model->getScreenAnchoredPosition(image->getTimer(), 1));
}

TEST_F(ImageObjectTest, WithoutAnImageItIsAnEmptyNodeThatStillMoves) {
    KZModelObjectImage* model = imageModel({});
    model->setPosition(engine::Point(40, 50));
    KZPObjectImage* image = show(model);
    EXPECT_TRUE(image->getChildren().empty());
    EXPECT_EQ(image->getContentSize(), engine::Size(100, 100));
    EXPECT_EQ(image->getPosition(), engine::Point(40, 50));
    // There is no sprite for these calls to work on; the steps pass by running through.
    image->setFrame(2);
    image->restartAnimation();
    play(image, 0.2f);
}

TEST_F(ImageObjectTest, OpacityIsTheModelsTimesAlphaClampedToAByte) {
    const struct {
        float opacity, alpha;
        // The byte is cut, not rounded: 0.5 x 0.5 is 0.25, times 255 is 63.75, shown as 63.
        // Products outside 0 to 1 end at 255 or 0.
        int shown;
    } cases[] = {{1.5f, 1, 255}, {0.5f, 0.5f, 63}, {-0.5f, 1, 0}, {1, 0.25f, 63}};
    for (const auto& c : cases) {
        KZModelObjectImage* model = imageModel();
        setFloat(model, "Opacity", c.opacity);
        KZPObjectImage* image = show(model);
        image->setAlpha(c.alpha);
        image->update(0);
        EXPECT_EQ(spriteOf(image)->getOpacity(), c.shown) << c.opacity << " x " << c.alpha;
    }
}

TEST_F(ImageObjectTest, AutohideFadesOutOnceVisibleAndOpacityKeyframesStop) {
    const struct {
        float autohide;
        bool hiddenAtFirst;
        bool fadedAt4;
    } cases[] = {{0, false, false}, {3, false, true}, {3, true, false}};
    for (const auto& c : cases) {
        KZModelObjectImage* model = imageModel();
        setFloat(model, "Autohide", c.autohide);
        KZPObjectImage* image = show(model);
        image->setVisible(!c.hiddenAtFirst);
        // 87 frames stop just short of the 3 s limit; the 33 that follow bring the total to 4 s.
        play(image, 2.9f);
        EXPECT_FALSE(image->isFaded()) << c.autohide;
        play(image, 1.1f);
        EXPECT_EQ(image->isFaded(), c.fadedAt4) << c.autohide << (c.hiddenAtFirst ? " hidden" : "");
        if (c.fadedAt4) {
            EXPECT_LT(spriteOf(image)->getOpacity(), 255) << "a second into the fade";
            EXPECT_GT(spriteOf(image)->getOpacity(), 0);
            // Once the fade has begun, neither a new alpha nor the updates may write the opacity
            // back, or the sprite would not get down to 0.
            image->setAlpha(1);
            play(image, 1.5f);
            EXPECT_EQ(spriteOf(image)->getOpacity(), 0);
            image->restartAnimation();
            image->update(0);
            EXPECT_EQ(spriteOf(image)->getOpacity(), 0) << "a restart does not bring it back";
        }
        if (c.hiddenAtFirst) {
            // The timer ran on while the image was hidden and stands at 4 s, past the limit of 3,
            // so a step of zero is enough.
            image->setVisible(true);
            image->update(0);
            EXPECT_TRUE(image->isFaded()) << "fades as soon as it shows";
        }
    }
}

TEST_F(ImageObjectTest, FramesWrapAndARestartRunsTheFlipbookAgain) {
    KZModelObjectImage* model = imageModel();
    KZPObjectImage* image = show(model);
    engine::Sprite* sprite = spriteOf(image);
    ASSERT_NE(sprite, nullptr);
    // The frames differ in size (16x16, 8x16, 16x8), so the texture rectangle tells which one is
    // shown: 7 modulo 3 is 1. A negative index gives frame 0; -2 does not wrap round to frame 1.
    image->setFrame(7);  // of three frames
    EXPECT_EQ(sprite->getTextureRect().size, engine::Size(8, 16)) << "frame 1";
    image->setFrame(-2);
    EXPECT_EQ(sprite->getTextureRect().size, engine::Size(16, 16)) << "frame 0";

    EXPECT_NE(sprite->getActionByTag(KZModelSpriteContainer::kFlipbookTag), nullptr);
    image->stopAnimation();
    EXPECT_EQ(sprite->getActionByTag(KZModelSpriteContainer::kFlipbookTag), nullptr);
    // With the flipbook action gone nothing replaces the chosen frame, so it holds for the half
    // second.
    image->setFrame(2);
    play(image, 0.5f);
    EXPECT_EQ(sprite->getTextureRect().size, engine::Size(16, 8)) << "stopped on frame 2";
    image->restartAnimation();
    EXPECT_EQ(image->getTimer(), 0);
    EXPECT_NE(sprite->getActionByTag(KZModelSpriteContainer::kFlipbookTag), nullptr);
    runFrames(1, 1.0f / 30);
    EXPECT_NE(sprite->getTextureRect().size, engine::Size(16, 8)) << "the flipbook runs from its start";
}
