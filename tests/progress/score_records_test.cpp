/*
 * Checks the score and checkpoint records kept by world name, their text forms, and how the
 * current world's record is found. A score entry holds best, total and a flag for distance, points
 * and coins in turn; a flag of 1 is followed by the snapshot's current, best and total. Running
 * values are not written, so a parse carries them over from the records it replaces. The maps and
 * the links are globals, which the fixture resets around each test.
 */
#include <gtest/gtest.h>

#include <utility>

#include "progress/ProgressLinks.h"
#include "progress/ScoreRecords.h"

namespace {

class ScoreRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        scoreRecords.clear();
        checkpointRecords.clear();
        savedLinks = std::exchange(progressLinks(), KZPProgressLinks());
        // The links hold this fixture's address, so TearDown must put the saved ones back. They
        // read the members when called: a test changes scene by assigning it.
        progressLinks().currentSceneName = [this] { return scene; };
        progressLinks().dataVersion = [this] { return version; };
    }
    void TearDown() override {
        scoreRecords.clear();
        checkpointRecords.clear();
        progressLinks() = std::move(savedLinks);
    }
    KZPProgressLinks savedLinks;
    std::string scene;
    std::string version = "1.2.0";
};

KZPScoreRecord recordWith(float distanceBest, float distanceTotal, int pointsBest, int pointsTotal, int coinsBest,
                          int coinsTotal) {
    KZPScoreRecord r;
    r.distance.best = distanceBest;
    r.distance.total = distanceTotal;
    r.points.best = pointsBest;
    r.points.total = pointsTotal;
    r.coins.best = coinsBest;
    r.coins.total = coinsTotal;
    return r;
}

TEST_F(ScoreRecordsTest, WritesEachStatWithOrWithoutItsSnapshot) {
    scoreRecords[""] = recordWith(12.5f, 100, 7, 30, 2, 9);
    KZPScoreRecord world = recordWith(3, 4, 5, 6, 7, 8);
    world.distance.current = 1.5f;
    // Gives all three stats a snapshot, so points and coins are written with the flag 1 and zeros
    // although nothing ran in them.
    world.saveCheckpoint();
    world.distance.snapshot->best = 2;
    world.distance.snapshot->total = 3;
    scoreRecords["Level 1"] = world;

    // The global record's empty name is written as a placeholder, because an entry without a name
    // is skipped on reading.
    EXPECT_EQ(serializeScores(),
              "<kzp_score_global>:12.5 100 0 7 30 0 2 9 0;"
              "Level 1:3 4 1 1.5 2 3 5 6 1 0 0 0 7 8 1 0 0 0");
}

TEST_F(ScoreRecordsTest, DistancesKeepEightSignificantDigits) {
    struct Case { float value; const char* text; };
    // With nine digits 0.1f would come out as 0.100000001; eight give 0.1.
    const Case cases[] = {
        {123456.789f, "123456.79"}, {0.1f, "0.1"}, {4398046511104.0f, "4.3980465e+12"}, {-2.25f, "-2.25"}, {1234567936.0f, "1.2345679e+09"},
    };
    for (const auto& c : cases) {
        scoreRecords.clear();
        scoreRecords["w"].distance.best = c.value;
        EXPECT_EQ(serializeScores(), std::string("w:") + c.text + " 0 0 0 0 0 0 0 0") << c.value;
    }
}

TEST_F(ScoreRecordsTest, RoundTripOfEveryFieldBringsTheGlobalNameBack) {
    scoreRecords[""] = recordWith(12.5f, 100, 7, 30, 2, 9);
    scoreRecords["World"] = recordWith(1, 2, 3, 4, 5, 6);
    scoreRecords["World"].saveCheckpoint();
    scoreRecords["World"].coins.snapshot->current = 4;
    std::string text = serializeScores();

    scoreRecords.clear();
    parseScores(text);
    ASSERT_EQ(scoreRecords.size(), 2u);
    EXPECT_EQ(scoreRecords.count(""), 1u);
    EXPECT_FLOAT_EQ(scoreRecords[""].distance.best, 12.5f);
    EXPECT_EQ(scoreRecords[""].coins.total, 9);
    EXPECT_EQ(scoreRecords[""].coins.snapshot, nullptr);
    ASSERT_NE(scoreRecords["World"].coins.snapshot, nullptr);
    EXPECT_EQ(scoreRecords["World"].coins.snapshot->current, 4);
    // Writing the text once more also covers the fields not checked one by one.
    EXPECT_EQ(serializeScores(), text);
}

