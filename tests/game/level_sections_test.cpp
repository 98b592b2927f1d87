/*
 * Exercises the choice of level sections by distance, their cooldowns, the queue that fills placed
 * sections with nodes, the search ahead for a section that meets a condition, and the lookup of
 * characters in initial sections. The fixture appends the sections it makes to one shared list,
 * and the validity checks expect positions in that list, so the order of creation matters. Picks
 * are made repeatable by a fixed draw or by a seeded random source. The queue tests call the
 * processing step by step, with the queue and the records of finished sections kept between calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/KZPLevelSections.h"
#include "model/attributes/KZPAttributeBoolean.h"
#include "model/attributes/KZPAttributeString.h"
#include "model/classes/KZModelLevelSection.h"
#include "platform/base/Containers.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "tests/game/GameFixture.h"

namespace {

class LevelSectionsTest : public GameFixture {
protected:
    // Appends to the list, so a section's index is its place in the order of calls. The cooldown
    // given here is the length that a pick starts; the running counter is separate and set through
    // setCooldownCounter.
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

// Lives outside the fixture and keeps its value from one test to the next, so a test whose result
// depends on the draw sets it first.
int fixedDraw = 0;
int drawFixed() { return fixedDraw; }

TEST_F(LevelSectionsTest, SectionsValidAtADistance) {
    section(0, 500);                               // 0
    section(300, -1);                              // 1: no end
    section(0, -1)->setInitSection(true);          // 2
    section(0, -1)->setMuted(true);                // 3
    // A solo section is valid at any distance: index 4 is expected in every row below, though none
    // of the distances lies in 5000 to 6000.
    section(5000, 6000)->setSolo(true);            // 4
    // With a running counter of 2 this one appears in the ignoring lists alone, and there just
    // from 200 up to, not including, 400.
    section(200, 400)->setCooldownCounter(2);      // 5
    KZModelLevelSection* soloInitial = section(0, -1);  // 6: initial wins over solo
    soloInitial->setSolo(true);
    soloInitial->setInitSection(true);

    struct Case {
        float distance;
        std::vector<int> respectingCooldown;
        std::vector<int> ignoringCooldown;
    };
    // At 250, section 0 covers the distance, 1 has not started, 2 is initial and 3 muted, 4 is
    // solo, and 5 covers it but cools down. That gives {0, 4} with cooldowns respected and {0, 4,
    // 5} without. The rows at 0 and 300 show that the start belongs to the section.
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
    // The draw is reduced by the number of candidates: 3 % 2 = 1, the second candidate, which is
    // section 2 because section 1 is cooling down.
    EXPECT_EQ(pickLevelSection(sections, 0, drawFixed), sections[2]);
    EXPECT_EQ(sections[2]->getCooldownCounter(), 5);
    fixedDraw = 0;
    // Section 2 now cools down as well, so section 0 is the sole candidate left.
    EXPECT_EQ(pickLevelSection(sections, 0, drawFixed), sections[0]);
    EXPECT_EQ(sections[0]->getCooldownCounter(), 3);
    // A pick starts the chosen section's counter and leaves the others as they were; counting down
    // is the separate job of decrementLevelSectionCooldowns.
    EXPECT_EQ(sections[1]->getCooldownCounter(), 1);
}

TEST_F(LevelSectionsTest, WhenEveryValidSectionCoolsDownOneIsStillPicked) {
    // Both counters are running, so no section is off cooldown and the pick falls back to the
    // valid sections whatever their counters: 1 % 2 = 1 takes section 1, whose counter restarts
    // from 4 to 6.
    section(0, -1, 2)->setCooldownCounter(1);
    section(0, -1, 6)->setCooldownCounter(4);
    section(1000, -1);  // not valid yet
    fixedDraw = 1;
    EXPECT_EQ(pickLevelSection(sections, 10, drawFixed), sections[1]);
    EXPECT_EQ(sections[1]->getCooldownCounter(), 6);
}

TEST_F(LevelSectionsTest, TheSeededSourceDecidesThePick) {
    // Play cooldowns of 0 keep all five sections available after the first pick, so both picks
    // divide by 5.
    for (int i = 0; i < 5; ++i) section(0, -1);
    engine::randomSeed(11);
    const int first = engine::randomNext();
    const int second = engine::randomNext();
    // Seeding again replays the two draws read above. The expectations hold as long as a pick
    // takes exactly one number from the source.
    engine::randomSeed(11);
    EXPECT_EQ(pickLevelSection(sections, 0), sections[static_cast<std::size_t>(first % 5)]);
    EXPECT_EQ(pickLevelSection(sections, 0), sections[static_cast<std::size_t>(second % 5)]);
}

TEST_F(LevelSectionsTest, NothingIsPickedWithoutAValidSection) {
    // The list is still empty here, which must give null and not a division by zero candidates.
    EXPECT_EQ(pickLevelSection(sections, 0, drawFixed), nullptr);
    section(0, -1)->setInitSection(true);
    section(0, -1)->setMuted(true);
    // Runs from 100 to 200, so it is out of range at both 0 and 250. The fallback for cooldowns
    // does not bring back initial, muted or out of range sections.
    section(100, 200);
    EXPECT_EQ(pickLevelSection(sections, 0, drawFixed), nullptr);
    EXPECT_EQ(pickLevelSection(sections, 250, drawFixed), nullptr);
}

TEST_F(LevelSectionsTest, CooldownsFallByOneDownToZero) {
    section(0, -1)->setCooldownCounter(3);
    section(0, -1)->setCooldownCounter(1);
    section(0, -1)->setCooldownCounter(0);
    section(0, -1)->setCooldownCounter(-2);
    // Positive counters alone are lowered: 3 becomes 2 and 1 becomes 0, while 0 and -2 stay put.
    decrementLevelSectionCooldowns(sections);
    std::vector<int> counters;
    for (auto* s : sections) counters.push_back(s->getCooldownCounter());
    EXPECT_EQ(counters, (std::vector<int>{2, 0, 0, -2}));
}

class SectionQueueTest : public LevelSectionsTest {
protected:
    // A section of that many placed objects, their models named by their
    // section and index.
    KZModelLevelSection* filled(const std::string& name, int count) {
        KZModelLevelSection* made = section(0, -1);
        for (int i = 0; i < count; ++i) {
            auto* model = create<KZModelObjectAsset>("KZModelObjectAsset");
            model->getNameAttribute()->setValue(name + std::to_string(i));
            made->appendChild(model);
        }
        return made;
    }
    void enqueue(KZModelLevelSection* placed) { queue.emplace_back(placed, engine::Point()); }
    // One call; what it made, in order.
    std::vector<std::string> process(bool* done = nullptr) {
        std::vector<std::string> madeNow;
        // The first callback turns a model into a node; the second runs once a section has had its
        // last object made. The lambdas record both, so a test can tell what was made in this call
        // from what was finished.
        const bool result = processSectionQueue(
            queue,
            [&](KZModelObject* model, const KZPSectionQueueEntry&) -> engine::Node* {
                madeNow.push_back(model->getName());
                engine::Node* node = engine::Node::create();
                node->setTag(static_cast<int>(model->getId()));
                return node;
            },
            [&](KZPSectionQueueEntry& entry) {
                finished.push_back(entry.section);
                // Counts the nodes gathered for the section over all the calls it took, not those
                // of the last call.
                finishedWith.push_back(entry.created->count());
            });
        // The result tells whether the section served by this call is complete, or that there was
        // nothing to serve. It does not tell whether the queue is empty.
        if (done) *done = result;
        return madeNow;
    }

    KZPSectionQueue queue;
    std::vector<KZModelLevelSection*> finished;
    std::vector<unsigned> finishedWith;
};

TEST_F(SectionQueueTest, AtMostTwentyObjectsACallWithTheQueuedSectionsServedInTurn) {
    // 45 objects need three turns of 20, 20 and 5. An unfinished section goes behind those
    // waiting, so the small one is served between the first and second turn.
    KZModelLevelSection* big = filled("big", 45);
    KZModelLevelSection* small = filled("small", 3);
    enqueue(big);
    enqueue(small);
    bool done = true;
    std::vector<std::string> made = process(&done);
    ASSERT_EQ(made.size(), 20u);
    EXPECT_EQ(made.front(), "big0");
    EXPECT_EQ(made.back(), "big19");
    EXPECT_FALSE(done);

    made = process(&done);
    // A call serves one section: after these three objects, 17 more would fit the limit, yet big
    // has to wait for the next call.
    EXPECT_EQ(made, (std::vector<std::string>{"small0", "small1", "small2"}));
    // True although big still has 25 objects to come.
    EXPECT_TRUE(done);

    made = process(&done);
    ASSERT_EQ(made.size(), 20u);
    EXPECT_EQ(made.front(), "big20");
    EXPECT_FALSE(done);

    made = process(&done);
    ASSERT_EQ(made.size(), 5u);
    EXPECT_EQ(made.back(), "big44");
    EXPECT_TRUE(done);
    EXPECT_TRUE(queue.empty());
    // Each section's linkers see all of its objects.
    EXPECT_EQ(finished, (std::vector<KZModelLevelSection*>{small, big}));
    // 45 is 20 + 20 + 5, gathered in the same entry while it moved through the queue.
    EXPECT_EQ(finishedWith, (std::vector<unsigned>{3, 45}));

    EXPECT_TRUE(process(&done).empty());
    EXPECT_TRUE(done);
}

TEST_F(SectionQueueTest, HiddenModelsAreSkippedAndEmptySectionsFinishAtOnce) {
    KZModelLevelSection* some = filled("some", 4);
    // Hides the model at index 1, so some1 is neither made nor counted below.
    static_cast<KZPAttributeBoolean*>(some->getChildren()[1]->getAttributeByName("Hidden"))->setValue(true);
    enqueue(filled("none", 0));
    enqueue(some);
    bool done = false;
    // The section without objects takes a call of its own: nothing is made, its finishing callback
    // runs with a count of 0, and some waits for the next call.
    EXPECT_TRUE(process(&done).empty());
    EXPECT_TRUE(done);
    EXPECT_EQ(process(&done), (std::vector<std::string>{"some0", "some2", "some3"}));
    EXPECT_EQ(finishedWith, (std::vector<unsigned>{0, 3}));
}

TEST_F(LevelSectionsTest, TheSearchAheadPlacesSectionsUntilOneGivesACheckpoint) {
    KZModelLevelSection* first = section(0, -1);
    first->setWidth(300);
    KZModelLevelSection* second = section(0, -1);
    second->setWidth(500);
    std::vector<float> tried;
    int picks = 0;
    // The picks alternate, and the distance grows by the width of each section refused: 1000 + 300
    // = 1300, + 500 = 1800, + 300 = 2100. The second section is refused at 1300 because the
    // condition also wants more than 2000, and accepted at 2100, which ends the search.
    const bool found = searchSectionsAhead(
        1000, [&](float) { return ++picks % 2 ? first : second; },
        [&](KZModelLevelSection* s, float d) {
            tried.push_back(d);
            return s == second && d > 2000;
        });
    EXPECT_TRUE(found);
    EXPECT_EQ(tried, (std::vector<float>{1000, 1300, 1800, 2100}));
}

TEST_F(LevelSectionsTest, TheSearchAheadStopsAfterTenRepeatsOfASection) {
    KZModelLevelSection* flat = section(0, -1);  // width 0: the distance never moves
    int tries = 0;
    // Has to exist before the search runs, since the warning is logged when the search gives up.
    engine::ScopedLogCapture log;
    EXPECT_FALSE(searchSectionsAhead(0, [&](float) { return flat; }, [&](KZModelLevelSection*, float) {
        ++tries;
        return false;
    }));
    EXPECT_EQ(tries, 12);  // the first pick, then eleven repeats
    EXPECT_TRUE(log.contains("Warning: checkpoint powerup NOT found"));
}

TEST_F(LevelSectionsTest, TheSearchAheadStopsBeyondAMillionPoints) {
    float last = 0;
    int tries = 0;
    // A null pick still moves the search forward, without the second callback being asked. That
    // callback would accept at once, so a single call to it would turn the result true.
    EXPECT_FALSE(searchSectionsAhead(
        0, [&](float d) {
            last = d;
            return nullptr;
        },
        [&](KZModelLevelSection*, float) { return ++tries > 0; }));
    EXPECT_EQ(tries, 0);
    // The limit itself is still searched; the last pick is asked for at exactly 1000000.
    EXPECT_FLOAT_EQ(last, 1000000);
}

TEST_F(LevelSectionsTest, TheCharactersOfTheInitialSectionsOfTheSectionsScene) {
    auto character = [this](KZModelLevelSection* holder, bool hidden = false) {
        auto* model = create<KZModelObject>("KZModelObjectAssetCharacter");
        static_cast<KZPAttributeBoolean*>(model->getAttributeByName("Hidden"))->setValue(hidden);
        holder->appendChild(model);
        return model;
    };
    KZModelLevelSection* start = section(0, -1);
    start->setParentScreenId(5);
    start->setInitSection(true);
    KZModelObject* runner = character(start);
    // The next few models are decoys: a hidden character, an object that is no character, a
    // character in a section that is not initial and, further down, one in an initial section of
    // screen 6.
    character(start, true);
    start->appendChild(create<KZModelObjectAsset>("KZModelObjectAsset"));
    KZModelLevelSection* later = section(0, -1);
    later->setParentScreenId(5);
    character(later);
    KZModelLevelSection* secondStart = section(0, -1);
    secondStart->setParentScreenId(5);
    secondStart->setInitSection(true);
    KZModelObject* partner = character(secondStart);
    KZModelLevelSection* elsewhere = section(0, -1);
    elsewhere->setParentScreenId(6);
    elsewhere->setInitSection(true);
    character(elsewhere);

    // The id passed is that of a section which is not initial. It serves to find the screen, 5,
    // whose initial sections are then searched.
    const std::vector<KZPPlacedCharacter> found = initialCharactersOfScene(static_cast<int>(later->getId()));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].model, runner);
    EXPECT_EQ(found[0].sectionId, static_cast<int>(start->getId()));
    EXPECT_EQ(found[1].model, partner);
    EXPECT_EQ(found[1].sectionId, static_cast<int>(secondStart->getId()));
    EXPECT_TRUE(initialCharactersOfScene(0).empty());
    // An id that belongs to a model other than a section gives an empty result, as does 0.
    EXPECT_TRUE(initialCharactersOfScene(static_cast<int>(runner->getId())).empty());
}

}  // namespace
