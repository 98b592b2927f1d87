/*
 * Checks that RefSnapshot keeps the members of a list alive and readable while the list, the
 * objects or other snapshots change around it. Each Item writes its name to a log when it is
 * destroyed, so the tests can see when the last reference goes. An Item starts with one reference,
 * which the test gives up with release(); the snapshot holds its own until it goes out of scope.
 */
#include "platform/base/RefSnapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::RefSnapshot;
using Log = std::vector<std::string>;

// An object that logs its destruction and may act when visited.
struct Item : engine::Ref {
    Item(std::string name, Log& log) : name(std::move(name)), log(log) {}
    // log is a reference, so each test declares its Log before the items and gives up every item
    // before it returns.
    ~Item() override { log.push_back("~" + name); }
    std::string name;
    Log& log;
    std::function<void()> onVisit;
};

TEST(RefSnapshotTest, MembersLiveUntilTheSnapshotGoesWhateverTheListDoes) {
    Log log;
    std::vector<Item*> list{new Item("a", log), new Item("b", log)};
    {
        RefSnapshot<Item> snapshot(list);
        // Gives up the list's references, which leaves the snapshot's as the last ones.
        for (Item* item : list) item->release();
        list.clear();
        ASSERT_EQ(snapshot.size(), 2u);
        EXPECT_EQ(snapshot[0]->name, "a");
        EXPECT_EQ(snapshot[1]->name, "b");
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(log, (Log{"~a", "~b"}));
}

TEST(RefSnapshotTest, NestedWalksThatGrowTheSharedStorageLeaveTheOuterWalkIntact) {
    // Each item, visited, walks a large list of its own: the shared storage
    // moves under the outer walk, which must still read its own members.
    Log log;
    std::vector<Item*> inner;
    for (int i = 0; i < 500; ++i) inner.push_back(new Item("inner", log));
    std::vector<Item*> outer;
    for (const char* name : {"x", "y", "z"}) outer.push_back(new Item(name, log));
    std::vector<std::string> visited;
    std::size_t innerSeen = 0;
    for (Item* item : outer)
        item->onVisit = [&] {
            RefSnapshot<Item> nested(inner, [](Item* each) { return each; });
            // Three outer items each walk 500 inner ones, which makes the 1500 checked below.
            for (Item* each : nested) innerSeen += each->name == "inner";
        };
    {
        RefSnapshot<Item> snapshot(outer);
        for (Item* item : snapshot) {
            item->onVisit();
            visited.push_back(item->name);
        }
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(innerSeen, 1500u);
    for (Item* item : outer) item->release();
    for (Item* item : inner) item->release();
}

TEST(RefSnapshotTest, AReleaseThatDestroysAnObjectWalkingASnapshotOfItsOwnIsSafe) {
    Log log;
    auto* kept = new Item("kept", log);
    struct Walker : Item {
        using Item::Item;
        // The body runs before the base destructor, so "saw kept" is logged ahead of "~walker".
        // children holds plain pointers without references; kept lives on because the test still
        // has its own, which is why "~kept" is not in the expected log.
        ~Walker() override {
            RefSnapshot<Item> mine(children);
            for (Item* child : mine) log.push_back("saw " + child->name);
        }
        std::vector<Item*> children;
    };
    auto* walker = new Walker("walker", log);
    walker->children.push_back(kept);
    {
        std::vector<Item*> list{walker};
        RefSnapshot<Item> snapshot(list);
        walker->release();  // the snapshot holds the last reference
    }
    EXPECT_EQ(log, (Log{"saw kept", "~walker"}));
    kept->release();
}

}  // namespace
