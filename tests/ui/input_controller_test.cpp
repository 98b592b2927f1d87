/*
 * Checks that the shared input controller survives changes to its subscriptions while it is
 * calling them. Subscribers write their names into one list, so the order and number of calls can
 * be compared after a dispatch. Callbacks destroy, remove or add subscribers or dispatch again
 * from inside a call, and a second dispatch then shows what is left in the controller. Subscribers
 * are locals of the test body, so they unsubscribe before TearDown() purges the controller they
 * point to.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "ui/KZPInputController.h"

namespace {

// A subscriber that leaves the controller when it dies, as a game object
// does; its callback reads its own fields, so a call after its death reads
// freed memory.
struct Subscriber {
    Subscriber(KZPInputController* c, std::vector<std::string>& h, std::string n)
        : controller(c), heard(h), name(std::move(n)) {}
    // The controller finds entries by the target pointer, which is why subscribe() stores this as
    // the target.
    ~Subscriber() { controller->unsubscribeTarget(this); }

    void subscribe(int action, std::function<void()> then = nullptr) {
        KZPActionSubscription subscription;
        subscription.action = action;
        subscription.target = this;
        subscription.callback = [this, then](engine::Ref*) {
            // The name is recorded before the extra step runs, because that step may destroy this
            // subscriber; no field is touched after it.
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
    // Purging drops the subscriptions along with the controller. The next test gets a new fixture
    // object, whose input member fetches the shared controller again.
    void TearDown() override { KZPInputController::purgeSharedController(); }

    // The three ways an action reaches its subscribers.
    enum Dispatch { began, ended, fired };
    void dispatch(Dispatch how, int action) {
        switch (how) {
        case began: input->actionBegan(action, nullptr); break;
        case ended: input->actionEnded(action, nullptr); break;
        // fireAction() takes the action second, after the object, unlike the other two calls.
        case fired: input->fireAction(nullptr, action, 0); break;
        }
    }

    KZPInputController* input = KZPInputController::sharedInputController();
    std::vector<std::string> heard;
};

TEST_F(InputControllerTest, ASubscriberDestroyedByAnotherDuringADispatchIsNotCalled) {
    for (Dispatch how : {began, ended, fired}) {
        SCOPED_TRACE(how);
        heard.clear();
        auto first = std::make_unique<Subscriber>(input, heard, "first");
        auto second = std::make_unique<Subscriber>(input, heard, "second");
        auto third = std::make_unique<Subscriber>(input, heard, "third");
        // The callback runs in both dispatches; the second time the pointer is already empty and
        // reset() does nothing.
        first->subscribe(kInputActionJump, [&] { second.reset(); });
        second->subscribe(kInputActionJump);
        third->subscribe(kInputActionJump);
        dispatch(how, kInputActionJump);
        EXPECT_EQ(heard, (std::vector<std::string>{"first", "third"}));

        // A repeat on the changed list shows that the removal took out the right entry and left
        // the others in order.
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
             // The callback runs again in the next dispatch; without this check it would replace
             // the added subscriber in the middle of that dispatch.
             if (added) return;
             added = std::make_unique<Subscriber>(input, heard, "added");
             added->subscribe(kInputActionShoot);
         },
         {"self", "other"},
         {"self", "other", "added"}},
        {"dispatches again",
         [this](auto&, auto&, auto&) {
             // The size check ends the recursion. The outer call records self, making the size 1,
             // and dispatches again; the inner round records self and other, and then the outer
             // round goes on to other. That gives self, self, other, other.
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
        // The second round goes through actionEnded(), which reaches the same subscriptions as
        // actionBegan().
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
    // Of the two Jump entries one goes and one stays, and the Shoot entry goes too: two removals,
    // two log lines. The Jump dispatch below is therefore heard once and the Shoot dispatch not at
    // all. The destructor of the subscriber takes out the Jump entry that is left.
    input->unsubscribeTarget(&a);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("action unsubscribed"));
    input->actionBegan(kInputActionJump, nullptr);
    input->actionBegan(kInputActionShoot, nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"a"}));
}

}  // namespace
