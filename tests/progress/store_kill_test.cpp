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
#include <filesystem>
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

    // Tells the parent through the pipe when it has loaded and after each
    // save, and saves until killed.
    [[noreturn]] void saveForever(int pipeOut) {
        engine::setLogSink([](const std::string&) {});
        KZPSettingsController* c = loadedController();
        for (int g = c->getSelectedCharacter() + 1;; ++g) {
            char mark = 1;
            if (write(pipeOut, &mark, 1) != 1) _exit(1);
            applyGeneration(c, g);
            c->save();
        }
    }
};

TEST_F(StoreKillTest, ProgressSurvivesKillsAtRandomPointsOfASave) {
    using Clock = std::chrono::steady_clock;
    std::mt19937 random(20240611);
    double saveMicros = 2000;  // a running estimate of one save's length
    int lastGeneration = 0;
    int killsMidWrite = 0;
    const std::string temporary = storePath() + ".tmp";
    for (int kill = 0; kill < kKills; ++kill) {
        forgetEverything();
        int marks[2];
        ASSERT_EQ(pipe(marks), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) saveForever(marks[1]);
        close(marks[1]);

        // Let the child finish its load and up to two saves, then kill it at
        // a random point of the save in progress.
        const int saves = std::uniform_int_distribution<int>(0, 2)(random);
        char mark = 0;
        bool alive = read(marks[0], &mark, 1) == 1;
        for (int i = 0; alive && i < saves; ++i) {
            Clock::time_point began = Clock::now();
            alive = read(marks[0], &mark, 1) == 1;
            double took = std::chrono::duration<double, std::micro>(Clock::now() - began).count();
            saveMicros = 0.9 * saveMicros + 0.1 * took;
        }
        std::uniform_real_distribution<double> delay(0, saveMicros);
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(delay(random))));
        ::kill(child, SIGKILL);
        close(marks[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(alive && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself";

        // A temporary file left behind: the kill came inside the store's write.
        if (std::filesystem::exists(temporary)) {
            ++killsMidWrite;
            std::filesystem::remove(temporary);
        }
        engine::ScopedLogCapture quiet;
        forgetEverything();
        KZPSettingsController* c = loadedController();
        int g = c->getSelectedCharacter();
        ASSERT_GE(g, lastGeneration) << "kill " << kill << " lost saved progress";
        expectGeneration(c, g);
        if (HasFailure()) FAIL() << "kill " << kill << " left a torn store";
        lastGeneration = g;
    }
    std::printf("survived %d kills, %d of them inside the store's write; last generation %d\n", kKills,
                killsMidWrite, lastGeneration);
    EXPECT_GT(killsMidWrite, 0) << "no kill landed inside a write";
}

}  // namespace
