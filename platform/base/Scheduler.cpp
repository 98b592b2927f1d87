/*
 * Runs per-frame updates and timers from lists of shared entries. Scheduling reuses or makes an
 * entry and ties it to a state shared by all entries of its target, which holds the pause flag and
 * the number of live entries. update walks the lists and passes entries that are due to call.
 * Unscheduling marks an entry and drops the target's state with its last live one; eraseRemoved
 * takes marked entries out of the lists, but only when no update is running.
 */
#include "platform/base/Scheduler.h"

#include <algorithm>

namespace engine {

struct Scheduler::Entry {
    Ref* target = nullptr;
    // Owned jointly with the targets map, so a marked entry still has a valid state after the map
    // has let go of it.
    std::shared_ptr<TargetState> state;
    bool removed = false;
    bool isUpdate = false;
    int priority = 0;

    // Timers only.
    SelSchedule selector = nullptr;
    ScheduleCallback callback;
    std::string key;
    float interval = 0;
    unsigned repeat = 0;
    // Calls made since the timer was last configured; compared with repeat to find the last one.
    unsigned fired = 0;
    float accumulated = 0;
    float nextIn = 0;  // time from the last call (or the start) to the next
};

Scheduler* Scheduler::sharedScheduler() {
    static Scheduler scheduler;
    return &scheduler;
}

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

std::shared_ptr<Scheduler::TargetState> Scheduler::stateFor(Ref* target, bool paused) {
    auto& state = targets[target];
    if (!state) {
        state = std::make_shared<TargetState>();
        state->paused = paused;
    }
    // Balanced by the decrement in removeEntry, so this must run exactly once for each new entry.
    ++state->entries;
    return state;
}

void Scheduler::removeEntry(Entry& entry) {
    // unscheduleAll and unscheduleAllForTarget also reach entries already marked; without this
    // check their count would drop twice and the state would go while other entries still use it.
    if (entry.removed) return;
    entry.removed = true;
    erasePending = true;
    if (--entry.state->entries == 0) targets.erase(entry.target);
}

void Scheduler::eraseRemoved() {
    // Erasing during a walk would shift the indexes and free the entry being called. The outermost
    // update calls this again when it ends.
    if (updating || !erasePending) return;
    erasePending = false;
    const auto removed = [](const EntryPtr& entry) { return entry->removed; };
    updates.erase(std::remove_if(updates.begin(), updates.end(), removed), updates.end());
    timers.erase(std::remove_if(timers.begin(), timers.end(), removed), timers.end());
    addedUpdates.erase(std::remove_if(addedUpdates.begin(), addedUpdates.end(), removed), addedUpdates.end());
}

bool Scheduler::matchesUpdate(const Entry& entry, const Ref* target) const {
    return !entry.removed && entry.target == target;
}

void Scheduler::scheduleUpdateForTarget(Ref* target, int priority, bool paused) {
    if (!target) return;
    // An update scheduled earlier in the same frame is still in addedUpdates, so both lists are
    // searched to keep one per target.
    for (const auto* list : {&updates, &addedUpdates})
        for (const auto& entry : *list)
            if (matchesUpdate(*entry, target)) return;
    auto entry = std::make_shared<Entry>();
    entry->target = target;
    entry->isUpdate = true;
    entry->priority = priority;
    entry->state = stateFor(target, paused);
    if (updating) {
        addedUpdates.push_back(std::move(entry));
        return;
    }
    // upper_bound lands behind equal priorities: with 0, 0, 5 in the list, a new 0 goes in at
    // index 2, after the older ones.
    auto at = std::upper_bound(updates.begin(), updates.end(), priority,
                               [](int p, const EntryPtr& e) { return p < e->priority; });
    updates.insert(at, std::move(entry));
}

void Scheduler::unscheduleUpdateForTarget(Ref* target) {
    for (auto* list : {&updates, &addedUpdates}) {
        for (const auto& entry : *list) {
            if (matchesUpdate(*entry, target)) {
                removeEntry(*entry);
                eraseRemoved();
                // eraseRemoved may have changed the list being walked, so the loop must not go on.
                return;
            }
        }
    }
}

Scheduler::Entry* Scheduler::findTimer(const Ref* target, SelSchedule selector,
                                       const std::string& key) const {
    for (const auto& entry : timers) {
        if (entry->removed || entry->target != target) continue;
        // A null selector means a lookup by key, which passes over selector timers so that the two
        // kinds never match each other.
        if (selector ? entry->selector == selector : (!entry->selector && entry->key == key))
            return entry.get();
    }
    return nullptr;
}

void Scheduler::configureTimer(Entry& entry, float interval, unsigned repeat, float delay) {
    entry.interval = std::max(0.0f, interval);
    entry.repeat = repeat;
    entry.fired = 0;
    entry.accumulated = 0;
    // With interval 0.5, a delay of 2 gives the first call after 2 seconds and later ones 0.5
    // apart; a delay of 0 makes the first call wait 0.5 as well.
    entry.nextIn = delay > 0 ? delay : entry.interval;
}

Scheduler::Entry* Scheduler::timerFor(Ref* target, SelSchedule selector, const std::string& key,
                                      bool paused) {
    // The paused argument has no effect here, nor when the target has another entry.
    if (Entry* existing = findTimer(target, selector, key)) return existing;
    auto entry = std::make_shared<Entry>();
    entry->target = target;
    entry->selector = selector;
    entry->key = key;
    entry->state = stateFor(target, paused);
    // The list may reallocate while update holds a reference to an entry; that stays valid because
    // the list holds pointers, not the entries themselves.
    timers.push_back(entry);
    return entry.get();
}

void Scheduler::scheduleSelector(SelSchedule selector, Ref* target, float interval,
                                 unsigned repeat, float delay, bool paused) {
    if (!selector || !target) return;
    configureTimer(*timerFor(target, selector, std::string(), paused), interval, repeat, delay);
}

void Scheduler::schedule(ScheduleCallback callback, Ref* target, const std::string& key,
                         float interval, unsigned repeat, float delay, bool paused) {
    if (!callback || !target) return;
    Entry* entry = timerFor(target, nullptr, key, paused);
    // When a callback reschedules its own key, call finds this new callable in place and does not
    // put the old one back.
    entry->callback = std::move(callback);
    configureTimer(*entry, interval, repeat, delay);
}

void Scheduler::unscheduleTimer(const Ref* target, SelSchedule selector, const std::string& key) {
    if (Entry* entry = findTimer(target, selector, key)) {
        removeEntry(*entry);
        eraseRemoved();
    }
}

void Scheduler::unscheduleSelector(SelSchedule selector, Ref* target) {
    if (selector) unscheduleTimer(target, selector, std::string());
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    unscheduleTimer(target, nullptr, key);
}

bool Scheduler::isScheduled(SelSchedule selector, const Ref* target) const {
    return selector && findTimer(target, selector, std::string());
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    return findTimer(target, nullptr, key);
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    // No state in the map means no live entries, so the lists need no search.
    if (!targets.count(target)) return;
    for (auto* list : {&updates, &addedUpdates, &timers})
        for (const auto& entry : *list)
            if (entry->target == target) removeEntry(*entry);
    eraseRemoved();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&updates, &addedUpdates, &timers})
        for (const auto& entry : *list) removeEntry(*entry);
    eraseRemoved();
}

