// Saved progress survives the player being killed at any point of a save:
// a child process saves in a loop, each save a complete new state derived
// from one generation number, and is killed at random moments. After each
// kill the store must read back as one complete state, never older than the
// last one seen.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "platform/base/Log.h"
#include "progress/LockStates.h"
#include "progress/ScoreRecords.h"
#include "progress/SettingsController.h"
#include "tests/progress/ProgressFixture.h"

namespace {

using progresstest::ProgressFixture;

constexpr int kKills = 500;
constexpr int kStockIds = 5;
constexpr unsigned kRefillId = 100;

class StoreKillTest : public ProgressFixture {
protected:
    // Everything the controller saves, set from one generation number.
    void applyGeneration(KZPSettingsController* c, int g) {
        c->reset();
        scoreRecords.clear();
        scoreRecords[""].points.best = g;
        scoreRecords[""].points.total = g;
        lockStateMap.clear();
        lockStateMap["A"] = g % 2 == 0;
        lockStateMap["gen-" + std::to_string(g)] = true;
        checkpointRecords.clear();
        checkpointRecordForWorld("W").levelSectionId = g;
        for (int k = 1; k <= g % kStockIds + 1; ++k) setStock(static_cast<unsigned>(k), g);
        c->startRefill(kRefillId, g % 50 + 1, 1000000);
        c->setSelectedCharacter(g);
        c->setFullscreen(g % 2 == 1);
        c->setAdsRemoved(g % 3 == 0);
        c->muteEffectsSound = g % 5 == 0;
        c->muteBackgroundSound = g % 7 == 0;
    }

    // Fails unless the loaded state is exactly generation g; 0 is the
    // untouched first-run state.
    void expectGeneration(KZPSettingsController* c, int g) {
        SCOPED_TRACE("generation " + std::to_string(g));
        if (g == 0) {
            EXPECT_TRUE(scoreRecords.empty());
            EXPECT_TRUE(lockStateMap.empty());
            return;
        }
        EXPECT_EQ(serializeScores(), "<kzp_score_global>:0 0 0 " + std::to_string(g) + ' ' + std::to_string(g) +
                                         " 0 0 0 0");
        EXPECT_EQ(serializeLockStates(), std::string("A:") + (g % 2 == 0 ? "1" : "0") + ";gen-" + std::to_string(g) + ":1");
        EXPECT_EQ(serializeCheckpoints(), "W:0 0 0 0 0 " + std::to_string(g));
        for (int k = 1; k <= kStockIds; ++k)
            EXPECT_EQ(stock(static_cast<unsigned>(k)), k <= g % kStockIds + 1 ? g : 0) << "stock " << k;
        EXPECT_EQ(c->getRefillTimeLeft(kRefillId), (g % 50 + 1) * 60);
        EXPECT_EQ(c->isFullscreen(), g % 2 == 1);
        EXPECT_EQ(c->isAdsRemoved(), g % 3 == 0);
        EXPECT_EQ(c->muteEffectsSound, g % 5 == 0);
        EXPECT_EQ(c->muteBackgroundSound, g % 7 == 0);
    }

    // Tells the parent through the pipe when it has loaded, then saves until
    // killed.
    [[noreturn]] void saveForever(int readyPipe) {
        engine::setLogSink([](const std::string&) {});
        KZPSettingsController* c = loadedController();
        char ready = 1;
        if (write(readyPipe, &ready, 1) != 1) _exit(1);
        for (int g = c->getSelectedCharacter() + 1;; ++g) {
            applyGeneration(c, g);
            c->save();
        }
    }
};

TEST_F(StoreKillTest, ProgressSurvivesKillsAtRandomPointsOfASave) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    int lastGeneration = 0;
    int killsMidLoop = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        forgetEverything();
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) saveForever(ready[1]);
        char byte = 0;
        bool started = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        close(ready[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(started && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself";

        engine::ScopedLogCapture quiet;
        forgetEverything();
        KZPSettingsController* c = loadedController();
        int g = c->getSelectedCharacter();
        ASSERT_GE(g, lastGeneration) << "kill " << kill << " lost saved progress";
        expectGeneration(c, g);
        if (HasFailure()) FAIL() << "kill " << kill << " left a torn store";
        if (g > lastGeneration) ++killsMidLoop;
        lastGeneration = g;
    }
    std::printf("survived %d kills (%d after new saves), last generation %d\n", kKills, killsMidLoop, lastGeneration);
    EXPECT_GT(killsMidLoop, kKills / 4) << "kills should mostly land while the child saves";
}

}  // namespace
