#pragma once
// Time-driven callbacks for engine objects, driven once per frame by the
// director (or by a test) through `update(dt)`.
//
// Two kinds of entries, both keyed by their target:
// - the per-frame update: at most one per target, calling `target->update`;
//   lower priorities run first, equal priorities in the order scheduled;
// - timers: a selector or a keyed callable, called every `interval` seconds
//   (0: every frame) after an initial `delay`, `repeat` times more after the
//   first call (`repeatForever` for no end).
// Per-frame updates all run before the timers of a frame.
//
// Targets are not retained while scheduled: a target unschedules itself
// before it dies (nodes do so on cleanup and destruction). A target is
// retained while its callback runs, so a callback may release it.
// Entries may be scheduled and unscheduled from inside callbacks: an entry
// removed during a frame is not called again, one added is first called on
// the next frame.
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/Ref.h"

namespace engine {

using SelSchedule = void (Ref::*)(float);

// Turns a member function of any engine class into a scheduler selector.
template <class T>
SelSchedule scheduleSelectorOf(void (T::*method)(float)) {
    return static_cast<SelSchedule>(method);
}

using ScheduleCallback = std::function<void(float)>;

class Scheduler {
public:
    static constexpr unsigned repeatForever = UINT_MAX;
    // Priority of engine-internal per-frame work (the action manager) that
    // should run before game code.
    static constexpr int systemPriority = INT_MIN;

    static Scheduler* sharedScheduler();

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Advances every entry by dt seconds.
    void update(float dt);

    // The per-frame update of a target. Scheduling a target that already has
    // one keeps the existing one.
    void scheduleUpdateForTarget(Ref* target, int priority, bool paused);
    void unscheduleUpdateForTarget(Ref* target);

    // Scheduling a selector or key that the target already has changes its
    // interval, repeat and delay.
    void scheduleSelector(SelSchedule selector, Ref* target, float interval, unsigned repeat,
                          float delay, bool paused);
    void scheduleSelector(SelSchedule selector, Ref* target, float interval, bool paused) {
        scheduleSelector(selector, target, interval, repeatForever, 0, paused);
    }
    void unscheduleSelector(SelSchedule selector, Ref* target);
    bool isScheduled(SelSchedule selector, const Ref* target) const;

    void schedule(ScheduleCallback callback, Ref* target, const std::string& key, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(const std::string& key, Ref* target);
    bool isScheduled(const std::string& key, const Ref* target) const;

    // Removes the update and every timer of a target, or of every target.
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    // Pausing is per target and holds for every entry of it, also for ones
    // scheduled later. A target's first entry sets its paused state from the
    // `paused` argument; later entries follow the target's state.
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    bool hasEntries(const Ref* target) const { return targets.count(target) != 0; }

private:
    struct TargetState {
        bool paused = false;
        unsigned entries = 0;
    };
    struct Entry;
    using EntryPtr = std::shared_ptr<Entry>;

    std::shared_ptr<TargetState> stateFor(Ref* target, bool paused);
    // Marks the entry removed; the lists let go of removed entries once no
    // update is under way.
    void removeEntry(Entry& entry);
    void eraseRemoved();
    bool matchesUpdate(const Entry& entry, const Ref* target) const;
    Entry* findTimer(const Ref* target, SelSchedule selector, const std::string& key) const;
    Entry* timerFor(Ref* target, SelSchedule selector, const std::string& key, bool paused);
    void unscheduleTimer(const Ref* target, SelSchedule selector, const std::string& key);
    static void configureTimer(Entry& entry, float interval, unsigned repeat, float delay);
    static void call(Entry& entry, float dt);

    // An update walks the lists by index up to their lengths when it began,
    // so nothing is copied; per-frame updates added meanwhile wait in
    // addedUpdates, since they would move the others in the sorted list.
    std::vector<EntryPtr> updates;  // sorted by priority, stable
    std::vector<EntryPtr> timers;   // in the order scheduled
    std::vector<EntryPtr> addedUpdates;
    int updating = 0;  // nested updates under way
    bool erasePending = false;
    std::unordered_map<const Ref*, std::shared_ptr<TargetState>> targets;
};

}  // namespace engine
