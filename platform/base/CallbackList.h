#pragma once
// A list of callbacks to call in order of addition, while the callbacks add
// and remove entries, themselves and others included:
// - an entry removed during a dispatch is not called after its removal;
// - an entry added during a dispatch is first called by the next dispatch
//   (a dispatch started from inside a callback counts as a next one);
// - dispatches may nest, and a callback may even destroy the list: the
//   dispatch under way then calls nobody else and never touches it again.
//
// Each dispatch walks a snapshot of shared slots, so the entry being called
// lives until its call returns, whatever it removed. A removed slot is taken
// out of the list before it is let go, since destroying an entry may come
// back into the list. The list owns its entries, never what they point at.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class Entry>
class CallbackList {
public:
    // Unique within a list and never reused; 0 names no entry.
    using Handle = std::uint64_t;

    CallbackList() = default;
    ~CallbackList() { clear(); }
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;

    Handle add(Entry entry) {
        slots.push_back(std::make_shared<Slot>(++lastHandle, std::move(entry)));
        return lastHandle;
    }

    // False when the handle names no entry of the list (any more).
    bool remove(Handle handle) {
        for (auto it = slots.begin(); it != slots.end(); ++it) {
            if ((*it)->handle != handle) continue;
            const SlotPtr gone = std::move(*it);
            slots.erase(it);
            gone->removed = true;
            return true;
        }
        return false;
    }

    // Removes every entry that matches; returns how many.
    template <class Predicate>
    std::size_t removeIf(Predicate matches) {
        std::vector<SlotPtr> gone;
        for (auto it = slots.begin(); it != slots.end();) {
            if (!matches(std::as_const((*it)->entry))) {
                ++it;
                continue;
            }
            gone.push_back(std::move(*it));
            it = slots.erase(it);
        }
        for (const SlotPtr& slot : gone) slot->removed = true;
        return gone.size();
    }

    // The first entry in order of addition that matches, or 0.
    template <class Predicate>
    Handle findIf(Predicate matches) const {
        for (const SlotPtr& slot : slots)
            if (matches(std::as_const(slot->entry))) return slot->handle;
        return 0;
    }

    void clear() {
        std::vector<SlotPtr> gone;
        gone.swap(slots);
        for (const SlotPtr& slot : gone) slot->removed = true;
    }

    bool empty() const { return slots.empty(); }
    std::size_t size() const { return slots.size(); }

    // Calls `call(entry)` for every entry of the list as it was when the
    // dispatch began, skipping the ones removed meanwhile.
    template <class Call>
    void dispatch(Call&& call) {
        if (slots.empty()) return;
        const std::vector<SlotPtr> snapshot = slots;
        for (const SlotPtr& slot : snapshot)
            if (!slot->removed) call(slot->entry);
    }

private:
    struct Slot {
        Slot(Handle h, Entry e) : handle(h), entry(std::move(e)) {}
        Handle handle;
        bool removed = false;
        Entry entry;
    };
    using SlotPtr = std::shared_ptr<Slot>;

    std::vector<SlotPtr> slots;
    Handle lastHandle = 0;
};

}  // namespace engine