TEST_F(ScoreRecordsTest, LoadingDuringARunKeepsTheRunningValues) {
    scoreRecords["World"].distance.current = 50;
    scoreRecords["World"].coins.current = 3;
    scoreRecords["Gone"].points.current = 1;
    // World's running distance of 50 is above both the best of 20 and the total of 40, so both
    // rise to it. Its 3 coins pass the best of 2 but not the total of 10.
    parseScores("World:20 40 0 1 1 0 2 10 0;Other:1 1 0 1 1 0 1 1 0");

    ASSERT_EQ(scoreRecords.size(), 2u);  // records not in the text are dropped
    const KZPScoreRecord& w = scoreRecords["World"];
    EXPECT_FLOAT_EQ(w.distance.current, 50);
    EXPECT_FLOAT_EQ(w.distance.best, 50);  // raised to the running value
    EXPECT_FLOAT_EQ(w.distance.total, 50);
    EXPECT_EQ(w.coins.current, 3);
    EXPECT_EQ(w.coins.best, 3);
    EXPECT_EQ(w.coins.total, 10);
    EXPECT_EQ(scoreRecords["Other"].points.current, 0);
}

TEST_F(ScoreRecordsTest, MalformedPiecesReadAsZerosOrAreSkipped) {
    // The empty pieces and the nameless entry give no record. The x in A still takes its place, so
    // 5 stays the total, and the flag 1 in C makes a snapshot though just one of its three numbers
    // is there.
    parseScores(";;:1 2 0;A:x 5 0 abc;A:9 9 0;B;C:1 2 1 3");
    ASSERT_EQ(scoreRecords.size(), 3u);
    EXPECT_FLOAT_EQ(scoreRecords["A"].distance.best, 0);  // unreadable
    EXPECT_FLOAT_EQ(scoreRecords["A"].distance.total, 5);  // first occurrence stands
    EXPECT_EQ(scoreRecords["B"].coins.total, 0);
    ASSERT_NE(scoreRecords["C"].distance.snapshot, nullptr);
    EXPECT_FLOAT_EQ(scoreRecords["C"].distance.snapshot->current, 3);
    EXPECT_FLOAT_EQ(scoreRecords["C"].distance.snapshot->best, 0);  // missing

    parseScores("");
    EXPECT_TRUE(scoreRecords.empty());
}

TEST_F(ScoreRecordsTest, TheStoredVersionChoosesTheReader) {
    // The legacy form has best and total for each stat and no flags. In the current form below,
    // the third flag is 1, so 7 8 9 are the coins' snapshot.
    const std::string legacy = "World:10 20 3 4 5 6";
    const std::string current = "World:1 2 0 3 4 0 5 6 1 7 8 9";

    scoreRecords["Mine"].points.best = 1;
    // Neither empty nor the data version, so the records in memory stay as they are.
    loadScores("0.9.0", current);  // another version: nothing read
    EXPECT_EQ(scoreRecords.count("Mine"), 1u);
    EXPECT_EQ(scoreRecords.count("World"), 0u);

    loadScores(version, current);
    EXPECT_EQ(scoreRecords["World"].coins.snapshot->total, 9);

    // An empty stored version selects the legacy reader.
    loadScores("", legacy);
    const KZPScoreRecord& w = scoreRecords["World"];
    EXPECT_FLOAT_EQ(w.distance.total, 20);
    EXPECT_EQ(w.points.best, 3);
    EXPECT_EQ(w.coins.total, 6);
    EXPECT_EQ(w.coins.snapshot, nullptr);
}

TEST_F(ScoreRecordsTest, LegacyTextWithOneCurrentEntryIsReadWhollyAsCurrent) {
    scoreRecords["Running"].points.current = 4;
    // B has twelve numbers, too many for the legacy form. A then splits as 1 2 3 and 4 5 6: its
    // points best is 4, where the legacy form would give 3, and its flag of 3 makes no snapshot
    // because it is not 1.
    parseLegacyScores("A:1 2 3 4 5 6;B:1 2 1 9 9 9 3 4 0 5 6 0");
    ASSERT_EQ(scoreRecords.size(), 2u);
    // Read as the current form, entry A's third number is a snapshot flag.
    EXPECT_EQ(scoreRecords["A"].distance.snapshot, nullptr);
    EXPECT_EQ(scoreRecords["A"].points.best, 4);
    ASSERT_NE(scoreRecords["B"].distance.snapshot, nullptr);
    EXPECT_FLOAT_EQ(scoreRecords["B"].distance.snapshot->current, 9);
}

