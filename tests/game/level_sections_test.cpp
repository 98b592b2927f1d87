#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/KZPLevelSections.h"
#include "model/classes/KZModelLevelSection.h"
#include "platform/base/Random.h"
#include "tests/game/GameFixture.h"

namespace {

class LevelSectionsTest : public GameFixture {
protected:
    KZModelLevelSection* section(float start, float end, int cooldown = 0) {
        auto* made = create<KZModelLevelSection>("KZModelLevelSection");
        made->setStartDistance(start);
        made->setEndDistance(end);
        made->setPlayCooldown(static_cast<float>(cooldown));
        sections.push_back(made);
        return made;
    }
    KZPLevelSectionList sections;
};

int fixedDraw = 0;
int drawFixed() { return fixedDraw; }

TEST_F(LevelSectionsTest, SectionsValidAtADistance) {
    section(0, 500);                               // 0
    section(300, -1);                              // 1: no end
    section(0, -1)->setInitSection(true);          // 2
    section(0, -1)->setMuted(true);                // 3
    section(5000, 6000)->setSolo(true);            // 4
    section(200, 400)->setCooldownCounter(2);      // 5
    KZModelLevelSection* soloInitial = section(0, -1);  // 6: initial wins over solo
    soloInitial->setSolo(true);
    soloInitial->setInitSection(true);

    struct Case {
        float distance;
        std::vector<int> respectingCooldown;
        std::vector<int> ignoringCooldown;
    };
    const Case cases[] = {
        {-10, {4}, {4}},
        {0, {0, 4}, {0, 4}},
        {250, {0, 4}, {0, 4, 5}},
        {300, {0, 1, 4}, {0, 1, 4, 5}},
        {400, {0, 1, 4}, {0, 1, 4}},  // the end is not part of the section
        {500, {1, 4}, {1, 4}},
        {1e6f, {1, 4}, {1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(levelSectionsAt(sections, c.distance, true), c.respectingCooldown);
        EXPECT_EQ(levelSectionsAt(sections, c.distance, false), c.ignoringCooldown);
    }
}

TEST_F(LevelSectionsTest, APickDrawsAmongTheSectionsOffCooldownAndStartsItsCooldown) {
    section(0, -1, 3);
    section(0, -1, 4)->setCooldownCounter(1);
    section(0, -1, 5);
    // Candidates are sections 0 and 2.
    fixedDraw = 3;
    EXPECT_EQ(pickLevelSection(sections, 0, drawFixed), sections[2]);
    EXPECT_EQ(sections[2]->getCooldownCounter(), 5);
    fixedDraw = 0;
    EXPECT_EQ(pickLevelSection(sections, 0, drawFixed), sections[0]);
    EXPECT_EQ(sections[0]->getCooldownCounter(), 3);
    EXPECT_EQ(sections[1]->getCooldownCounter(), 1);
}

TEST_F(LevelSectionsTest, WhenEveryValidSectionCoolsDownOneIsStillPicked) {
    section(0, -1, 2)->setCooldownCounter(1);
    section(0, -1, 6)->setCooldownCounter(4);
    section(1000, -1);  // not valid yet
    fixedDraw = 1;
    EXPECT_EQ(pickLevelSection(sections, 10, drawFixed), sections[1]);
    EXPECT_EQ(sections[1]->getCooldownCounter(), 6);
}

TEST_F(LevelSectionsTest, TheSeededSourceDecidesThePick) {
    for (int i = 0; i < 5; ++i) section(0, -1);
    engine::randomSeed(11);
    const int first = engine::randomNext();
    const int second = engine::randomNext();
    engine::randomSeed(11);
    EXPECT_EQ(pickLevelSection(sections, 0), sections[static_cast<std::size_t>(first % 5)]);
    EXPECT_EQ(pickLevelSection(sections, 0), sections[static_cast<std::size_t>(second % 5)]);
}

TEST_F(LevelSectionsTest, NothingIsPickedWithoutAValidSection) {
    EXPECT_EQ(pickLevelSection(sections, 0, drawFixed), nullptr);
    section(0, -1)->setInitSection(true);
    section(0, -1)->setMuted(true);
    section(100, 200);
    EXPECT_EQ(pickLevelSection(sections, 0, drawFixed), nullptr);
    EXPECT_EQ(pickLevelSection(sections, 250, drawFixed), nullptr);
}

TEST_F(LevelSectionsTest, CooldownsFallByOneDownToZero) {
    section(0, -1)->setCooldownCounter(3);
    section(0, -1)->setCooldownCounter(1);
    section(0, -1)->setCooldownCounter(0);
    section(0, -1)->setCooldownCounter(-2);
    decrementLevelSectionCooldowns(sections);
    std::vector<int> counters;
    for (auto* s : sections) counters.push_back(s->getCooldownCounter());
    EXPECT_EQ(counters, (std::vector<int>{2, 0, 0, -2}));
}

}  // namespace
