/*
 * Tests how an atlas model places its member sprites, both through the atlas itself and through
 * the node that hands out free rectangles. Sprites and atlases are loaded from small files,
 * members are added, and packSprites writes each position into the sprite itself. Because the
 * position lives in the sprite, atlases that share one write to the same place. Further tests
 * cover member lists in files, repacking after a sprite is removed, size limits and cloning.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/attributes/KZPAttributeFloat.h"
#include "model/media/KZAtlasPackNode.h"
#include "model/media/KZModelAtlas.h"
#include "model/media/KZModelSprite.h"
#include "tests/model/media/MediaFixture.h"

namespace {

struct Member {
    unsigned id;
    float width, height;
    float x, y;  // expected pos
};

struct PackCase {
    const char* what;
    float width, height, padding;
    std::vector<Member> members;
};

class AtlasTest : public MediaFixture {
protected:
    // Sprites start at 7,7, a position no case expects, so a result of 0,0 proves that packing
    // wrote it, even for a member that found no room.
    KZModelSprite* sprite(unsigned id, float width, float height) {
        load({record(id, "KZModelSprite",
                     entry("size", "{" + std::to_string(width) + "," + std::to_string(height) + "}") +
                         entry("pos", "{7,7}"))});
        return model<KZModelSprite>(id);
    }
    // Ids from 90 on, clear of the members'.
    KZModelAtlas* atlas(float width, float height, float padding) {
        const unsigned id = 90 + atlases++;
        // Width, height and padding are attributes stored as a dictionary with a "value" entry,
        // unlike the plain strings of a sprite's size and pos.
        auto value = [](float v) { return "<dict>" + entry("value", std::to_string(v)) + "</dict>"; };
        load({record(id, "KZModelAtlas",
                     "<key>width</key>" + value(width) + "<key>height</key>" + value(height) + "<key>padding</key>" +
                         value(padding))});
        return model<KZModelAtlas>(id);
    }
    unsigned atlases = 0;
};

TEST_F(AtlasTest, PacksTallestFirstThenGreaterIdIntoTheRightStripOrBelow) {
    // In the first two cases each 100-point square takes 102 with its padding. Sprite 2 goes first
    // by its greater id, sprite 1 starts at x = 102, and 256 - 204 leaves a strip of 52. There 40
    // + 2 fits at x = 204, but 60 + 2 does not and drops to y = 102. With padding 1.9 cut to 1,
    // two sprites of 149 + 1 fill 300 exactly; uncut they would need 301.8.
    const PackCase cases[] = {
        {"equal squares by id, the small one in the strip", 256, 256, 2,
         {{1, 100, 100, 102, 0}, {2, 100, 100, 0, 0}, {3, 40, 40, 204, 0}}},
        {"too wide for the 52-point strip goes below", 256, 256, 2,
         {{1, 100, 100, 102, 0}, {2, 100, 100, 0, 0}, {3, 60, 40, 0, 102}}},
        {"full-width rows", 128, 128, 0, {{1, 128, 64, 0, 64}, {2, 128, 64, 0, 0}}},
        {"a member wider than the atlas stays at the origin", 128, 128, 0,
         {{1, 129, 10, 0, 0}, {2, 64, 64, 64, 0}, {3, 64, 64, 0, 0}}},
        {"taller before greater id", 64, 128, 0, {{1, 32, 50, 32, 0}, {2, 64, 20, 0, 50}, {3, 32, 50, 0, 0}}},
        {"padding 1.9 counts as 1", 300, 128, 1.9f, {{1, 149, 10, 150, 0}, {2, 149, 10, 0, 0}}},
        {"width 300.7 counts as 300", 300.7f, 128, 0, {{1, 150.5f, 10, 0, 10}, {2, 150.5f, 10, 0, 0}}},
        {"no room below either", 128, 128, 0, {{1, 128, 100, 0, 0}, {2, 128, 100, 0, 0}}},
    };
    for (const PackCase& c : cases) {
        // The cases reuse ids 1 to 3, so the models of the previous case have to go first.
        controller->clean();
        KZModelAtlas* packed = atlas(c.width, c.height, c.padding);
        for (const Member& m : c.members) packed->addSprite(sprite(m.id, m.width, m.height));
        packed->packSprites();
        for (const Member& m : c.members) {
            const engine::Point pos = model<KZModelSprite>(m.id)->getPos();
            EXPECT_EQ(pos, engine::Point(m.x, m.y)) << c.what << ": id " << m.id << " at " << pos.x << "," << pos.y;
        }
    }
}

TEST(AtlasPackNode, ExactFitAndNothingForNaN) {
    KZAtlasPackNode root(10, 10);
    // Comparisons with NaN are false, so a check that only asks whether the size is too large
    // would let it in. The refusal must also use up no space, as the exact fit that follows shows.
    EXPECT_FALSE(root.insert(std::nanf(""), 1));
    const auto placed = root.insert(10, 10);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->right, 10);
    EXPECT_EQ(placed->bottom, 10);
    // The 10 by 10 piece took the whole area, so not even the smallest one fits now.
    EXPECT_FALSE(root.insert(1, 1));
}

TEST_F(AtlasTest, ReadsMembersOfSpriteClassOnlyAndWritesTheirIds) {
    engine::ScopedLogCapture log;
    load({record(1, "KZModelSprite"), record(2, "KZModelSound"), record(3, "KZModelSprite"),
          record(9, "KZModelAtlas")},
         {record(9, "KZModelAtlas", idList("sprites", {"3", "2", "77", "1"}))});
    // Id 2 is a sound and 77 has no model, so both are skipped. The others keep the order of the
    // file, 3 before 1, and are not sorted by id.
    const auto& members = model<KZModelAtlas>(9)->getSprites().members();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0]->getId(), 3u);
    EXPECT_EQ(members[1]->getId(), 1u);
    EXPECT_TRUE(log.contains("[KZModelAtlas] - object type id mismatch"));
    const engine::Array* written = model<KZModelAtlas>(9)->getConnectionsDictionary()->arrayForKey("sprites");
    ASSERT_NE(written, nullptr);
    ASSERT_EQ(written->count(), 2u);
    EXPECT_EQ(static_cast<engine::String*>(written->objectAtIndex(0))->getString(), "3");
}

TEST_F(AtlasTest, RemovingASpriteRepacksEveryAtlasThatListsIt) {
    KZModelAtlas* first = atlas(128, 128, 0);
    KZModelAtlas* second = atlas(128, 128, 0);
    KZModelSprite* big = sprite(1, 100, 100);
    KZModelSprite* small = sprite(2, 20, 20);
    KZModelSprite* other = sprite(3, 10, 10);
    // Both atlases have the same size and members, so they work out the same position for the
    // shared sprites and the order of packing does not matter.
    for (KZModelAtlas* a : {first, second}) {
        a->addSprite(big);
        a->addSprite(small);
        a->packSprites();
    }
    // The 100-point sprite leaves a strip of 28 to its right, wide enough for 20.
    EXPECT_EQ(small->getPos(), engine::Point(100, 0));
    other->setPos(engine::Point(5, 5));  // in no atlas: left alone

    // Nobody calls packSprites after this: remove() itself must drop the sprite from both atlases
    // and pack them again, which moves the small one to the origin.
    big->remove();
    removedByTest(big);
    for (KZModelAtlas* a : {first, second}) {
        ASSERT_EQ(a->getSprites().size(), 1u);
        EXPECT_EQ(a->getSprites()[0], small);
    }
    EXPECT_EQ(small->getPos(), engine::Point(0, 0));
    EXPECT_EQ(other->getPos(), engine::Point(5, 5));
    EXPECT_EQ(controller->getModelById(1), nullptr);
}

TEST_F(AtlasTest, BoundsHoldForSettersOnlyAndACloneIsAnAtlasWithoutMembers) {
    load({record(4, "KZModelAtlas", "<key>width</key><dict>" + entry("value", "64") + "</dict>")});
    KZModelAtlas* loaded = model<KZModelAtlas>(4);
    EXPECT_EQ(loaded->getWidthAttribute()->getValue(), 64);
    // The value from the file was taken as it stood, while the setter cuts 5000 down to 4096.
    loaded->getWidthAttribute()->setValue(5000);
    EXPECT_EQ(loaded->getWidthAttribute()->getValue(), 4096);
    loaded->addSprite(sprite(1, 10, 10));

    auto* copy = dynamic_cast<KZModelAtlas*>(loaded->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(controller->getModelById(copy->getId()), copy);
    EXPECT_EQ(copy->getWidthAttribute()->getValue(), 4096);
    // The source has a member at this point, so the empty list shows that clone() copies the
    // attributes but not the sprites.
    EXPECT_TRUE(copy->getSprites().empty());
}

}  // namespace