TEST_F(ScoreRecordsTest, CheckpointsOfAStatAndTheirRestore) {
    KZPScoreRecord r = recordWith(10, 20, 1, 2, 3, 4);
    // No snapshot exists yet, so there is nothing to restore and the null pointers must not be
    // followed.
    r.restoreCheckpoint();
    EXPECT_FLOAT_EQ(r.distance.current, 0);

    r.distance.current = 7;
    r.coins.current = 2;
    r.saveCheckpoint();
    EXPECT_FLOAT_EQ(r.distance.snapshot->current, 7);
    // Zero, not the record's 10: a new snapshot takes over the running value alone.
    EXPECT_FLOAT_EQ(r.distance.snapshot->best, 0);
    r.distance.current = 9;
    r.coins.current = 5;

    KZPScoreRecord copy = r;  // deep copy: the copy's snapshot is its own
    copy.distance.snapshot->current = 100;
    // Brings back the 7 saved above, not the later 9 or the 100 written to the copy.
    r.restoreCheckpoint();
    EXPECT_FLOAT_EQ(r.distance.current, 7);
    EXPECT_EQ(r.coins.current, 2);
}

TEST_F(ScoreRecordsTest, AddingRaisesTheBest) {
    KZPScoreStat<int> s;
    s.best = 5;
    s.add(3);
    EXPECT_EQ(s.best, 5);
    // The best is compared with the running sum, not with the amount added: 3 + 4 = 7 passes 5,
    // though 4 alone would not.
    s.add(4);
    EXPECT_EQ(s.current, 7);
    EXPECT_EQ(s.best, 7);
    EXPECT_EQ(s.total, 7);
}

TEST_F(ScoreRecordsTest, CurrentWorldFollowsTheNavigatorScene) {
    // With an empty scene name there is no checkpoint record, while the score falls back to the
    // global one.
    EXPECT_EQ(currentWorldCheckpointRecord(), nullptr);
    currentWorldScoreRecord().coins.total = 3;
    EXPECT_EQ(scoreRecords[""].coins.total, 3);

    scene = "Forest";
    currentWorldScoreRecord().coins.total = 5;
    EXPECT_EQ(scoreRecords["Forest"].coins.total, 5);
    KZPCheckpointRecord* c = currentWorldCheckpointRecord();
    ASSERT_NE(c, nullptr);
    // The pointer leads into the map itself, so a caller's changes land in the stored record.
    EXPECT_EQ(c, &checkpointRecords["Forest"]);
    EXPECT_EQ(c->levelSectionId, -1);
}

TEST_F(ScoreRecordsTest, CheckpointTextRoundTrip) {
    KZPCheckpointRecord& r = checkpointRecordForWorld("Level 2");
    r.position = {120.5f, -3};
    r.cameraPosition = {100, 0.25f};
    r.sectionDistance = 2048.125f;
    r.levelSectionId = 17;
    // Asking for a record creates it, so this untouched world is written with its defaults, the
    // section id -1 among them.
    checkpointRecordForWorld("Empty");
    std::string text = serializeCheckpoints();
    EXPECT_EQ(text, "Empty:0 0 0 0 0 -1;Level 2:120.5 -3 100 0.25 2048.125 17");

    checkpointRecords.clear();
    parseCheckpoints(text);
    EXPECT_EQ(serializeCheckpoints(), text);
}

TEST_F(ScoreRecordsTest, CheckpointValuesThatCannotBeReadKeepTheDefaults) {
    checkpointRecords["Old"] = KZPCheckpointRecord();
    // A lacks its sixth number and keeps -1 as its id. In B the x leaves position.y at 0 and the
    // unreadable id stays -1. The nameless entry is skipped and Old is dropped, which leaves
    // three.
    parseCheckpoints("A:1 2 3 4 5;B:1 x 3 4 5 y;:1 1 1 1 1 1;C");
    ASSERT_EQ(checkpointRecords.size(), 3u);
    EXPECT_EQ(checkpointRecords["A"].levelSectionId, -1);
    EXPECT_FLOAT_EQ(checkpointRecords["A"].sectionDistance, 5);
    EXPECT_FLOAT_EQ(checkpointRecords["B"].position.y, 0);
    EXPECT_EQ(checkpointRecords["B"].levelSectionId, -1);
    EXPECT_EQ(checkpointRecords["C"].levelSectionId, -1);
}

}  // namespace
