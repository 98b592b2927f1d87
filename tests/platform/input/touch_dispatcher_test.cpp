/*
 * Checks how touches are handed out, from the dispatcher down to the touch object and the mouse
 * adapter that feeds it. Targeted delegates are asked first, in priority order, and may claim a
 * touch; a claim decides who hears its later phases, and a swallowing claim hides it from everyone
 * after. Standard delegates get what is left as a batch. Recorders append to a log that outlives
 * them, so the order of calls can be compared as a whole. Other tests cover delegates that are
 * added, removed or destroyed around a dispatch.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input/MouseTouches.h"
#include "platform/input/TouchDispatcher.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// Records what it hears into a shared log; `onBegan` lets a test act from
// inside the dispatch.
struct Recorder : TouchDelegate {
    // The claim flag is the answer to ccTouchBegan, so a recorder built with false hears the start
    // of a touch and nothing more of it as a targeted delegate.
    Recorder(std::string n, Log& l, bool claim = true) : name(std::move(n)), log(l), claims(claim) {}
    bool ccTouchBegan(Touch*) override {
        log.push_back(name + ".began");
        if (onBegan) onBegan();
        return claims;
    }
    void ccTouchMoved(Touch*) override { log.push_back(name + ".moved"); }
    void ccTouchEnded(Touch*) override { log.push_back(name + ".ended"); }
    void ccTouchCancelled(Touch*) override { log.push_back(name + ".cancelled"); }
    void ccTouchesBegan(const std::vector<Touch*>& t) override { log.push_back(name + ".touchesBegan" + std::to_string(t.size())); }
    void ccTouchesEnded(const std::vector<Touch*>& t) override { log.push_back(name + ".touchesEnded" + std::to_string(t.size())); }

    std::string name;
    Log& log;
    bool claims;
    std::function<void()> onBegan;
};

// A delegate that is also an engine object.
struct RefRecorder : Ref, Recorder {
    // The flag belongs to the test, since it has to be readable after the object is gone.
    RefRecorder(std::string n, Log& l, bool& destroyedFlag) : Recorder(std::move(n), l), destroyed(destroyedFlag) {}
    ~RefRecorder() override { destroyed = true; }
    bool& destroyed;
};

class TouchDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        touch = Touch::create(0);
        touch->retain();
        // The first point has y pointing down and the second has y pointing up, in a view 320
        // high: 20 + 300.
        touch->begin({10, 20}, {10, 300});
    }
    void TearDown() override {
        dispatcher.removeAllDelegates();
        touch->release();
        AutoreleasePool::sharedPool().drain();
    }
    void send(TouchPhase phase) { dispatcher.touches({touch}, phase); }

    // A dispatcher of its own, so registrations here never mix with those on the shared one.
    TouchDispatcher dispatcher;
    Touch* touch = nullptr;
    Log log;
};

}  // namespace

TEST_F(TouchDispatcherTest, TargetedDelegatesGoByPriorityThenRegistration) {
    Recorder late("late", log, false), first("first", log, false), tieA("tieA", log, false), tieB("tieB", log, false);
    dispatcher.addTargetedDelegate(&late, 5, false);
    dispatcher.addTargetedDelegate(&tieA, 0, false);
    dispatcher.addTargetedDelegate(&first, -128, false);
    dispatcher.addTargetedDelegate(&tieB, 0, false);
    // The repeated call changes neither place nor priority: with -500 "tieA" would come before
    // "first", but it stays third from the end.
    dispatcher.addTargetedDelegate(&tieA, -500, true);  // already registered: ignored
    send(TouchPhase::began);
    EXPECT_EQ(log, (Log{"first.began", "tieA.began", "tieB.began", "late.began"}));
}

TEST_F(TouchDispatcherTest, SwallowingClaimHidesTheTouchFromEveryoneAfter) {
    Recorder refuses("refuses", log, false), swallower("swallower", log), after("after", log), standard("std", log);
    // Registered as swallowing, but it refuses the touch, and swallowing takes effect only
    // together with a claim. The touch therefore goes on to the next delegate.
    dispatcher.addTargetedDelegate(&refuses, -1, true);
    dispatcher.addTargetedDelegate(&swallower, 0, true);
    dispatcher.addTargetedDelegate(&after, 1, false);
    dispatcher.addStandardDelegate(&standard, 0);
    send(TouchPhase::began);
    send(TouchPhase::moved);
    send(TouchPhase::ended);
    EXPECT_EQ(log, (Log{"refuses.began", "swallower.began", "swallower.moved", "swallower.ended"}));
}

TEST_F(TouchDispatcherTest, OnlyClaimersHearLaterPhasesAndUnswallowedTouchesReachStandardDelegates) {
    Recorder claimer("claimer", log), refuses("refuses", log, false), standard("std", log);
    dispatcher.addTargetedDelegate(&claimer, 0, false);
    dispatcher.addTargetedDelegate(&refuses, 1, true);
    dispatcher.addStandardDelegate(&standard, 0);
    send(TouchPhase::began);
    send(TouchPhase::ended);
    // Only the standard delegate hears this one, which is why the log ends with two
    // "std.touchesEnded1" entries.
    send(TouchPhase::ended);  // the claim ended with the first
    EXPECT_EQ(log, (Log{"claimer.began", "refuses.began", "std.touchesBegan1", "claimer.ended",
                        "std.touchesEnded1", "std.touchesEnded1"}));
}

TEST_F(TouchDispatcherTest, DelegatesChangedDuringDispatchTakeEffectSafely) {
    Recorder remover("remover", log, false), victim("victim", log), added("added", log);
    // The victim is next in line and must be skipped in this same dispatch, while the added
    // delegate must wait for the next one despite its earlier priority of -10.
    remover.onBegan = [&] {
        dispatcher.removeDelegate(&victim);
        dispatcher.removeDelegate(&remover);
        dispatcher.addTargetedDelegate(&added, -10, false);
    };
    dispatcher.addTargetedDelegate(&remover, 0, false);
    dispatcher.addTargetedDelegate(&victim, 1, false);
    send(TouchPhase::began);
    EXPECT_EQ(log, (Log{"remover.began"}));
    log.clear();
    send(TouchPhase::began);
    EXPECT_EQ(log, (Log{"added.began"}));
}

TEST_F(TouchDispatcherTest, EngineObjectDelegatesAreRetainedAndOutliveTheirOwnRemoval) {
    bool destroyed = false;
    auto* delegate = new RefRecorder("obj", log, destroyed);
    dispatcher.addTargetedDelegate(delegate, 0, true);
    // The count goes from one at creation to two on registration and back to one here.
    delegate->release();  // the dispatcher's reference is the last one
    EXPECT_FALSE(destroyed);

    // Removing itself from inside its own callback drops the last reference;
    // the object must live until the callback has returned.
    delegate->onBegan = [&] {
        // The next line still reads members of the object, so freeing it at once would make that a
        // use after free. The reference may only go away once the dispatch is done with it, which
        // the flag confirms after send returns.
        dispatcher.removeDelegate(delegate);
        delegate->log.push_back(delegate->name + ".stillAlive");
    };
    send(TouchPhase::began);
    EXPECT_EQ(log, (Log{"obj.began", "obj.stillAlive"}));
    EXPECT_TRUE(destroyed);
}

TEST(TouchDispatcher, PlainDelegateUnregistersWhenDestroyed) {
    TouchDispatcher* shared = TouchDispatcher::sharedDispatcher();
    Log log;
    {
        Recorder temporary("temp", log);
        shared->addStandardDelegate(&temporary, 0);
        // Confirms the registration, so that the empty log below really comes from the delegate's
        // destruction.
        EXPECT_TRUE(shared->hasDelegate(&temporary));
    }
    Touch* touch = Touch::create(1);
    shared->touches({touch}, TouchPhase::began);
    EXPECT_TRUE(log.empty());
    AutoreleasePool::sharedPool().drain();
}

TEST(Touch, KeepsStartPreviousAndCurrentLocations) {
    Touch* touch = Touch::create(3);
    touch->begin({1, 2}, {1, 638});
    touch->moveTo({4, 6}, {4, 634});
    touch->moveTo({5, 9}, {5, 631});
    EXPECT_EQ(touch->getStartLocationInView(), Point(1, 2));
    EXPECT_EQ(touch->getPreviousLocationInView(), Point(4, 6));
    EXPECT_EQ(touch->getLocationInView(), Point(5, 9));
    EXPECT_EQ(touch->getStartLocation(), Point(1, 638));
    // The delta uses the y-up points of the last two positions: 5 - 4 = 1 and 631 - 634 = -3.
    EXPECT_EQ(touch->getDelta(), Point(1, -3));
    AutoreleasePool::sharedPool().drain();
}

TEST(MouseTouches, PressMoveReleaseIsOneTouchAndMovesWithoutPressAreIgnored) {
    TouchDispatcher dispatcher;
    Log log;
    Recorder recorder("r", log);
    dispatcher.addTargetedDelegate(&recorder, 0, true);
    {
        // The block ends the adapter's life before the dispatcher it points to, and lets the log
        // show that destruction sends nothing.
        MouseTouches mouse(&dispatcher);
        mouse.moved({1, 1}, {1, 99});  // hovering: no touch
        mouse.buttonDown({5, 5}, {5, 95});
        mouse.moved({6, 5}, {6, 95});
        mouse.buttonUp({7, 5}, {7, 95});
        // No button is held any more, so this second release must add nothing to the log.
        mouse.buttonUp({7, 5}, {7, 95});
        mouse.buttonDown({5, 5}, {5, 95});
        mouse.buttonDown({5, 5}, {5, 95});  // a lost release cancels the old touch
        EXPECT_TRUE(mouse.isDown());
    }  // destroyed while down: no event, no leak
    EXPECT_EQ(log, (Log{"r.began", "r.moved", "r.ended", "r.began", "r.cancelled", "r.began"}));
    dispatcher.removeAllDelegates();
    AutoreleasePool::sharedPool().drain();
}
