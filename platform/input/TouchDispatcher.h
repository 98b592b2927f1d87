#pragma once
// Touch dispatch. Targeted delegates hear one touch at a time: the one that
// claims a touch in ccTouchBegan hears its later phases, and a swallowing one
// hides it from every delegate after it. Standard delegates then hear the
// touches nobody swallowed, all at once. Lower priority values go first;
// equal priorities keep the order of registration.
//
// Delegates may add or remove delegates (themselves included) while a touch
// is being dispatched: the dispatch runs over a snapshot, a removed delegate
// is not called again, and one added is first called on the next touch event.
// A delegate that is an engine object is retained while registered.
#include <memory>
#include <vector>

#include "platform/input/Touch.h"

namespace engine {

class TouchDelegate {
public:
    virtual ~TouchDelegate();

    // Targeted delegates.
    virtual bool ccTouchBegan(Touch*) { return false; }
    virtual void ccTouchMoved(Touch*) {}
    virtual void ccTouchEnded(Touch*) {}
    virtual void ccTouchCancelled(Touch*) {}

    // Standard delegates.
    virtual void ccTouchesBegan(const std::vector<Touch*>&) {}
    virtual void ccTouchesMoved(const std::vector<Touch*>&) {}
    virtual void ccTouchesEnded(const std::vector<Touch*>&) {}
    virtual void ccTouchesCancelled(const std::vector<Touch*>&) {}
};

enum class TouchPhase { began, moved, ended, cancelled };

class TouchDispatcher {
public:
    static TouchDispatcher* sharedDispatcher();

    // A delegate already registered (either way) is not added again.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void addStandardDelegate(TouchDelegate* delegate, int priority);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    bool hasDelegate(const TouchDelegate* delegate) const;

    // While off, touches are dropped (default on).
    void setDispatchEvents(bool dispatch) { dispatching = dispatch; }
    bool isDispatchEvents() const { return dispatching; }

    void touches(const std::vector<Touch*>& touches, TouchPhase phase);

    TouchDispatcher() = default;
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

private:
    struct Handler;
    using HandlerList = std::vector<std::shared_ptr<Handler>>;

    void insert(HandlerList& list, std::shared_ptr<Handler> handler);
    void dispatchTargeted(Touch* touch, TouchPhase phase, std::vector<Touch*>& remaining);

    HandlerList targeted;
    HandlerList standard;
    bool dispatching = true;
};

}  // namespace engine
