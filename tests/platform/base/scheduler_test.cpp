/*
 * Drives a Scheduler by hand, frame by frame, and compares the calls it makes with an expected
 * log. Targets are Probes, which log each call and then run an optional hook, so a test can change
 * the schedule from inside a callback. Three kinds of entry are covered: per-frame updates with a
 * priority, timers on a member function, and timers on a callable with a key. In a frame, updates
 * run before timers. Additions made during a frame take effect from the next one, while removals
 * take effect at once.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/Scheduler.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// A target that records each call as "<name>.<what>".
struct Probe : Ref {
    Probe(std::string n, Log& l) : name(std::move(n)), log(l) {}
    ~Probe() override {
        if (onDestroy) onDestroy();
    }
    void update(float) override {
        log.push_back(name + ".update");
        if (onUpdate) onUpdate();
    }
    void tick(float dt) {
        log.push_back(name + ".tick");
        lastDt = dt;
        if (onTick) onTick();
    }
    void tock(float) { log.push_back(name + ".tock"); }

    std::string name;
    Log& log;
    float lastDt = 0;
    std::function<void()> onUpdate, onTick, onDestroy;
};

// A timer is identified by its target and its selector, so the same constants serve to schedule
// and to unschedule.
const SelSchedule tick = scheduleSelectorOf(&Probe::tick);
const SelSchedule tock = scheduleSelectorOf(&Probe::tock);

class SchedulerTest : public ::testing::Test {
protected:
    Probe* probe(const std::string& name) {
        // The fixture keeps the first reference to each probe and releases it in TearDown(), so a
        // test must not release these probes itself.
        probes.push_back(new Probe(name, log));
        return probes.back();
    }
    void TearDown() override {
        for (Probe* p : probes) p->release();
    }
    // Runs `frames` frames of dt each and returns what was logged.
    Log run(int frames, float dt) {
        // Clearing first makes each result cover just its own frames, so tests can compare one
        // frame after another.
        log.clear();
        for (int i = 0; i < frames; ++i) scheduler.update(dt);
        return log;
    }

    Scheduler scheduler;
    Log log;
    std::vector<Probe*> probes;
};

TEST_F(SchedulerTest, UpdatesRunByPriorityThenInOrderScheduled) {
    scheduler.scheduleUpdateForTarget(probe("b"), 0, false);
    scheduler.scheduleUpdateForTarget(probe("late"), 5, false);
    scheduler.scheduleUpdateForTarget(probe("c"), 0, false);
    scheduler.scheduleUpdateForTarget(probe("first"), -3, false);
    scheduler.scheduleUpdateForTarget(probes[0], -10, false);  // already scheduled: kept at 0
    scheduler.scheduleSelector(tick, probes[0], 0, false);
    // b.tick comes last although its target's update has priority 0 and late's has 5, because
    // timers wait until all updates are done. b and c share a priority and keep the order in which
    // they were scheduled.
    EXPECT_EQ(run(1, 0.016f), (Log{"first.update", "b.update", "c.update", "late.update", "b.tick"}));
}

TEST_F(SchedulerTest, TimersFollowIntervalRepeatAndDelay) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        std::vector<int> expectedFrames;  // frames (from 1) in which it fires, dt 0.25
    };
    // With frames of 0.25, an interval of 1 is reached in frame 4 and again in frame 8. A delay
    // takes the place of the first interval: with delay 0.5 and interval 1 the calls come at 0.5
    // and 1.5, in frames 2 and 6. Repeat counts the calls after the first, so 0 means one call.
    // 0.25 is exact in binary, so no rounding shifts a frame.
    const Case cases[] = {
        {0, Scheduler::repeatForever, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
        {1.0f, Scheduler::repeatForever, 0, {4, 8}},
        {0.5f, 1, 0, {2, 4}},           // repeat 1: two calls
        {0, 0, 0.75f, {3}},             // once after a delay
        {1.0f, Scheduler::repeatForever, 0.5f, {2, 6}},
    };
    for (const Case& c : cases) {
        Scheduler local;
        Probe* p = probe("p");
        std::vector<int> fired;
        int frame = 0;
        p->onTick = [&] { fired.push_back(frame); };
        local.scheduleSelector(tick, p, c.interval, c.repeat, c.delay, false);
        // frame is the variable the hook captured by reference, so each call records the frame it
        // happens in.
        for (frame = 1; frame <= 8; ++frame) local.update(0.25f);
        EXPECT_EQ(fired, c.expectedFrames) << "interval " << c.interval << " repeat " << c.repeat
                                           << " delay " << c.delay;
        // A timer that has made its last call drops its entry by itself; only endless ones are
        // left after 8 frames.
        EXPECT_EQ(local.hasEntries(p), c.repeat == Scheduler::repeatForever);
    }
}

TEST_F(SchedulerTest, TimerGetsElapsedTimeAndSkipsMissedCallsAfterALongFrame) {
    Probe* p = probe("p");
    scheduler.scheduleSelector(tick, p, 1.0f, false);
    EXPECT_EQ(run(3, 0.4f).size(), 1u);  // one call, at 1.2
    EXPECT_FLOAT_EQ(p->lastDt, 1.2f);
    EXPECT_EQ(run(1, 10.0f).size(), 1u);  // one call, no burst
    // A call would come here if the intervals missed during the 10-second frame were still owed.
    EXPECT_EQ(run(1, 0.5f).size(), 0u);
}

TEST_F(SchedulerTest, PauseAndResumeHoldPerTargetForEveryEntry) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    scheduler.scheduleUpdateForTarget(a, 0, false);
    scheduler.scheduleSelector(tick, a, 0, false);
    scheduler.scheduleUpdateForTarget(b, 0, true);  // first entry: starts paused
    scheduler.scheduleSelector(tick, b, 0, false);  // follows the target
    EXPECT_EQ(run(1, 0.1f), (Log{"a.update", "a.tick"}));
    // Swapping the two states shows that one call on the target covers its update and its timer
    // together.
    scheduler.pauseTarget(a);
    scheduler.resumeTarget(b);
    EXPECT_TRUE(scheduler.isTargetPaused(a));
    EXPECT_EQ(run(1, 0.1f), (Log{"b.update", "b.tick"}));
}

TEST_F(SchedulerTest, UnscheduleOneOrAllOfATarget) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    scheduler.scheduleSelector(tick, a, 0, false);
    scheduler.scheduleSelector(tock, a, 0, false);
    scheduler.schedule([&](float) { log.push_back("a.keyed"); }, a, "k", 0, Scheduler::repeatForever, 0, false);
    scheduler.scheduleUpdateForTarget(b, 0, false);
    scheduler.scheduleSelector(tick, b, 0, false);
    scheduler.unscheduleSelector(tick, a);
    // Removing tick from a leaves b's tick alone, although both use the same selector.
    EXPECT_EQ(run(1, 0.1f), (Log{"b.update", "a.tock", "a.keyed", "b.tick"}));
    scheduler.unschedule("k", a);
    EXPECT_FALSE(scheduler.isScheduled("k", a));
    scheduler.unscheduleAllForTarget(b);
    EXPECT_FALSE(scheduler.hasEntries(b));
    EXPECT_EQ(run(1, 0.1f), (Log{"a.tock"}));
    scheduler.unscheduleAll();
    EXPECT_EQ(run(1, 0.1f), Log{});
}

TEST_F(SchedulerTest, KeyedCallbackScheduledAgainIsReplacedNotDoubled) {
    Probe* a = probe("a");
    scheduler.schedule([&](float) { log.push_back("old"); }, a, "k", 0, Scheduler::repeatForever, 0, false);
    scheduler.schedule([&](float) { log.push_back("new"); }, a, "k", 0, Scheduler::repeatForever, 0, false);
    EXPECT_EQ(run(1, 0.1f), (Log{"new"}));
}

TEST_F(SchedulerTest, CallbacksMayChangeTheScheduleWhileItRuns) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    Probe* c = probe("c");
    scheduler.scheduleUpdateForTarget(a, 0, false);
    scheduler.scheduleUpdateForTarget(b, 0, false);
    scheduler.scheduleSelector(tick, a, 0, false);
    a->onUpdate = [&] {
        scheduler.unscheduleUpdateForTarget(b);          // later in this frame: not called
        scheduler.scheduleUpdateForTarget(c, -1, false);  // first called next frame
        scheduler.unscheduleAllForTarget(a);             // itself, timers included
    };
    // b's update and a's own timer were both still to come in this frame and are dropped. c has a
    // priority ahead of a, but the frame under way does not go back for it.
    EXPECT_EQ(run(1, 0.1f), (Log{"a.update"}));
    EXPECT_EQ(run(1, 0.1f), (Log{"c.update"}));
}

TEST_F(SchedulerTest, TargetMayReleaseItselfFromItsCallback) {
    Log local;
    bool destroyed = false;
    // Made directly and not through probe(), since it releases itself and TearDown() would release
    // it a second time. Its log is a local declared before it.
    auto* owned = new Probe("owned", local);
    // An entry does not keep its target alive between calls, so the target has to remove its
    // entries when it goes. This hook does so from the destructor, while the scheduler is still in
    // the middle of its frame.
    owned->onDestroy = [&] {
        destroyed = true;
        scheduler.unscheduleAllForTarget(owned);
    };
    owned->onTick = [&] { owned->release(); };
    scheduler.scheduleSelector(tick, owned, 0, false);
    scheduler.scheduleSelector(tock, owned, 0, false);
    scheduler.update(0.1f);
    EXPECT_TRUE(destroyed);  // after its callback returned; tock was not called
    EXPECT_EQ(local, (Log{"owned.tick"}));
    // The object is gone by now; the pointer serves only as the key to look up.
    EXPECT_FALSE(scheduler.hasEntries(owned));
}

TEST_F(SchedulerTest, AKeyedCallbackMayScheduleOrDropItsOwnKeyWhileItRuns) {
    struct Case {
        const char* what;
        std::function<void(Scheduler&, Log&, Probe*)> change;  // done by the first call
        Log next;                                            // the frame after it
    };
    const Case cases[] = {
        {"schedules its key anew",
         [](Scheduler& s, Log& log, Probe* p) {
             s.schedule([&log](float) { log.push_back("new"); }, p, "k", 0, Scheduler::repeatForever, 0,
                                  false);
         },
         {"new"}},
        {"unschedules its key", [](Scheduler& s, Log&, Probe* p) { s.unschedule("k", p); }, {}},
        {"unschedules its target", [](Scheduler& s, Log&, Probe* p) { s.unscheduleAllForTarget(p); }, {}},
        {"schedules its key anew, then unschedules it",
         [](Scheduler& s, Log& log, Probe* p) {
             s.schedule([&log](float) { log.push_back("new"); }, p, "k", 0, Scheduler::repeatForever, 0,
                                  false);
             s.unschedule("k", p);
         },
         {}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        Probe* a = probe("a");
        bool first = true;
        // Long enough to live on the heap: reading it after the change
        // reads freed memory if the running callable went with its entry.
        const std::string text = "the callable that is running now";
        // text is captured by value, so it lives inside the callable, while first is captured by
        // reference and stays outside. Logging text after the change shows that the running
        // callable outlives the removal or replacement of its entry.
        scheduler.schedule(
            [&, a, text](float) {
                if (first) {
                    first = false;
                    item.change(scheduler, log, a);
                }
                log.push_back(text);
            },
            a, "k", 0, Scheduler::repeatForever, 0, false);
        EXPECT_EQ(run(1, 0.1f), (Log{text}));
        EXPECT_EQ(run(1, 0.1f), item.next);
        // The callable refers to first and item, which end with this turn of the loop, so no entry
        // may remain on the shared scheduler.
        scheduler.unscheduleAllForTarget(a);
    }
}

TEST_F(SchedulerTest, UpdatesScheduledDuringAFrameJoinByPriorityFromTheNext) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    Probe* c = probe("c");
    Probe* d = probe("d");
    scheduler.scheduleUpdateForTarget(a, 0, false);
    bool changed = false;
    a->onUpdate = [&] {
        // The hook runs in every frame in which a is updated; the guard limits the changes to the
        // first, so the second frame shows their effect alone.
        if (changed) return;
        changed = true;
        scheduler.scheduleUpdateForTarget(b, 0, false);   // after a, same priority
        scheduler.scheduleUpdateForTarget(c, -1, false);  // before a
        scheduler.scheduleUpdateForTarget(d, 1, false);
        scheduler.unscheduleUpdateForTarget(d);  // gone before it ever ran
        scheduler.scheduleUpdateForTarget(c, 5, false);  // already there: stays at -1
    };
    EXPECT_EQ(run(1, 0.1f), (Log{"a.update"}));
    // c leads with -1, then a and b at 0 in the order scheduled. Had the later request for c at 5
    // counted, c would come last.
    EXPECT_EQ(run(1, 0.1f), (Log{"c.update", "a.update", "b.update"}));
    EXPECT_FALSE(scheduler.hasEntries(d));
}

}  // namespace
