/*
 * Checks the map of lock states, its text form of name:flag entries joined by semicolons, and the
 * listeners that hear of a new text. A parse replaces the whole map and then runs the listeners in
 * the order they were added. Each listener is filed under its owner's address, and one removal
 * takes out all entries of that owner. Map and listener list are globals, so the fixture empties
 * both around every test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/base/Log.h"
#include "progress/LockStates.h"

namespace {

class LockStatesTest : public ::testing::Test {
protected:
    void SetUp() override { clearAll(); }
    void TearDown() override { clearAll(); }
    static void clearAll() {
        lockStateMap.clear();
        lockStateListeners.clear();
    }
};

TEST_F(LockStatesTest, AMissingNameIsLockedAndSavedSo) {
    // Asking is enough to store the name as locked, and the result is a reference that can be
    // assigned to. The text comes out in name order, although Level 2 was asked for first.
    EXPECT_TRUE(getLockState("Level 2"));
    getLockState("Level 1") = false;
    EXPECT_EQ(serializeLockStates(), "Level 1:0;Level 2:1");
}

TEST_F(LockStatesTest, ReadingTheText) {
    struct Case { const char* text; const char* name; bool locked; };
    // Of these values just 1 reads as locked, an empty name is kept, and the first of two equal
    // names stands.
    const Case cases[] = {
        {"a:1", "a", true}, {"a:0", "a", false}, {"a:2", "a", false}, {"a:", "a", false},
        {"a", "a", false}, {":1", "", true}, {"a:1;a:0", "a", true}, {"a:x", "a", false},
    };
    for (const auto& c : cases) {
        parseLockStates(c.text);
        // The count comes first because operator[] would insert a missing name as false, and the
        // unlocked cases would then pass unread.
        ASSERT_EQ(lockStateMap.count(c.name), 1u) << c.text;
        EXPECT_EQ(lockStateMap[c.name], c.locked) << c.text;
    }
    lockStateMap["stale"] = false;
    parseLockStates("b:1;;c:0;");
    EXPECT_EQ(serializeLockStates(), "b:1;c:0");
}

TEST_F(LockStatesTest, EveryParseRunsTheListenersInOrder) {
    std::vector<int> calls;
    int a = 0, b = 0;
    addLockStateListener(&a, [&] { calls.push_back(1); });
    addLockStateListener(&b, [&] { calls.push_back(2); });
    addLockStateListener(&a, [&] { calls.push_back(3); });
    parseLockStates("");
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(lockStateMap.empty());

    // Takes out both entries of a, the first and the third.
    removeLockStateListeners(&a);
    calls.clear();
    runLockStateListeners();
    EXPECT_EQ(calls, (std::vector<int>{2}));
}

TEST_F(LockStatesTest, ListenersMayRemoveAndAddEntriesWhileRun) {
    // The first listener destroys the second (as a lock button would when a
    // refresh takes a screen down) and registers a new one.
    std::vector<std::string> calls;
    int first = 0, added = 0;
    auto second = std::make_unique<int>(0);
    const void* secondKey = second.get();
    addLockStateListener(&first, [&] {
        calls.push_back("first");
        removeLockStateListeners(secondKey);
        second.reset();
        addLockStateListener(&added, [&] { calls.push_back("added"); });
    });
    // This callback reads *second, which the first listener has freed by then, so a run must not
    // call an entry removed during it.
    addLockStateListener(secondKey, [&] { calls.push_back("second " + std::to_string(*second)); });
    parseLockStates("a:1");
    // The entry added during the run waits for the next one.
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    removeLockStateListeners(&first);
    runLockStateListeners();
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
}

TEST_F(LockStatesTest, AListenerWithoutCallbackIsRefused) {
    engine::ScopedLogCapture log;
    int a = 0;
    addLockStateListener(&a, nullptr);
    EXPECT_TRUE(lockStateListeners.empty());
    EXPECT_TRUE(log.contains("listener without a callback"));
    // Calling an empty std::function throws, so a stored one would show here.
    runLockStateListeners();
}

}  // namespace
