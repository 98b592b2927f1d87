/*
 * Saves settings to real files in a temporary directory and reads them back through a second
 * UserDefaults or as raw text, so that the answer has to come from disk and not from the store
 * just written. A store builds its path from a data directory and a store name, loads the file
 * when a value is first asked for, and writes it in flush(). The later tests put that path under
 * strain: cut-off data, a folder that can't be made, a comma locale, a process killed while
 * saving.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "platform/base/Containers.h"
#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "platform/base/PropertyList.h"
#include "platform/base/UserDefaults.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testsupport::ScopedEnv;
namespace fs = std::filesystem;

namespace {

// A store of its own in a temporary data directory.
struct StoreFixture : ::testing::Test {
    testsupport::TempDir dir;

    // Both parts of the path have to be set before the store is first read. With a game other than
    // the default, filePath() no longer names the file this store uses.
    void point(UserDefaults& store, const std::string& game = "Test Game") const {
        store.setDataDirectory(dir.path());
        store.setStoreName(game);
    }
    std::string filePath() const { return dir.path() + "/Test Game/UserDefaults.xml"; }
    // The raw Dictionary pointers read from disk are not released by hand. They stay usable
    // through the test body and go when the pool is drained here.
    void TearDown() override { AutoreleasePool::sharedPool().drain(); }
};

}  // namespace

TEST_F(StoreFixture, ValuesRoundTripThroughTheFileInInsertionOrder) {
    {
        UserDefaults store;
        point(store);
        // XML reserves & and <, so this value survives only if the writer escapes it and the
        // reader undoes that.
        store.setStringForKey("KZP_Scores", "world:1;2 & <3>");
        store.setIntegerForKey("KZP_selectedCharacter", -42);
        // 0.1 has no exact binary form. The exact comparison below passes only if the text holds
        // enough digits to give the same float again.
        store.setFloatForKey("volume", 0.1f);
        store.setBoolForKey("KZP_fullscreen", true);
        store.setBoolForKey("KZP_removeAds", false);
        store.setIntegerForKey("KZP_selectedCharacter", 3);  // keeps its place
        ASSERT_TRUE(store.flush());
    }
    UserDefaults again;
    point(again);
    EXPECT_EQ(again.getStringForKey("KZP_Scores"), "world:1;2 & <3>");
    EXPECT_EQ(again.getIntegerForKey("KZP_selectedCharacter"), 3);
    EXPECT_EQ(again.getFloatForKey("volume"), 0.1f);
    EXPECT_TRUE(again.getBoolForKey("KZP_fullscreen"));
    EXPECT_FALSE(again.getBoolForKey("KZP_removeAds", true));

    Dictionary* file = dictionaryWithContentsOfFile(filePath());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->allKeys(), (std::vector<std::string>{"KZP_Scores", "KZP_selectedCharacter", "volume",
                                                         "KZP_fullscreen", "KZP_removeAds"}));
    // Saving the same values again gives the same bytes.
    const std::string first = testsupport::readFile(filePath());
    ASSERT_TRUE(again.flush());
    EXPECT_EQ(testsupport::readFile(filePath()), first);
}

TEST_F(StoreFixture, AbsentKeysAndValuesOfAnotherKindReadAsDefaults) {
    dir.write("Test Game/UserDefaults.xml",
              "<plist><dict><key>nested</key><dict><key>a</key><string>1</string></dict>"
              "<key>empty</key><string></string></dict></plist>");
    UserDefaults store;
    point(store);
    EXPECT_EQ(store.getStringForKey("missing"), "");
    EXPECT_EQ(store.getStringForKey("missing", "fallback"), "fallback");
    EXPECT_EQ(store.getIntegerForKey("missing"), 0);
    EXPECT_EQ(store.getIntegerForKey("missing", 7), 7);
    EXPECT_EQ(store.getFloatForKey("missing", 2.5f), 2.5f);
    EXPECT_FALSE(store.getBoolForKey("missing"));
    EXPECT_TRUE(store.getBoolForKey("missing", true));
    // A nested dictionary has no text to convert, so the caller's default 9 comes back just as for
    // a missing key.
    EXPECT_EQ(store.getIntegerForKey("nested", 9), 9);
    // Present but empty is a value, not an absence.
    EXPECT_EQ(store.getIntegerForKey("empty", 9), 0);
    EXPECT_FALSE(store.getBoolForKey("empty", true));

    // What the store does not understand survives a save.
    store.setIntegerForKey("added", 1);
    ASSERT_TRUE(store.flush());
    Dictionary* file = dictionaryWithContentsOfFile(filePath());
    ASSERT_NE(file, nullptr);
    ASSERT_NE(file->dictionaryForKey("nested"), nullptr);
    EXPECT_EQ(file->dictionaryForKey("nested")->valueForKey("a"), "1");
}

TEST_F(StoreFixture, UnparsableFileReadsEmptyAndIsMovedAside) {
    // Text that breaks off inside a string, as an unfinished write would leave it. It is refused
    // as a whole, so even the readable half of the value is not salvaged.
    const std::string garbage = "<plist><dict><key>KZP_Scores</key><string>half a sa";
    dir.write("Test Game/UserDefaults.xml", garbage);
    UserDefaults store;
    point(store);
    {
        // The capture starts after point(), so the message has to come from the first read: that
        // is when the file is loaded and found broken.
        ScopedLogCapture log;
        EXPECT_EQ(store.getStringForKey("KZP_Scores", "none"), "none");
        EXPECT_TRUE(log.contains("[UserDefaults]"));
    }
    EXPECT_FALSE(fs::exists(filePath()));
    EXPECT_EQ(testsupport::readFile(filePath() + ".corrupt"), garbage);

    store.setStringForKey("KZP_Scores", "fresh");
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(testsupport::readFile(filePath() + ".corrupt"), garbage);
    UserDefaults again;
    point(again);
    EXPECT_EQ(again.getStringForKey("KZP_Scores"), "fresh");
}

TEST_F(StoreFixture, FlushMakesMissingFoldersAndKeepsTheGameInsideTheDataDirectory) {
    UserDefaults store;
    store.setDataDirectory(dir.path() + "/not/there/yet/");
    store.setStoreName("../My Game");
    // In the name, the leading dot and the slash each become an underscore and the second dot
    // stays, which leaves one folder name that can't climb out of the data directory. The slash
    // ending the data directory isn't doubled.
    EXPECT_EQ(store.getFilePath(), dir.path() + "/not/there/yet/_._My Game/UserDefaults.xml");
    EXPECT_EQ(store.getIntegerForKey("n", 5), 5);
    store.setIntegerForKey("n", 6);
    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(fs::is_regular_file(store.getFilePath()));

    store.setStoreName("");
    EXPECT_EQ(store.getFilePath(), dir.path() + "/not/there/yet/player/UserDefaults.xml");
}

TEST_F(StoreFixture, FlushReportsAFolderItCannotMake) {
    dir.write("blocker", "a file where the folder should go");
    UserDefaults store;
    store.setDataDirectory(dir.path() + "/blocker");
    store.setIntegerForKey("n", 1);
    ScopedLogCapture log;
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(log.contains("[UserDefaults]"));
}

TEST_F(StoreFixture, FloatsAreWrittenWithDotsWhateverTheLocale) {
    // Debian's minimal images may have no comma locale; the check then runs in C.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"})
        if (std::setlocale(LC_ALL, name)) break;
    const float values[] = {0.25f, -1.5f, 0.1f, 1e-7f, 123456.789f, 3.0f};
    UserDefaults store;
    point(store);
    for (size_t i = 0; i < std::size(values); ++i) store.setFloatForKey("f" + std::to_string(i), values[i]);
    ASSERT_TRUE(store.flush());
    // The name was copied into a std::string because later setlocale calls may overwrite the
    // buffer it came from. Restoring it here lets the file be read back under another locale than
    // the one it was written in.
    std::setlocale(LC_ALL, previous.c_str());

    const std::string text = testsupport::readFile(filePath());
    EXPECT_NE(text.find("<string>0.25</string>"), std::string::npos) << text;
    EXPECT_NE(text.find("<string>-1.5</string>"), std::string::npos) << text;
    EXPECT_EQ(text.find(','), std::string::npos) << text;
    UserDefaults again;
    point(again);
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(again.getFloatForKey("f" + std::to_string(i)), values[i]) << i;
}

TEST(UserDataDirectory, FollowsXdgDataHomeElseHome) {
    ScopedEnv home("HOME", "/home/someone");
    struct Case {
        const char* xdg;
        const char* expected;
    } cases[] = {
        {"/data/xdg", "/data/xdg"},
        {"relative/path", "/home/someone/.local/share"},  // relative values are ignored
        {"", "/home/someone/.local/share"},
        {nullptr, "/home/someone/.local/share"},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(userDataDirectory(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
    ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
    UserDefaults store;
    store.setStoreName("Game");
    EXPECT_EQ(store.getFilePath(), "/data/xdg/Game/UserDefaults.xml");
}

// A child process saves in a loop and is killed at random moments; every
// state found on disk afterwards must be one complete save, never a mix and
// never a file that does not parse. The child reports each finished save
// through a pipe, and the kill comes only after the first one, so that on a
// loaded machine every attempt still lands inside a later save.
TEST_F(StoreFixture, KilledWhileSavingLeavesACompleteState) {
    constexpr int keys = 200;
    constexpr int rounds = 60;
    // Each value names its round and key, such as "round 12 key 7 " and forty x, so an entry left
    // over from another save gives itself away.
    auto valueFor = [](int round, int key) { return formatString("round %d key %d ", round, key) + std::string(40, 'x'); };

    std::mt19937 random(12345);
    int lastRound = 0;
    for (int attempt = 0; attempt < rounds; ++attempt) {
        int saved[2];
        ASSERT_EQ(pipe(saved), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(saved[0]);
            UserDefaults store;
            point(store);
            // Counting goes on from the state the last killed child left. If the parent last saw
            // round 9, this child saves 10 first, so a finished save shows as a higher number.
            int round = store.getIntegerForKey("round");
            for (;;) {
                ++round;
                store.setIntegerForKey("round", round);
                for (int k = 0; k < keys; ++k) store.setStringForKey("key" + std::to_string(k), valueFor(round, k));
                // _exit ends the child at once; an ordinary return would carry on with the test
                // runner in a second process.
                if (!store.flush()) _exit(1);
                const char mark = 1;
                if (write(saved[1], &mark, 1) != 1) _exit(1);
            }
        }
        // Without this the parent's own write end would keep the pipe open, and the read below
        // would hang if the child died before its first save. Now it returns 0 instead.
        close(saved[1]);
        char mark = 0;
        const bool savedOnce = read(saved[0], &mark, 1) == 1;
        usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(random));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        // Closed only after the kill, since a child writing to a pipe without a reader would end
        // by itself.
        close(saved[0]);
        int status = 0;
        // kill() also succeeds on a child that has exited but is not yet reaped, so the wait
        // status decides whether the signal ended it.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(savedOnce && WIFSIGNALED(status)) << "the saving child stopped by itself";

        ScopedLogCapture log;
        UserDefaults store;
        point(store);
        const int round = store.getIntegerForKey("round");
        // This check follows the first read because loading is what moves an unparsable file
        // aside.
        ASSERT_FALSE(fs::exists(filePath() + ".corrupt")) << "attempt " << attempt;
        ASSERT_GT(round, lastRound) << "attempt " << attempt << " lost a finished save";
        for (int k = 0; k < keys; ++k)
            ASSERT_EQ(store.getStringForKey("key" + std::to_string(k)), valueFor(round, k))
                << "attempt " << attempt << " key " << k;
        lastRound = round;
        AutoreleasePool::sharedPool().drain();
    }
}
