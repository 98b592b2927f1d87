/*
 * Drives inner actions in a loop, handing the time one leaves over to the next, so that a single
 * step can finish several short actions. A sequence or repeat is done when its position reaches
 * the end, which is also where it stands before the first start and after a stop. Each loop notes
 * the run count before advancing, because a callback inside may stop or restart the composite.
 */
#include "platform/actions/Composite.h"

#include "platform/base/Log.h"

namespace engine {

// --- Sequence ---

Sequence::Sequence(const std::vector<FiniteTimeAction*>& list) {
    for (FiniteTimeAction* action : list) {
        if (!action) continue;
        action->retain();
        actions.push_back(action);
        duration += action->getDuration();
    }
    // Placed at the end, so that before a start it counts as done and stop() reaches no child.
    current = actions.size();
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> list) {
    return create(std::vector<FiniteTimeAction*>(list));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& list) {
    return autoreleased(new Sequence(list));
}

Sequence::~Sequence() {
    for (FiniteTimeAction* action : actions) action->release();
}

void Sequence::startWithTarget(Node* node) {
    FiniteTimeAction::startWithTarget(node);
    current = 0;
    if (!actions.empty()) actions[0]->startWithTarget(node);
}

void Sequence::stop() {
    if (current < actions.size()) actions[current]->stop();
    current = actions.size();
    FiniteTimeAction::stop();
}

double Sequence::advance(double dt) {
    double rest = dt;
    const unsigned run = runCount();
    while (current < actions.size()) {
        FiniteTimeAction* action = actions[current];
        // With children of 0.1 s and 0.2 s and a dt of 0.15, the first returns 0.05 and the second
        // is advanced by that.
        rest = action->advance(rest);
        // The child's step stopped or restarted this sequence, so current no longer belongs to
        // this loop.
        if (runCount() != run) return 0;
        if (!action->isDone()) return 0;
        action->stop();
        if (++current < actions.size()) actions[current]->startWithTarget(target);
    }
    return rest;
}

// --- Repeat ---

Repeat::Repeat(FiniteTimeAction* action, unsigned n) : inner(action), times(action ? n : 0) {
    safeRetain(inner);
    if (inner) duration = static_cast<double>(inner->getDuration()) * times;
    count = times;
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) writeLogLine("[Repeat] no action to repeat");
    return autoreleased(new Repeat(action, times));
}

Repeat::~Repeat() { safeRelease(inner); }

void Repeat::startWithTarget(Node* node) {
    FiniteTimeAction::startWithTarget(node);
    count = 0;
    // times is 0 when there is no inner action, so this test also guards the pointer.
    if (times > 0) inner->startWithTarget(node);
}

void Repeat::stop() {
    if (count < times) inner->stop();
    count = times;
    FiniteTimeAction::stop();
}

double Repeat::advance(double dt) {
    double rest = dt;
    const unsigned run = runCount();
    while (count < times) {
        rest = inner->advance(rest);
        if (runCount() != run) return 0;
        if (!inner->isDone()) return 0;
        inner->stop();
        if (++count < times) inner->startWithTarget(target);
    }
    return rest;
}

// --- RepeatForever ---

RepeatForever::RepeatForever(FiniteTimeAction* action) : inner(action) { safeRetain(inner); }

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) writeLogLine("[RepeatForever] no action to repeat");
    return autoreleased(new RepeatForever(action));
}

RepeatForever::~RepeatForever() { safeRelease(inner); }

void RepeatForever::startWithTarget(Node* node) {
    Action::startWithTarget(node);
    if (inner) inner->startWithTarget(node);
}

void RepeatForever::stop() {
    // The target is null before a start and after a stop, so a second stop does not reach the
    // inner action.
    if (inner && target) inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!inner || !target) return;
    double rest = dt;
    const unsigned run = runCount();
    for (;;) {
        // An inner action of 0.5 s given a step of 1.2 runs out twice and is 0.2 s into its third
        // round on return.
        rest = inner->advance(rest);
        if (runCount() != run || !inner->isDone()) return;
        inner->stop();
        inner->startWithTarget(target);
        // An action that takes no time runs once per frame, not endlessly.
        if (inner->getDuration() <= 0) return;
    }
}

}  // namespace engine
