/*
 * Checks that a callback list keeps its order while its own entries change it, dispatch it again
 * or destroy it in the middle of a dispatch. Three logging entries are called in turn and the
 * middle one makes the change; the logs of that dispatch and of the next show who was still
 * called. A removed entry is not called again, and an added one waits for a dispatch that begins
 * after it. Handles are unique, and 0 stands for no entry.
 */
#include "platform/base/CallbackList.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::CallbackList;
using Log = std::vector<std::string>;
using List = CallbackList<std::function<void()>>;

// Entries a, b and c that log their names; b first does what the case asks,
// on its first call only, and logs after it, so that it still reads its own
// state after whatever it did to the list.
class CallbackListTest : public ::testing::Test {
public:  // the cases' lambdas reach in
    List::Handle add(const std::string& name, std::function<void()> first = nullptr) {
        return list->add([this, name, first] {
            if (first && !acted) {
                // Set before the call, because first may dispatch the list again and come back
                // through this entry; set after it, the recursion would not end.
                acted = true;
                first();
            }
            log.push_back(name);
        });
    }
    void dispatch() {
        // One case destroys the list, and a second dispatch follows it.
        if (list) list->dispatch([](const std::function<void()>& call) { call(); });
    }

    std::unique_ptr<List> list = std::make_unique<List>();
    Log log;
    bool acted = false;
    List::Handle a = 0, b = 0, c = 0;
};

TEST_F(CallbackListTest, EntriesChangingTheListWhileCalled) {
    struct Case {
        const char* what;
        std::function<void(CallbackListTest&)> change;  // done by b
        Log first, next;  // the dispatch b acts in, and the one after it
    };
    // The case that adds d and dispatches again logs a, then a b c d from the inner dispatch,
    // which began after d was added, then b. Back in the outer one, c is skipped as removed and d
    // as added after that dispatch began.
    const Case cases[] = {
        {"removes an earlier entry", [](auto& t) { t.list->remove(t.a); }, {"a", "b", "c"}, {"b", "c"}},
        {"removes itself", [](auto& t) { t.list->remove(t.b); }, {"a", "b", "c"}, {"a", "c"}},
        {"removes a later entry", [](auto& t) { t.list->remove(t.c); }, {"a", "b"}, {"a", "b"}},
        {"removes every entry", [](auto& t) { t.list->clear(); }, {"a", "b"}, {}},
        {"removes entries by match",
         [](auto& t) { EXPECT_EQ(t.list->removeIf([](const auto&) { return true; }), 3u); },
         {"a", "b"},
         {}},
        {"adds an entry", [](auto& t) { t.add("d"); }, {"a", "b", "c"}, {"a", "b", "c", "d"}},
        {"removes a later entry and adds it again",
         [](auto& t) {
             t.list->remove(t.c);
             t.add("c");
         },
         {"a", "b"},
         {"a", "b", "c"}},
        {"dispatches again", [](auto& t) { t.dispatch(); }, {"a", "a", "b", "c", "b", "c"}, {"a", "b", "c"}},
        {"adds an entry that removes a later one, then dispatches again",
         [](auto& t) {
             t.list->add([&t] {
                 t.list->remove(t.c);
                 t.log.push_back("d");
             });
             t.dispatch();
         },
         {"a", "a", "b", "c", "d", "b"},
         {"a", "b", "d"}},
        {"destroys the list", [](auto& t) { t.list.reset(); }, {"a", "b"}, {}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        list = std::make_unique<List>();
        acted = false;
        a = add("a");
        b = add("b", [this, &item] { item.change(*this); });
        c = add("c");
        log.clear();
        dispatch();
        EXPECT_EQ(log, item.first);
        log.clear();
        dispatch();
        EXPECT_EQ(log, item.next);
    }
}

TEST_F(CallbackListTest, HandlesNameOneEntryOnce) {
    a = add("a");
    b = add("b");
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(list->findIf([](const auto&) { return true; }), a);
    EXPECT_EQ(list->findIf([](const auto&) { return false; }), 0u);
    EXPECT_TRUE(list->remove(a));
    EXPECT_FALSE(list->remove(a)) << "already gone";
    EXPECT_FALSE(list->remove(0));
    c = add("c");
    EXPECT_NE(c, a) << "never reused";
    EXPECT_EQ(list->size(), 2u);
    dispatch();
    EXPECT_EQ(log, (Log{"b", "c"}));
    list->clear();
    EXPECT_TRUE(list->empty());
    EXPECT_FALSE(list->remove(b));
}

TEST_F(CallbackListTest, AnEntryWhoseDestructionComesBackIntoTheListMayBeRemoved) {
    // An entry that holds the last reference to an object which, when it
    // dies, takes other entries out of the same list.
    struct Leaver {
        std::function<void()> onDeath;
        ~Leaver() { onDeath(); }
    };
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        list = std::make_unique<List>();
        log.clear();
        auto leaver = std::make_shared<Leaver>();
        // The entry's lambda owns a reference, and the reset below drops the test's own, so taking
        // this entry out runs the destructor and calls remove for b while the list is still busy
        // removing.
        a = list->add([leaver] {});
        b = add("b");
        c = add("c");
        leaver->onDeath = [this] { list->remove(b); };
        leaver.reset();
        if (way == 0) list->remove(a);
        if (way == 1) list->removeIf([](const auto&) { return true; });
        if (way == 2) list->clear();
        dispatch();
        // Removing a takes b along through the destructor, which leaves c. The other two ways
        // empty the list.
        EXPECT_EQ(log, way == 0 ? Log{"c"} : Log{});
    }
}

}  // namespace
