/*
 * Delivers a batch of touches in two passes. First dispatchTargeted offers each touch to the
 * targeted handlers and strikes swallowed ones from the remaining list; then the standard handlers
 * get what is left in one call. Both handler lists are kept in priority order at insertion, so a
 * dispatch needs no sorting. Handlers are shared between the lists and the snapshots of a
 * dispatch, which is how the removed flag reaches a dispatch already under way.
 */
#include "platform/input/TouchDispatcher.h"

#include <algorithm>

namespace engine {

// One registration, with the touches it has claimed. It holds a reference only to a delegate that
// is also a Ref; for another one the cast gives null, and the delegate's destructor must remove
// the registration.
struct TouchDispatcher::Handler {
    Handler(TouchDelegate* d, int p, bool s) : delegate(d), priority(p), swallows(s) {
        ref = dynamic_cast<Ref*>(d);
        safeRetain(ref);
    }
    ~Handler() { safeRelease(ref); }
    Handler(const Handler&) = delete;
    Handler& operator=(const Handler&) = delete;

    bool claims(const Touch* touch) const {
        return std::find(claimed.begin(), claimed.end(), touch) != claimed.end();
    }
    void unclaim(const Touch* touch) {
        claimed.erase(std::remove(claimed.begin(), claimed.end(), touch), claimed.end());
    }

    TouchDelegate* delegate;
    Ref* ref = nullptr;
    int priority;
    bool swallows;
    bool removed = false;
    // Touches accepted in ccTouchBegan and not yet ended or cancelled. They are compared by
    // address and never dereferenced or retained.
    std::vector<const Touch*> claimed;
};

TouchDelegate::~TouchDelegate() {
    // Only delegates that are not engine objects can die while registered.
    TouchDispatcher::sharedDispatcher()->removeDelegate(this);
}

TouchDispatcher* TouchDispatcher::sharedDispatcher() {
    // Never destroyed: delegates may unregister from static destructors.
    static TouchDispatcher* instance = new TouchDispatcher;
    return instance;
}

TouchDispatcher::~TouchDispatcher() { removeAllDelegates(); }

void TouchDispatcher::insert(HandlerList& list, std::shared_ptr<Handler> handler) {
    // upper_bound finds the first handler with a greater priority, so equal ones keep their order:
    // adding 0 to a list of -128, 0, 5 puts it between the old 0 and the 5.
    auto at = std::upper_bound(list.begin(), list.end(), handler->priority,
                               [](int priority, const std::shared_ptr<Handler>& h) {
                                   return priority < h->priority;
                               });
    list.insert(at, std::move(handler));
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate || hasDelegate(delegate)) return;
    insert(targeted, std::make_shared<Handler>(delegate, priority, swallowsTouches));
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* delegate, int priority) {
    if (!delegate || hasDelegate(delegate)) return;
    insert(standard, std::make_shared<Handler>(delegate, priority, false));
}

bool TouchDispatcher::hasDelegate(const TouchDelegate* delegate) const {
    auto same = [delegate](const std::shared_ptr<Handler>& h) { return h->delegate == delegate; };
    return std::any_of(targeted.begin(), targeted.end(), same) ||
           std::any_of(standard.begin(), standard.end(), same);
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) return;
    // Both add methods refuse a delegate already registered either way, so it has at most one
    // handler and the search can stop at the first match.
    for (HandlerList* list : {&targeted, &standard}) {
        auto it = std::find_if(list->begin(), list->end(),
                               [delegate](const std::shared_ptr<Handler>& h) { return h->delegate == delegate; });
        if (it == list->end()) continue;
        // Releasing the delegate may destroy it, and its destructor comes back
        // here: take the handler out of the list before letting it go.
        std::shared_ptr<Handler> handler = std::move(*it);
        list->erase(it);
        handler->removed = true;
        return;
    }
}

void TouchDispatcher::removeAllDelegates() {
    HandlerList gone;
    // The local list keeps the handlers until both members are empty, so a delegate destroyed by
    // its release finds nothing to remove and cannot disturb a list being cleared.
    gone.swap(targeted);
    gone.insert(gone.end(), standard.begin(), standard.end());
    standard.clear();
    for (auto& handler : gone) handler->removed = true;
}

// Runs one touch through the targeted handlers in priority order. Swallowing ends the loop: if a
// swallowing handler at -128 claims the touch, one at 0 does not hear it. A handler that claims
// without swallowing lets the touch go on, so several can claim the same one.
void TouchDispatcher::dispatchTargeted(Touch* touch, TouchPhase phase, std::vector<Touch*>& remaining) {
    const HandlerList snapshot = targeted;
    for (const auto& handler : snapshot) {
        if (handler->removed) continue;
        bool claimed = false;
        if (phase == TouchPhase::began) {
            claimed = handler->delegate->ccTouchBegan(touch);
            // The callback may have removed its own delegate. The claim is then not recorded, but
            // swallowing still holds for this phase.
            if (claimed && !handler->removed) handler->claimed.push_back(touch);
        } else if (handler->claims(touch)) {
            claimed = true;
            // The claim is dropped before the last callback, so it is gone whatever that callback
            // does. A moved touch stays claimed.
            if (phase != TouchPhase::moved) handler->unclaim(touch);
            if (phase == TouchPhase::moved) handler->delegate->ccTouchMoved(touch);
            else if (phase == TouchPhase::ended) handler->delegate->ccTouchEnded(touch);
            else handler->delegate->ccTouchCancelled(touch);
        }
        if (claimed && handler->swallows) {
            remaining.erase(std::remove(remaining.begin(), remaining.end(), touch), remaining.end());
            return;
        }
    }
}

void TouchDispatcher::touches(const std::vector<Touch*>& touches, TouchPhase phase) {
    if (!dispatching || touches.empty()) return;
    // The touches stay alive for the whole dispatch, whatever the delegates do.
    std::vector<Touch*> held(touches);
    for (Touch* t : held) safeRetain(t);

    // A second copy, because dispatchTargeted erases from it while the loop below runs over held.
    std::vector<Touch*> remaining(held);
    for (Touch* t : held) dispatchTargeted(t, phase, remaining);

    if (!remaining.empty()) {
        const HandlerList snapshot = standard;
        for (const auto& handler : snapshot) {
            if (handler->removed) continue;
            TouchDelegate* d = handler->delegate;
            switch (phase) {
            case TouchPhase::began: d->ccTouchesBegan(remaining); break;
            case TouchPhase::moved: d->ccTouchesMoved(remaining); break;
            case TouchPhase::ended: d->ccTouchesEnded(remaining); break;
            case TouchPhase::cancelled: d->ccTouchesCancelled(remaining); break;
            }
        }
    }
    for (Touch* t : held) safeRelease(t);
}

}  // namespace engine
