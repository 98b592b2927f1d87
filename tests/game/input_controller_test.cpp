/*
 * Drives the shared input controller directly and checks what its subscribers hear and what it
 * reports as held. Small subscribers append their names to one list, so the order and number of
 * calls during a press, a release or a fired action can be compared, even while subscribers come
 * and go. Tables of presses and releases then check the direction, the held actions and the motor
 * speed that result. The last cases feed in gamepad buttons and axes. The controller is purged
 * after each test, so no subscription or held action carries over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "model/KZModelLinker.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "platform/base/Log.h"
#include "game/KZPInputController.h"

namespace {

// A subscriber that leaves the controller when it dies, as a game object
// does; its callback reads its own fields, so a call after its death reads
// freed memory.
struct Subscriber {
    // Keeps a plain pointer to the controller and a reference to the caller's list, so both must
    // outlive the subscriber; its destructor still calls the controller.
    Subscriber(KZPInputController* c, std::vector<std::string>& h, std::string n)
        : controller(c), heard(h), name(std::move(n)) {}
    ~Subscriber() { controller->unsubscribeTarget(this); }

    void subscribe(int action, std::function<void()> then = nullptr) {
        KZPActionSubscription subscription;
        subscription.action = action;
        subscription.target = this;
        // The name is recorded before the extra step runs, because that step may destroy this
        // subscriber. Nothing in the callback touches the subscriber's fields after it.
        subscription.callback = [this, then](engine::Ref*) {
            heard.push_back(name);
            if (then) then();
        };
        controller->subscribeAction(std::move(subscription));
    }

    KZPInputController* controller;
    std::vector<std::string>& heard;
    std::string name;
};

class InputControllerTest : public ::testing::Test {
protected:
    void TearDown() override {
        KZPInputController::purgeSharedController();
        engine::AutoreleasePool::sharedPool().drain();
    }

    // The three ways an action reaches its subscribers.
    enum Dispatch { began, ended, fired };
    // Lets one test body run over all three routes, since each of them walks the subscribers and
    // has to cope with a list that changes meanwhile.
    void dispatch(Dispatch how, int action) {
        switch (how) {
        case began: input->actionBegan(action, nullptr); break;
        case ended: input->actionEnded(action, nullptr); break;
        case fired: input->fireAction(nullptr, action, 0); break;
        }
    }

    // The test framework builds a new fixture for each test, so this asks for the controller anew
    // after the last purge and doesn't keep a stale pointer.
    KZPInputController* input = KZPInputController::sharedInputController();
    std::vector<std::string> heard;
};

TEST_F(InputControllerTest, ASubscriberDestroyedByAnotherDuringADispatchIsNotCalled) {
    for (Dispatch how : {began, ended, fired}) {
        SCOPED_TRACE(how);
        heard.clear();
        // The three live for one round of the loop. Their destructors unsubscribe them at its end,
        // so the next kind of dispatch starts with no one on the action.
        auto first = std::make_unique<Subscriber>(input, heard, "first");
        auto second = std::make_unique<Subscriber>(input, heard, "second");
        auto third = std::make_unique<Subscriber>(input, heard, "third");
        // Removes the second entry while the first is being called. The third must still be
        // reached, so the removal may neither end the walk nor make it skip an entry.
        first->subscribe(kInputActionJump, [&] { second.reset(); });
        second->subscribe(kInputActionJump);
        third->subscribe(kInputActionJump);
        dispatch(how, kInputActionJump);
        EXPECT_EQ(heard, (std::vector<std::string>{"first", "third"}));

        // A second dispatch checks the list once the first has finished with it. The reset now
        // finds an empty pointer and does nothing.
        heard.clear();
        dispatch(how, kInputActionJump);
        EXPECT_EQ(heard, (std::vector<std::string>{"first", "third"}));
    }
}

TEST_F(InputControllerTest, SubscribersChangingTheListDuringADispatch) {
    // Each case: what the first subscriber does while it is called, what the
    // first dispatch then calls, and what the next one calls.
    struct Case {
        const char* what;
        // The owning pointers are passed by reference, so that a case can destroy a subscriber or
        // create one that lives on into the next dispatch.
        std::function<void(std::unique_ptr<Subscriber>& self, std::unique_ptr<Subscriber>& other,
                            std::unique_ptr<Subscriber>& added)>
            change;
        std::vector<std::string> first, next;
    };
    const Case cases[] = {
        {"destroys itself", [](auto& self, auto&, auto&) { self.reset(); }, {"self", "other"}, {"other"}},
        {"unsubscribes the other",
         [](auto&, auto& other, auto&) { other->controller->unsubscribeTarget(other.get()); },
         {"self"},
         {"self"}},
        {"adds a subscriber",
         [this](auto&, auto&, auto& added) {
             // The change runs in both dispatches. Without this check the second would replace the
             // added subscriber while its entry is waiting to be called.
             if (added) return;
             added = std::make_unique<Subscriber>(input, heard, "added");
             added->subscribe(kInputActionShoot);
         },
         {"self", "other"},
         {"self", "other", "added"}},
        {"dispatches again",
         [this](auto&, auto&, auto&) {
             // The size check stops the recursion. The outer call makes the size 1 and dispatches
             // again; the inner one adds "self" at size 2, goes no deeper and adds "other"; then
             // the outer walk goes on to its own "other". That gives self, self, other, other.
             if (heard.size() == 1) input->actionBegan(kInputActionShoot, nullptr);
         },
         {"self", "self", "other", "other"},
         {"self", "self", "other", "other"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heard.clear();
        std::unique_ptr<Subscriber> self = std::make_unique<Subscriber>(input, heard, "self");
        std::unique_ptr<Subscriber> other = std::make_unique<Subscriber>(input, heard, "other");
        std::unique_ptr<Subscriber> added;
        self->subscribe(kInputActionShoot, [&] { c.change(self, other, added); });
        other->subscribe(kInputActionShoot);
        input->actionBegan(kInputActionShoot, nullptr);
        EXPECT_EQ(heard, c.first);
        heard.clear();
        // The second dispatch goes by way of a release, so a change made during a press is seen to
        // hold for both kinds.
        input->actionEnded(kInputActionShoot, nullptr);
        EXPECT_EQ(heard, c.next);
    }
}

TEST_F(InputControllerTest, UnsubscribingTakesTheFirstEntryOfTheTargetFromEachAction) {
    engine::ScopedLogCapture log;
    Subscriber a(input, heard, "a");
    a.subscribe(kInputActionJump);
    a.subscribe(kInputActionJump);
    a.subscribe(kInputActionShoot);
    input->unsubscribeTarget(&a);
    // The capture began before the three subscriptions, so the two lines are all that was logged:
    // one for the jump entry removed and one for the shoot entry. The second jump entry stays,
    // which is why "a" is heard once below. The subscriber's destructor takes it off at the end.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("action unsubscribed"));
    input->actionBegan(kInputActionJump, nullptr);
    input->actionBegan(kInputActionShoot, nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"a"}));
}

// Actions pressed (+) and released (-) in order.
struct Step {
    bool press;
    int action;
};
constexpr Step press(int action) { return {true, action}; }
constexpr Step release(int action) { return {false, action}; }

TEST_F(InputControllerTest, HeldDirectionsAddUpAndAReleaseTakesEveryPressOfItsAction) {
    // Each held press adds one unit: left and right are -1 and 1 in x, down and up are -1 and 1 in
    // y. Down twice therefore gives -2. A release removes every entry of its action, so up twice
    // and one release leaves nothing held and a direction of 0.
    const struct {
        const char* what;
        std::vector<Step> steps;
        engine::Point direction;
        std::list<int> held;
    } cases[] = {
        {"left and right", {press(kInputActionLeft), press(kInputActionRight)}, {0, 0},
         {kInputActionLeft, kInputActionRight}},
        {"left and right, then right let go",
         {press(kInputActionLeft), press(kInputActionRight), release(kInputActionRight)}, {-1, 0},
         {kInputActionLeft}},
        {"up and right", {press(kInputActionUp), press(kInputActionRight)}, {1, 1},
         {kInputActionUp, kInputActionRight}},
        {"down twice", {press(kInputActionDown), press(kInputActionDown)}, {0, -2},
         {kInputActionDown, kInputActionDown}},
        {"up twice, let go once", {press(kInputActionUp), press(kInputActionUp), release(kInputActionUp)}, {0, 0}, {}},
        {"a release without a press", {release(kInputActionLeft)}, {0, 0}, {}},
        {"motors are held too, in press order",
         {press(kInputActionMotorCW), press(kInputActionUp), press(kInputActionMotorCCW)}, {0, 1},
         {kInputActionMotorCW, kInputActionUp, kInputActionMotorCCW}},
        {"other actions are not held",
         {press(kInputActionJump), press(kInputActionShoot), press(kInputActionButtonPress)}, {0, 0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one controller, so what the last one left held must go before the steps
        // of the next.
        input->reset();
        for (const Step& step : c.steps)
            step.press ? input->actionBegan(step.action, nullptr) : input->actionEnded(step.action, nullptr);
        EXPECT_EQ(input->getDirection().x, c.direction.x);
        EXPECT_EQ(input->getDirection().y, c.direction.y);
        EXPECT_EQ(input->getHeldActions(), c.held);
    }
}

TEST_F(InputControllerTest, MotorSpeedIsTheLinkersSpeedOncePerHeldMotorAction) {
    auto* linker = engine::autoreleased(new KZModelLinker());
    dynamic_cast<KZPAttributeFloat*>(linker->getAttributeByName("Speed"))->setValue(3);
    // With a speed of 3, each held clockwise action adds -3 and each counterclockwise one adds 3.
    // Two clockwise presses make -6, one of each cancels out, and releasing the clockwise one of a
    // pair leaves 3. A held direction adds nothing.
    const struct {
        std::vector<Step> steps;
        float speed;
    } cases[] = {
        {{}, 0},
        {{press(kInputActionMotorCW)}, -3},
        {{press(kInputActionMotorCCW)}, 3},
        {{press(kInputActionMotorCW), press(kInputActionMotorCCW)}, 0},
        {{press(kInputActionMotorCW), press(kInputActionMotorCW)}, -6},
        {{press(kInputActionMotorCW), press(kInputActionMotorCCW), release(kInputActionMotorCW)}, 3},
        {{press(kInputActionMotorCCW), press(kInputActionLeft)}, 3},
    };
    for (const auto& c : cases) {
        input->reset();
        for (const Step& step : c.steps)
            step.press ? input->actionBegan(step.action, nullptr) : input->actionEnded(step.action, nullptr);
        EXPECT_EQ(input->getMotorSpeed(nullptr, linker), c.speed) << c.steps.size() << " steps";
    }
    EXPECT_EQ(input->getMotorSpeed(nullptr, nullptr), 0) << "no linker, no speed";
}

TEST_F(InputControllerTest, GamePadButtonsBeginAndEndTheirActionsWithoutASender) {
    std::vector<std::string> actions;
    // Subscribes to the whole range of actions, so that a button starting a wrong or an additional
    // action shows up in the list. A sender would change the text and fail the comparison.
    for (int action = kInputActionUp; action <= kInputActionSwipeDown; ++action) {
        KZPActionSubscription subscription;
        subscription.action = action;
        subscription.target = this;
        subscription.callback = [&actions, action](engine::Ref* sender) {
            actions.push_back(std::to_string(action) + (sender ? " with a sender" : ""));
        };
        input->subscribeAction(subscription);
    }
    // Buttons 12 to 15 give actions 1, 3, 2 and 4, so the order isn't the same on both sides.
    // Buttons 2, 11 and 16 border on mapped ones and start nothing, which the null marks.
    const struct {
        int button;
        const char* action;
    } cases[] = {
        {0, "5"}, {1, "8"}, {12, "1"}, {13, "3"}, {14, "2"}, {15, "4"}, {2, nullptr}, {11, nullptr}, {16, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        actions.clear();
        engine::ScopedLogCapture log;
        input->gamepadButtonPressed(c.button);
        EXPECT_EQ(actions, c.action ? std::vector<std::string>{c.action} : std::vector<std::string>{});
        input->gamepadButtonReleased(c.button);
        // The list isn't cleared after the press, so a mapped button makes two entries: one as the
        // action begins and one as it ends.
        EXPECT_EQ(actions.size(), c.action ? 2u : 0u);
        EXPECT_TRUE(log.contains("Gamepad press button: " + std::to_string(c.button)));
        EXPECT_TRUE(log.contains("Gamepad release button: " + std::to_string(c.button)));
        EXPECT_TRUE(input->getHeldActions().empty());
    }
}

TEST_F(InputControllerTest, GamePadAxesReadZeroInsideAQuarterOfTheirRange) {
    // The value is divided by 32768 and read as zero while it is less than 8192 from the middle.
    // So 8191 gives 0, 8192 gives exactly 0.25, and the two ends give 0.999969 and -1, as the
    // positive side has one step fewer. The values past the limit are not stretched to start from
    // zero.
    const struct {
        int value;
        const char* read;
    } cases[] = {
        {0, "0.000000"},       {8191, "0.000000"},       {8192, "0.250000"},  {-8191, "0.000000"},
        {-8192, "-0.250000"},  {16384, "0.500000"},      {32767, "0.999969"}, {-32768, "-1.000000"},
    };
    for (const auto& c : cases) {
        engine::ScopedLogCapture log;
        input->gamepadAxisMoved(c.value, 1);
        EXPECT_TRUE(log.contains("Gamepad axis: 1   value: " + std::to_string(c.value) + "   valueF: " + c.read))
            << c.value << ": " << (log.lines().empty() ? "" : log.lines().back());
    }
}

}  // namespace
