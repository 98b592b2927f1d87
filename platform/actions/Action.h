#pragma once
// Actions change a node over time. The action manager starts one on its
// target, steps it once per frame and removes it when it is done.
//
// Timing: a finite action is advanced by the frame's time and reports the
// time left over once it has finished, so sequences and repeats hand that
// remainder to what comes next and keep their total length exact whatever
// the frame rate. An action stopped or restarted from inside its own step
// (a callback that stops its target's actions) ends that step at once.
#include "platform/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int invalidTag = -1;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual bool isDone() const { return true; }
    virtual void step(float dt) = 0;

    Node* getTarget() const { return target; }
    int getTag() const { return tag; }
    void setTag(int value) { tag = value; }

protected:
    Action() = default;
    // Changes whenever the action is started or stopped; a composite compares
    // it across a child's step to notice that it was interrupted.
    unsigned runCount() const { return runs; }

    Node* target = nullptr;  // not retained: the manager keeps the target alive while stepping

private:
    friend class ActionManager;
    int tag = invalidTag;
    unsigned runs = 0;
    Node* managedTarget = nullptr;  // the target whose list in the manager holds this action
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return static_cast<float>(duration); }
    // Moves the action on by dt seconds and returns the time left over after
    // it finished (0 while it still runs).
    virtual double advance(double dt) = 0;
    void step(float dt) override { advance(dt); }

protected:
    double duration = 0;
};

// Runs over a duration; subclasses apply `update` with the progress 0..1.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return elapsed >= duration - timeTolerance; }
    double advance(double dt) override;
    double getElapsed() const { return elapsed; }

    // Frame times are floats: an action that is this close to its end has
    // reached it, so that summed frames of 1/60 s end a 1 s action on frame 60.
    static constexpr double timeTolerance = 1e-6;

protected:
    explicit ActionInterval(double seconds);
    virtual void update(float) {}

    double elapsed = 0;
};

// Happens at once, on its first advance.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done; }
    double advance(double dt) override;

protected:
    virtual void execute() = 0;

private:
    bool done = false;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float seconds);

private:
    explicit DelayTime(double seconds) : ActionInterval(seconds) {}
};

}  // namespace engine
