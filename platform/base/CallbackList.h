#pragma once
// A list of callbacks to call in order of addition, while the callbacks add
// and remove entries, themselves and others included:
// - an entry removed during a dispatch is not called after its removal;
// - an entry added during a dispatch is first called by the next dispatch
//   (a dispatch started from inside a callback counts as a next one);
// - dispatches may nest, and a callback may even destroy the list: the
//   dispatch under way then calls nobody else and never touches it again.
//
// A dispatch walks the list by index up to its length when it began and
// allocates nothing. While a dispatch is under way, removed entries are only
// marked; the outermost dispatch takes them out when it ends. The entry
// being called is held by the dispatch, so it lives until its call returns
// whatever happened to the list. A removed slot is taken out of the list
// before it is let go, since destroying an entry may come back into the
// list. The list owns its entries, never what they point at.
#include <algorithm>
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
    ~CallbackList() {
        for (Dispatch* dispatch = dispatches; dispatch; dispatch = dispatch->outer) dispatch->listGone = true;
        dispatches = nullptr;
        clear();
    }
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;

    Handle add(Entry entry) {
        slots.push_back(std::make_shared<Slot>(++lastHandle, std::move(entry)));
        ++live;
        return lastHandle;
    }

    // False when the handle names no entry of the list (any more).
    bool remove(Handle handle) {
        for (auto it = slots.begin(); it != slots.end(); ++it) {
            if ((*it)->handle != handle || (*it)->removed) continue;
            markRemoved(**it);
            if (dispatches) return true;
            const SlotPtr gone = std::move(*it);
            slots.erase(it);
            return true;
        }
        return false;
    }

    // Removes every entry that matches; returns how many.
    template <class Predicate>
    std::size_t removeIf(Predicate matches) {
        std::size_t count = 0;
        for (const SlotPtr& slot : slots) {
            if (slot->removed || !matches(std::as_const(slot->entry))) continue;
            markRemoved(*slot);
            ++count;
        }
        if (count && !dispatches) eraseRemoved();
        return count;
    }

    // The first entry in order of addition that matches, or 0.
    template <class Predicate>
    Handle findIf(Predicate matches) const {
        for (const SlotPtr& slot : slots)
            if (!slot->removed && matches(std::as_const(slot->entry))) return slot->handle;
        return 0;
    }

    void clear() {
        for (const SlotPtr& slot : slots)
            if (!slot->removed) markRemoved(*slot);
        if (!dispatches) eraseRemoved();
    }

    bool empty() const { return live == 0; }
    std::size_t size() const { return live; }

    // Calls `call(entry)` for every entry of the list as it was when the
    // dispatch began, skipping the ones removed meanwhile.
    template <class Call>
    void dispatch(Call&& call) {
        if (live == 0) return;
        Dispatch frame(*this);
        const std::size_t count = slots.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (slots[i]->removed) continue;
            const SlotPtr held = slots[i];
            call(held->entry);
            if (frame.listGone) return;
        }
    }

private:
    struct Slot {
        Slot(Handle h, Entry e) : handle(h), entry(std::move(e)) {}
        Handle handle;
        bool removed = false;
        Entry entry;
    };
    using SlotPtr = std::shared_ptr<Slot>;

    // A dispatch under way; the outermost one's end takes out what was
    // removed meanwhile.
    struct Dispatch {
        explicit Dispatch(CallbackList& list) : list(list), outer(list.dispatches) { list.dispatches = this; }
        ~Dispatch() {
            if (listGone) return;
            list.dispatches = outer;
            if (!outer) list.eraseRemoved();
        }
        Dispatch(const Dispatch&) = delete;
        Dispatch& operator=(const Dispatch&) = delete;

        CallbackList& list;
        Dispatch* outer;
        bool listGone = false;
    };

    void markRemoved(Slot& slot) {
        slot.removed = true;
        --live;
    }

    // One at a time: letting an entry go may change the list.
    void eraseRemoved() {
        for (;;) {
            auto it = std::find_if(slots.begin(), slots.end(), [](const SlotPtr& slot) { return slot->removed; });
            if (it == slots.end()) return;
            const SlotPtr gone = std::move(*it);
            slots.erase(it);
        }
    }

    std::vector<SlotPtr> slots;
    Handle lastHandle = 0;
    std::size_t live = 0;
    Dispatch* dispatches = nullptr;
};

}  // namespace engine
