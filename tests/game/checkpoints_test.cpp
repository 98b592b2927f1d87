/*
 * Tests how a level's checkpoint record, its score records and its powerup inventory behave when
 * play reaches a checkpoint or starts again. Both fixtures swap the shared progress links for
 * fresh ones and put the old ones back afterwards, so the code under test sees only the hooks a
 * test installs. Score tests fill a whole-run record and one for the scene "Forest", call a free
 * function, then compare current values and snapshots. Refill tests build button models that point
 * at powerups, then read the inventory back from the shared settings controller.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "game/KZPCheckpoints.h"
#include "model/KZModelController.h"
#include "model/classes/KZModelLevelSection.h"
#include "platform/base/Ref.h"
#include "progress/ProgressLinks.h"
#include "progress/ScoreRecords.h"
#include "progress/SettingsController.h"
#include "model/attributes/KZPAttributeBoolean.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributeString.h"
#include "tests/model/ModelFixture.h"

namespace {

// Score and checkpoint records are global maps, so they are emptied both before and after each
// test; otherwise one test's values would show up in the next.
class CheckpointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedLinks = std::exchange(progressLinks(), KZPProgressLinks());
        // The scene name picks the world's record, which is why the tests below find it under
        // "Forest".
        progressLinks().currentSceneName = [] { return std::string("Forest"); };
        scoreRecords.clear();
        checkpointRecords.clear();
    }
    void TearDown() override {
        engine::AutoreleasePool::sharedPool().drain();
        scoreRecords.clear();
        checkpointRecords.clear();
        progressLinks() = std::move(savedLinks);
    }

    KZPProgressLinks savedLinks;
};

TEST_F(CheckpointsTest, ACheckpointTakesItsSectionsPlaceAndTheCameraOfThatDistance) {
    KZModelLevelSection section;
    section.placedDistance = 700;
    KZPCheckpointRecord& record = *currentWorldCheckpointRecord();
    // The camera is the distance travelled along the gameplay direction, negated: (900 - 100) * 1
    // = 800 gives x = -800. The 50 against 80 in y lies across the direction and adds nothing.
    writeCheckpointRecord(record, {900, 50}, 12, &section, {100, 80}, {1, 0});
    EXPECT_EQ(record.position, engine::Point(900, 50));
    EXPECT_EQ(record.levelSectionId, 12);
    EXPECT_FLOAT_EQ(record.sectionDistance, 700);
    EXPECT_FLOAT_EQ(record.cameraPosition.x, -800);
    EXPECT_FLOAT_EQ(record.cameraPosition.y, 0);
    EXPECT_TRUE(holdsCheckpoint(&record));

    // Without the section the distance stays; the camera only counts the
    // way along a turned gameplay direction.
    const float half = std::sqrt(0.5f);
    // The offset (200, 0) projected on (half, -half) is about 141.4; times the direction that is
    // (100, -100), and negated (-100, 100). The null section leaves the earlier 700 in place while
    // the id still changes to 13.
    writeCheckpointRecord(record, {300, 100}, 13, nullptr, {100, 100}, {half, -half});
    EXPECT_FLOAT_EQ(record.sectionDistance, 700);
    EXPECT_EQ(record.levelSectionId, 13);
    EXPECT_NEAR(record.cameraPosition.x, -100, 1e-3);
    EXPECT_NEAR(record.cameraPosition.y, 100, 1e-3);
}

TEST_F(CheckpointsTest, ARecordAtTheOriginHoldsNoCheckpoint) {
    KZPCheckpointRecord record;
    EXPECT_FALSE(holdsCheckpoint(nullptr));
    EXPECT_FALSE(holdsCheckpoint(&record));
    // Camera, distance and section id are all filled in, yet the record still doesn't count: only
    // the position decides.
    record.cameraPosition = {-500, 0};
    record.sectionDistance = 500;
    record.levelSectionId = 3;
    EXPECT_FALSE(holdsCheckpoint(&record));
    // One coordinate other than zero is enough.
    record.position = {1, 0};
    EXPECT_TRUE(holdsCheckpoint(&record));
    clearCheckpointRecord(record);
    EXPECT_EQ(record.position, engine::Point());
    EXPECT_EQ(record.cameraPosition, engine::Point());
    EXPECT_EQ(record.sectionDistance, 0);
    EXPECT_EQ(record.levelSectionId, -1);
}

// Current values and snapshots of distance, points and coins.
struct Values {
    // Rows are filled by position, each value followed by its snapshot: {500, 200, 40, 10, 7, 3}
    // is distance 500 with snapshot 200, points 40 with 10, coins 7 with 3.
    float distance, distanceSnapshot;
    int points, pointsSnapshot, coins, coinsSnapshot;
};

void put(KZPScoreRecord& record, const Values& v) {
    record.distance.current = v.distance;
    record.points.current = v.points;
    record.coins.current = v.coins;
    // Creates the snapshots that the next lines dereference, so it has to come first. The values
    // it copies are then overwritten, which lets a snapshot differ from its current value.
    record.saveCheckpoint();
    record.distance.snapshot->current = v.distanceSnapshot;
    record.points.snapshot->current = v.pointsSnapshot;
    record.coins.snapshot->current = v.coinsSnapshot;
}

Values read(const KZPScoreRecord& record) {
    // A missing snapshot reads as -99, a value no expected row uses, so it fails the comparison
    // instead of passing for 0.
    auto snap = [](const auto& stat) { return stat.snapshot ? stat.snapshot->current : -99; };
    return {record.distance.current, static_cast<float>(snap(record.distance)), record.points.current,
            static_cast<int>(snap(record.points)), record.coins.current, static_cast<int>(snap(record.coins))};
}

void expectValues(const Values& actual, const Values& expected) {
    EXPECT_FLOAT_EQ(actual.distance, expected.distance);
    EXPECT_FLOAT_EQ(actual.distanceSnapshot, expected.distanceSnapshot);
    EXPECT_EQ(actual.points, expected.points);
    EXPECT_EQ(actual.pointsSnapshot, expected.pointsSnapshot);
    EXPECT_EQ(actual.coins, expected.coins);
    EXPECT_EQ(actual.coinsSnapshot, expected.coinsSnapshot);
}

// From a UI screen the run becomes its own snapshot less the world's: 200 - 120 = 80, 10 - 5 = 5,
// 3 - 1 = 2. In the second row 50 - 120 would be -70 and is held at 0. The button instead returns
// the run to its snapshot, 200, 10 and 3. Either way the result is both current value and
// snapshot, and the world's record ends at zero.
TEST_F(CheckpointsTest, RestartsFromAUiScreenAndFromTheFieldsButtonTreatTheWholeRunApart) {
    struct Case {
        const char* what;
        bool fromUi;
        Values run, world;
        Values runAfter, worldAfter;
    };
    const Case cases[] = {
        {"a UI screen takes the world's progress off the whole run", true,
         {500, 200, 40, 10, 7, 3}, {300, 120, 30, 5, 4, 1},
         {80, 80, 5, 5, 2, 2}, {0, 0, 0, 0, 0, 0}},
        {"never below zero", true,
         {500, 50, 40, 3, 7, 0}, {300, 120, 30, 5, 4, 1},
         {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"the restart button rolls the whole run back", false,
         {500, 200, 40, 10, 7, 3}, {300, 120, 30, 5, 4, 1},
         {200, 200, 10, 10, 3, 3}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from empty records, so no snapshot carries over from the row before.
        scoreRecords.clear();
        put(scoreRecords[""], c.run);
        put(scoreRecords["Forest"], c.world);
        if (c.fromUi)
            restartScoresFromUi();
        else
            restartScoresFromButton();
        expectValues(read(scoreRecords[""]), c.runAfter);
        expectValues(read(scoreRecords["Forest"]), c.worldAfter);
    }
}

TEST_F(CheckpointsTest, ARestartMakesTheSnapshotsItNeeds) {
    scoreRecords[""].distance.current = 10;
    scoreRecords["Forest"].coins.current = 4;
    restartScoresFromButton();
    // The zeros in the snapshot places prove that snapshots now exist, since absent ones would
    // read as -99.
    expectValues(read(scoreRecords["Forest"]), {0, 0, 0, 0, 0, 0});
    EXPECT_FLOAT_EQ(scoreRecords[""].distance.current, 0);  // no snapshot: back to 0
}

TEST_F(CheckpointsTest, BothRecordsTakeAndRestoreTheirSnapshots) {
    scoreRecords[""].points.current = 9;
    scoreRecords["Forest"].points.current = 4;
    saveScoreCheckpoints();
    // Moves both records away from their snapshots, so that getting 9 and 4 back can only come
    // from the restore.
    scoreRecords[""].points.current = 20;
    scoreRecords["Forest"].points.current = 15;
    restoreScoreCheckpoints();
    EXPECT_EQ(scoreRecords[""].points.current, 9);
    EXPECT_EQ(scoreRecords["Forest"].points.current, 4);
}

}  // namespace

namespace {

// A powerup button with the refill keys, on a screen when asked.
class RefillButton : public TestModel {
public:
    RefillButton() : TestModel("KZModelObjectButtonPowerup") {
        action = addAttribute<KZPAttributeString>("Action");
        maxRefill = addAttribute<KZPAttributeFloat>("Max Refill");
        refillAtStart = addAttribute<KZPAttributeBoolean>("Refill At Start");
    }
    KZPAttributeString* action;
    KZPAttributeFloat* maxRefill;
    KZPAttributeBoolean* refillAtStart;
    // A plain field rather than an attribute; only the fixture's screen hook reads it.
    bool onScreen = true;
};

class RefillTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        controller->registerFactory("KZModelObjectButtonPowerup", [] { return new RefillButton(); });
        savedLinks = std::exchange(progressLinks(), KZPProgressLinks());
        // The hook captures the fixture, so it must not outlive it; TearDown replaces the links
        // for that reason. It reads `screen` when called, so setting that member afterwards is
        // fine. Models that aren't a RefillButton get null.
        progressLinks().screenOfChild = [this](KZModel* model) -> KZModel* {
            auto* button = dynamic_cast<RefillButton*>(model);
            return button && button->onScreen ? screen : nullptr;
        };
        screen = create<TestModel>("TestModel");
        // Drops the shared controller so that each test starts with its own inventory counts.
        KZPSettingsController::purgeSharedSettingsController();
    }
    void TearDown() override {
        KZPSettingsController::purgeSharedSettingsController();
        progressLinks() = std::move(savedLinks);
        ModelFixture::TearDown();
    }
    RefillButton* button(KZModel* powerup, float maxRefill, bool atStart) {
        auto* made = create<RefillButton>("KZModelObjectButtonPowerup");
        // The button names its powerup by the model's id written as text.
        made->action->setValue(std::to_string(powerup->getId()));
        made->maxRefill->setValue(maxRefill);
        made->refillAtStart->setValue(atStart);
        return made;
    }

    KZModel* screen = nullptr;
    KZPProgressLinks savedLinks;
};

// Only `low` changes, from 1 up to 3. `full` keeps 5 although the button's maximum is 3, so a
// refill raises a count but doesn't cut it. The other two never had an inventory set and stay at
// 0, one because its flag is off, the other because its button has no screen.
TEST_F(RefillTest, PowerupsThatRefillAtTheStartAreToppedUpToTheirMost) {
    KZPSettingsController* settings = KZPSettingsController::sharedSettingsController();
    KZModel* low = create<TestModel>("TestModel");
    KZModel* full = create<TestModel>("TestModel");
    KZModel* notAtStart = create<TestModel>("TestModel");
    KZModel* offScreen = create<TestModel>("TestModel");
    button(low, 3, true);
    button(full, 3, true);
    button(notAtStart, 3, false);
    button(offScreen, 3, true)->onScreen = false;
    settings->setInventory(low, 1);
    settings->setInventory(full, 5);
    refillPowerupsAtStart();
    EXPECT_EQ(settings->getInventory(low), 3);
    EXPECT_EQ(settings->getInventory(full), 5);
    EXPECT_EQ(settings->getInventory(notAtStart), 0);
    EXPECT_EQ(settings->getInventory(offScreen), 0);
}

}  // namespace
