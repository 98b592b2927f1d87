/*
 * Passes the back key and key codes to the registered delegates through one dispatch template.
 * Each registration is a shared Entry, held by the list and by the snapshot of a dispatch under
 * way. That sharing lets the removed flag, set when a delegate is taken out, stop a dispatch that
 * has already begun.
 */
#include "platform/input/KeypadDispatcher.h"

#include <algorithm>

#include "platform/base/Ref.h"

namespace engine {

// One registration. The cast finds the Ref part of a delegate that has one; for another delegate
// it gives null, nothing is owned, and the delegate's destructor has to take the registration out.
struct KeypadDispatcher::Entry {
    explicit Entry(KeypadDelegate* d) : delegate(d), ref(dynamic_cast<Ref*>(d)) { safeRetain(ref); }
    ~Entry() { safeRelease(ref); }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    KeypadDelegate* delegate;
    Ref* ref;
    bool removed = false;
};

KeypadDelegate::~KeypadDelegate() { KeypadDispatcher::sharedDispatcher()->removeDelegate(this); }

KeypadDispatcher* KeypadDispatcher::sharedDispatcher() {
    // Never destroyed: delegates may unregister from static destructors.
    static KeypadDispatcher* instance = new KeypadDispatcher;
    return instance;
}

KeypadDispatcher::~KeypadDispatcher() {
    std::vector<std::shared_ptr<Entry>> gone;
    gone.swap(delegates);
    // The flags stop a dispatch that is still running over a snapshot.
    for (auto& entry : gone) entry->removed = true;
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate || hasDelegate(delegate)) return;
    delegates.push_back(std::make_shared<Entry>(delegate));
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    auto it = std::find_if(delegates.begin(), delegates.end(),
                           [delegate](const std::shared_ptr<Entry>& e) { return e->delegate == delegate; });
    if (it == delegates.end()) return;
    // Releasing may destroy the delegate, whose destructor comes back here.
    std::shared_ptr<Entry> entry = std::move(*it);
    delegates.erase(it);
    entry->removed = true;
}

bool KeypadDispatcher::hasDelegate(const KeypadDelegate* delegate) const {
    return std::any_of(delegates.begin(), delegates.end(),
                       [delegate](const std::shared_ptr<Entry>& e) { return e->delegate == delegate; });
}

template <class Call>
void KeypadDispatcher::dispatch(Call call) {
    // The copy keeps the entries, and with them the retained delegates, alive until the loop ends,
    // and callbacks can change the list without upsetting the iteration. If A's callback removes
    // B, B's entry is still in the snapshot but is skipped.
    const auto snapshot = delegates;
    for (const auto& entry : snapshot)
        if (!entry->removed) call(entry->delegate);
}

void KeypadDispatcher::dispatchBackClicked() {
    dispatch([](KeypadDelegate* d) { d->keyBackClicked(); });
}

void KeypadDispatcher::dispatchKeyDown(int code) {
    dispatch([code](KeypadDelegate* d) { d->onKeyDown(code); });
}

void KeypadDispatcher::dispatchKeyUp(int code) {
    dispatch([code](KeypadDelegate* d) { d->onKeyUp(code); });
}

}  // namespace engine
