/*
 * Keeps the clock or done flag that tells when an action is over: starting resets it, advancing
 * moves it on and hands back the time not used.
 */
#include "platform/actions/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* node) {
    target = node;
    ++runs;
}

void Action::stop() {
    target = nullptr;
    ++runs;
}

ActionInterval::ActionInterval(double seconds) { duration = std::max(0.0, seconds); }

void ActionInterval::startWithTarget(Node* node) {
    FiniteTimeAction::startWithTarget(node);
    elapsed = 0;
}

double ActionInterval::advance(double dt) {
    if (dt > 0) elapsed += dt;
    // Asking isDone() first also avoids dividing by a zero duration: 0 >= 0 - 1e-6 holds, so
    // progress is 1.
    const double progress = isDone() ? 1.0 : elapsed / duration;
    update(static_cast<float>(progress));
    return elapsed > duration ? elapsed - duration : 0.0;
}

void ActionInstant::startWithTarget(Node* node) {
    FiniteTimeAction::startWithTarget(node);
    done = false;
}

double ActionInstant::advance(double dt) {
    if (!done) {
        done = true;
        execute();
    }
    return dt;
}

DelayTime* DelayTime::create(float seconds) { return autoreleased(new DelayTime(seconds)); }

}  // namespace engine
