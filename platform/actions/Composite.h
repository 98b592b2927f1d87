#pragma once
// Actions made of actions: a sequence runs its actions one after the other,
// a repeat runs one action a number of times, a repeat-forever never ends.
// Each holds (retains) its inner actions and restarts them as needed.
#include <initializer_list>
#include <vector>

#include "platform/actions/Action.h"

namespace engine {

class Sequence : public FiniteTimeAction {
public:
    // Null entries are skipped.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return current >= actions.size(); }
    double advance(double dt) override;

private:
    explicit Sequence(const std::vector<FiniteTimeAction*>& list);
    std::vector<FiniteTimeAction*> actions;
    std::size_t current = 0;
};

class Repeat : public FiniteTimeAction {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return count >= times; }
    double advance(double dt) override;
    FiniteTimeAction* getInnerAction() const { return inner; }

private:
    Repeat(FiniteTimeAction* action, unsigned times);
    FiniteTimeAction* inner;
    unsigned times;
    unsigned count = 0;
};

class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    ~RepeatForever() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    FiniteTimeAction* getInnerAction() const { return inner; }

private:
    explicit RepeatForever(FiniteTimeAction* action);
    FiniteTimeAction* inner;
};

}  // namespace engine