void Scheduler::pauseTarget(Ref* target) {
    auto it = targets.find(target);
    if (it != targets.end()) it->second->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    auto it = targets.find(target);
    if (it != targets.end()) it->second->paused = false;
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    auto it = targets.find(target);
    return it != targets.end() && it->second->paused;
}

void Scheduler::call(Entry& entry, float dt) {
    // The callback may release the target or unschedule the entry.
    Ref* target = entry.target;
    // The entry itself needs no such hold: update keeps updating above zero, so eraseRemoved
    // cannot free it during the callback.
    target->retain();
    if (entry.isUpdate)
        target->update(dt);
    else if (entry.selector)
        (target->*entry.selector)(dt);
    else {
        // Held here while it runs: it may schedule its own key anew, which
        // replaces the entry's callable.
        ScheduleCallback running = std::move(entry.callback);
        // A moved-from std::function has an unspecified value; clearing it lets the check after
        // the call tell whether a new callable was set.
        entry.callback = nullptr;
        running(dt);
        if (!entry.callback) entry.callback = std::move(running);
    }
    target->release();
}

void Scheduler::update(float dt) {
    // Entries stay where they are meanwhile: removed ones are only marked,
    // new timers go at the end of their list and new updates aside.
    ++updating;
    const std::size_t updateCount = updates.size();
    for (std::size_t i = 0; i < updateCount; ++i) {
        Entry& entry = *updates[i];
        if (entry.removed || entry.state->paused) continue;
        call(entry, dt);
    }

    const std::size_t timerCount = timers.size();
    for (std::size_t i = 0; i < timerCount; ++i) {
        Entry& entry = *timers[i];
        if (entry.removed || entry.state->paused) continue;
        // A paused timer does not get here and gathers no time, so on resuming it waits out what
        // was left.
        entry.accumulated += dt;
        if (entry.accumulated < entry.nextIn) continue;
        // The callback gets the time gathered, including the remainder carried over. With interval
        // 1 and frames of 0.75, the second frame calls with 1.5 and keeps 0.5, and the third calls
        // with 1.25 and keeps 0.25.
        const float elapsed = entry.accumulated;
        // Keep the remainder so that calls do not drift, but never catch up
        // on missed calls after a long frame.
        entry.accumulated -= entry.nextIn;
        // After a frame of 3 seconds at interval 1, the 2 left over are dropped. Interval 0 always
        // resets here and so is due every frame.
        if (entry.accumulated >= entry.interval) entry.accumulated = 0;
        entry.nextIn = entry.interval;
        ++entry.fired;
        // repeat counts the calls after the first: with 2, the third call makes fired 3 and is the
        // last.
        const bool last = entry.repeat != repeatForever && entry.fired > entry.repeat;
        // Marked before the call, so a callback that schedules the same selector or key gets a
        // fresh entry instead of this finished one.
        if (last) removeEntry(entry);
        call(entry, elapsed);
    }
    if (--updating > 0) return;

    for (EntryPtr& entry : addedUpdates) {
        if (entry->removed) continue;
        auto at = std::upper_bound(updates.begin(), updates.end(), entry->priority,
                                   [](int p, const EntryPtr& e) { return p < e->priority; });
        updates.insert(at, std::move(entry));
    }
    // The moves above leave null pointers behind, so the list must be emptied before eraseRemoved
    // looks into its entries.
    addedUpdates.clear();
    eraseRemoved();
}

}  // namespace engine
