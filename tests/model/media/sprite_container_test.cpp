/*
 * Builds sprites and their containers from text records and checks what they hold, write and pass
 * on. Loading takes two lists: the first gives models their own values, the second links them by
 * id, which works only once the models exist. On top of that, the tests cover how a container
 * turns its time into a current frame, and what cloning and removing it do to its sprites.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/media/KZModelAtlas.h"
#include "model/media/KZModelSprite.h"
#include "model/media/KZModelSpriteContainer.h"
#include "tests/model/media/MediaFixture.h"
#include "tests/support/PlistViews.h"

namespace {

class SpriteContainerTest : public MediaFixture {
protected:
    // Sprites 11 to 14 of sizes 1 x 10 to 4 x 40 (source sizes twice that),
    // listed by container 20.
    KZModelSpriteContainer* fourFrames(const std::string& extra = "") {
        std::vector<std::string> records;
        // The size gives away a sprite's place in the list: the third is 3 by 30 with a source
        // size of 6 by 30. Later tests can therefore tell the current frame by its size alone.
        for (int i = 1; i <= 4; ++i) {
            const std::string w = std::to_string(i), h = std::to_string(10 * i);
            records.push_back(record(10 + i, "KZModelSprite",
                                     entry("size", "{" + w + "," + h + "}") +
                                         entry("sourceSize", "{" + std::to_string(2 * i) + "," + h + "}")));
        }
        records.push_back(record(20, "KZModelSpriteContainer", extra));
        load(records, {record(20, "KZModelSpriteContainer", idList("sprites", {"11", "12", "13", "14"}))});
        return model<KZModelSpriteContainer>(20);
    }
};

TEST_F(SpriteContainerTest, SpriteGeometryRoundTripsWithTwoDecimals) {
    load({record(3, "KZModelSprite",
                 entry("pos", "{1.5,2}") + entry("offset", "{-1,0.25}") + entry("size", "{10,12}") +
                     entry("sourceSize", "{14,16}") + entry("sourceRect", "{{2,3},{10,12}}"))});
    engine::Dictionary* written = model<KZModelSprite>(3)->getDictionary();
    EXPECT_EQ(written->valueForKey("pos"), "{1.50,2.00}");
    EXPECT_EQ(written->valueForKey("offset"), "{-1.00,0.25}");
    EXPECT_EQ(written->valueForKey("size"), "{10.00,12.00}");
    EXPECT_EQ(written->valueForKey("sourceSize"), "{14.00,16.00}");
    EXPECT_EQ(written->valueForKey("sourceRect"), "{{2.00,3.00},{10.00,12.00}}");
    EXPECT_EQ(model<KZModelSprite>(3)->getFrameName(), "KZModelSprite_ID3");

    // A record without geometry still writes the key, filled with zeros.
    load({record(4, "KZModelSprite")});
    EXPECT_EQ(model<KZModelSprite>(4)->getDictionary()->valueForKey("sourceRect"), "{{0.00,0.00},{0.00,0.00}}");
}

TEST_F(SpriteContainerTest, FrameNameFollowsAnIdReadLater) {
    auto* sprite = new KZModelSprite();
    controller->addModel(sprite);
    EXPECT_EQ(sprite->getFrameName(), "KZModelSprite_ID" + std::to_string(sprite->getId()));
    // Reading replaces the id after the name has already been asked for once, so a name kept from
    // that first call would be stale.
    sprite->initWithDictionary(testsupport::viewOfText("<key>id</key><string>70</string>"));
    EXPECT_EQ(sprite->getFrameName(), "KZModelSprite_ID70");
}

TEST_F(SpriteContainerTest, DurationAndSpeedAfterBothPasses) {
    // Four sprites at 30 frames a second last 4 / 30 s, a value that can be known only after the
    // second pass has listed them. A stored 0 counts as missing, for the duration as for the
    // speed, while a stored 2 is kept.
    const struct {
        const char* what;
        std::string extra;
        float duration, speed;
    } cases[] = {
        {"no keys: count / 30 and speed 1", "", 4 / 30.0f, 1},
        {"speed 0 reads as 1", entry("animationSpeed", "0") + entry("duration", "0"), 4 / 30.0f, 1},
        {"stored values stay", entry("animationSpeed", "2") + entry("duration", "2"), 2, 2},
    };
    for (const auto& c : cases) {
        // The cases reuse the same ids, so the models of the previous case have to go first.
        controller->clean();
        KZModelSpriteContainer* container = fourFrames(c.extra);
        EXPECT_FLOAT_EQ(container->getDuration(), c.duration) << c.what;
        EXPECT_FLOAT_EQ(container->getAnimationSpeed(), c.speed) << c.what;
    }
}

TEST_F(SpriteContainerTest, ListsSpritesOnlyAndWritesTheirIds) {
    engine::ScopedLogCapture log;
    load({record(1, "KZModelSprite"), record(2, "KZModelSound"), record(9, "KZModelSpriteContainer")},
         {record(9, "KZModelSpriteContainer", idList("sprites", {"2", "1", "40", "1"}))});
    KZModelSpriteContainer* container = model<KZModelSpriteContainer>(9);
    // Of the ids 2, 1, 40 and 1, the first is a sound and 40 has no record, so both are left out.
    // Sprite 1 is listed twice and counts twice.
    ASSERT_EQ(container->getSpriteCount(), 2);
    EXPECT_EQ(container->getSprite(0)->getId(), 1u);
    EXPECT_EQ(container->getSprite(2), nullptr);
    EXPECT_EQ(container->getSprite(-1), nullptr);
    EXPECT_TRUE(log.contains("[KZModelSpriteContainer] - object type id mismatch"));
    EXPECT_EQ(model<KZModelSprite>(1)->getContainer(), container);
    EXPECT_EQ(container->getConnectionsDictionary()->arrayForKey("sprites")->count(), 2u);
}

TEST_F(SpriteContainerTest, CurrentFrameFromTheAnimationTimeWrapsBothWays) {
    // The frame is time * 30 * speed, cut to a whole number and wrapped by the four sprites. 0.5 s
    // gives 15, and 15 % 4 is 3. At speed -1 it gives -15, whose remainder in C++ is -3, and
    // adding 4 makes it 1. -0.01 s gives -0.3, which is cut to 0.
    const struct {
        float seconds, speed;
        int frame;
    } cases[] = {
        {0, 1, 0},      {0.5f, 1, 3},      // frame 15 of 4
        {0.1f, 2, 2},   {1 / 30.0f, 1, 1}, // 6 of 4; exactly one frame
        {0.5f, -1, 1},  {-0.1f, 1, 1},     // -15 and -3 wrap into the list
        {-0.01f, 1, 0},                    // truncated toward zero
    };
    KZModelSpriteContainer* container = fourFrames();
    for (const auto& c : cases) {
        container->setAnimationSpeed(c.speed);
        container->setTime(c.seconds);
        EXPECT_EQ(container->getCurrentFrameIndex(), c.frame) << c.seconds << " s at speed " << c.speed;
        // Frame 2 is the third sprite, so n = 3 and the expected size is 3 by 30.
        const int n = c.frame + 1;
        EXPECT_EQ(container->getCurrentFrameSize(), engine::Size(static_cast<float>(n), 10.0f * n));
        EXPECT_EQ(container->getCurrentFrameSourceSize(), engine::Size(2.0f * n, 10.0f * n));
    }
    auto* empty = create<KZModelSpriteContainer>("KZModelSpriteContainer");
    // With no sprites there is no count to wrap by, so an empty container must report a default
    // size without dividing by 0.
    empty->setTime(3);
    EXPECT_EQ(empty->getCurrentFrameSize(), engine::Size());
}

TEST_F(SpriteContainerTest, CloneCopiesTheSpritesAndRemoveTakesThemAlong) {
    KZModelSpriteContainer* container = fourFrames(entry("duration", "5") + entry("animationSpeed", "3"));
    container->setEffect(true);
    auto* copy = dynamic_cast<KZModelSpriteContainer*>(container->clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->getSpriteCount(), 4);
    // The copy gets sprites of its own, registered under their own ids, so removing the original
    // later leaves them alone.
    EXPECT_NE(copy->getSprite(0), container->getSprite(0));
    EXPECT_EQ(controller->getModelById(copy->getSprite(3)->getId()), copy->getSprite(3));
    EXPECT_EQ(copy->getSprite(3)->getSize(), engine::Size(4, 40));
    EXPECT_TRUE(copy->isEffect());
    EXPECT_TRUE(copy->getSprite(0)->isEffect());
    // The stored duration of 5 and speed of 3 are not carried over; the copy has the values of a
    // freshly loaded container with four sprites.
    EXPECT_FLOAT_EQ(copy->getDuration(), 4 / 30.0f);
    EXPECT_FLOAT_EQ(copy->getAnimationSpeed(), 1);

    auto* atlas = create<KZModelAtlas>("KZModelAtlas");
    atlas->addSprite(container->getSprite(1));
    // The pointers are gathered before remove(), since the container cannot be relied on to list
    // its sprites afterwards.
    std::vector<KZModel*> gone{container};
    for (int i = 0; i < 4; ++i) gone.push_back(container->getSprite(i));
    container->remove();
    for (KZModel* model : gone) {
        removedByTest(model);
        // The objects must still be alive here, because their ids are read for the lookup.
        EXPECT_EQ(controller->getModelById(model->getId()), nullptr);
    }
    // Removing the container also took its sprite out of the atlas, which would otherwise still
    // list a removed model.
    EXPECT_TRUE(atlas->getSprites().empty());
    EXPECT_EQ(controller->getModelsOfClass("KZModelSprite").size(), 4u);  // the copy's
}

TEST_F(SpriteContainerTest, SpriteCloneCopiesGeometryButNotTheName) {
    load({record(3, "KZModelSprite",
                 entry("pos", "{1,2}") + entry("size", "{10,12}") + "<key>Name</key><dict>" + entry("value", "hero") +
                     "</dict>")});
    auto* copy = dynamic_cast<KZModelSprite*>(model<KZModelSprite>(3)->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getPos(), engine::Point(1, 2));
    EXPECT_EQ(copy->getSize(), engine::Size(10, 12));
    // The record names the sprite hero, but the clone starts without a name, whereas outline
    // clones keep theirs.
    EXPECT_EQ(copy->getName(), "");
    EXPECT_EQ(controller->getModelById(copy->getId()), copy);
}

}  // namespace
