/*
 * Tests the helpers that components build on, mostly without a concrete component: splitting event
 * keys, matching controls, subscribing to input, swapping a body's shape fixture and postponing
 * changes while the world steps. Key parsing needs no game and runs as a plain test; the others
 * use the game fixture. A subscription or a shape swap is undone later, by a destructor or a
 * restore, and by then the controller or body it was made on may have been replaced. Several tests
 * therefore replace it in between and check that the newer one is left alone.
 */
#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/KZComponent.h"
#include "game/KZComponentSupport.h"
#include "game/KZPInputController.h"
#include "model/classes/KZModelComponent.h"
#include "tests/game/GameFixture.h"
#include "ui/KZPInputActions.h"

namespace {

// In "kSwitch-left-door-1" the first dash ends the kind and the last begins the index, so the name
// keeps its own dash. With a single dash the rest is the name and the index is empty; without one
// the whole key is the kind. Two dashes in a row, as in "kSwipe--2", give an empty name.
TEST(EventSourceTest, AKeySplitsAtItsFirstAndLastDash) {
    struct Case {
        const char* key;
        const char* kind;
        const char* name;
        const char* index;
    } cases[] = {
        {"kButton-Jump-0", "kButton", "Jump", "0"},
        {"kSwitch-left-door-1", "kSwitch", "left-door", "1"},
        {"kSwipe-a--b-3", "kSwipe", "a--b", "3"},
        {"kSwipe--2", "kSwipe", "", "2"},
        {"kButton-Jump", "kButton", "Jump", ""},
        {"kEventStart", "kEventStart", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const KZPEventSource source = KZPEventSource::parse(c.key);
        EXPECT_EQ(source.kind, c.kind) << c.key;
        EXPECT_EQ(source.name, c.name) << c.key;
        EXPECT_EQ(source.index, c.index) << c.key;
    }
}

class ComponentSupportTest : public GameFixture {
protected:
    void TearDown() override {
        // The controller is shared by the whole process and would otherwise carry over into the
        // next test.
        KZPInputController::purgeSharedController();
        GameFixture::TearDown();
    }

    // A UI node whose model is of the class and name given, as the sender
    // of an input action.
    static engine::Node* control(const std::string& className, const std::string& name) {
        auto* model = engine::autoreleased(new KZModel(className, "Untitled"));
        // Matching goes by the name attribute, so the name is set there and the constructor gets a
        // neutral one.
        model->getNameAttribute()->setValue(name);
        engine::Node* node = engine::Node::create();
        node->setUserObject(model);
        return node;
    }
    // Records which callback heard which action.
    KZPComponentSubscriptions::Callback recorder(const std::string& what, int action) {
        // Writes down the number given when subscribing, not the action that arrives, so a test
        // can tell the callbacks apart by their text.
        return [this, what, action](engine::Ref*) { heard.push_back(what + " " + std::to_string(action)); };
    }
    std::vector<std::string> heard;
};

TEST_F(ComponentSupportTest, ComponentsStartDisabledAndOnlyTheirKindsClassNamesMakeOne) {
    KZComponent plain;
    EXPECT_FALSE(plain.isEnabled());
    EXPECT_EQ(plain.getOwner(), nullptr);
    EXPECT_FALSE(plain.isIsoJump());
    EXPECT_EQ(KZComponent::createComponent(nullptr), nullptr);
    // Near misses of the move component's class name: the bare prefix, another kind, a wrong
    // letter case and a longer name. The factory compares whole names and returns null for these.
    for (const char* className : {"KZModelComponent", "KZModelComponentDamage", "KZModelComponentmove",
                                  "KZModelComponentMoveX"}) {
        auto* model = engine::autoreleased(new KZModelComponent(className, "Untitled"));
        EXPECT_EQ(KZComponent::createComponent(model), nullptr) << className;
    }
}

// Class and name must both match exactly: a trailing space or a longer class name is enough to
// fail.
TEST_F(ComponentSupportTest, OnlyAControlOfTheKeysNameMatches) {
    struct Case {
        const char* className;
        const char* name;
        bool matches;
    } cases[] = {
        {"KZModelObjectButtonControl", "Go", true},
        {"KZModelObjectButtonSwitch", "Go", true},
        {"KZModelObjectSwipeControl", "Go", true},
        {"KZModelObjectSwipeControl", "Go ", false},
        {"KZModelObjectButton", "Go", false},
        {"KZModelObjectButtonControlled", "Go", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KZPControlMatches(control(c.className, c.name), "Go"), c.matches) << c.className << " " << c.name;
    // The empty name must not match a sender that is missing or has no model to take a name from.
    EXPECT_FALSE(KZPControlMatches(nullptr, ""));
    EXPECT_FALSE(KZPControlMatches(engine::Node::create(), ""));
    // The right model passed by itself is refused too, since the sender has to be a node that
    // carries it.
    EXPECT_FALSE(KZPControlMatches(engine::autoreleased(new KZModel("KZModelObjectButtonControl", "Go")), "Go"));
}

// For buttons and switches index 0 starts on action 11 and stops on 12; index 1 or a missing index
// turns the two round. Swipes have a start and no stop, and an index outside the table's four
// makes no subscription.
TEST_F(ComponentSupportTest, ControlKeysChooseTheActionsOfPressAndRelease) {
    struct Case {
        const char* key;
        std::vector<std::string> heard;  // after actions 11 to 16, each begun once
    } cases[] = {
        {"kButton-Go-0", {"press 11", "release 12"}},
        {"kSwitch-Go-0", {"press 11", "release 12"}},
        {"kSwitch-Go-1", {"release 11", "press 12"}},
        {"kButton-Go", {"release 11", "press 12"}},
        {"kSwipe-Go-0", {"press 13"}},
        {"kSwipe-Go-1", {"press 14"}},
        {"kSwipe-Go-2", {"press 15"}},
        {"kSwipe-Go-37", {"press 16"}},
        {"kSwipe-Go-4", {}},
        {"kSwipe-Go", {}},
        {"kEventStart", {}},
        {"kEventCollision", {}},
        {"kbutton-Go-0", {}},
    };
    KZPInputController* input = KZPInputController::sharedInputController();
    for (const Case& c : cases) {
        heard.clear();
        int firing = 0;
        // Lives for one case, so its destructor takes the callbacks off the shared controller
        // before the next key is tried. Otherwise earlier cases would be heard again.
        KZPComponentSubscriptions subscriptions;
        // The callbacks read firing by reference and so report the action being sent at that
        // moment. They run even though the sender is null: subscribing does not check the sender,
        // which is left to the callback.
        subscriptions.subscribeControl(
            KZPEventSource::parse(c.key), [&](engine::Ref*) { heard.push_back("press " + std::to_string(firing)); },
            [&](engine::Ref*) { heard.push_back("release " + std::to_string(firing)); });
        for (firing = kInputActionButtonPress; firing <= kInputActionSwipeDown; ++firing)
            input->actionBegan(firing, nullptr);
        EXPECT_EQ(heard, c.heard) << c.key;
    }
}

TEST_F(ComponentSupportTest, SubscriptionsLeaveTheControllerTheyWereMadeOnAndNoOther) {
    KZPInputController* first = KZPInputController::sharedInputController();
    // Keeps the first controller alive after another takes the shared slot, so that actions can
    // still be sent to it.
    first->retain();
    auto subscriptions = std::make_unique<KZPComponentSubscriptions>();
    subscriptions->subscribe(kInputActionButtonPress, recorder("old", 11));
    // A second callback for the same action: the destructor has to remove both.
    subscriptions->subscribe(kInputActionButtonPress, recorder("old again", 11));

    // A later field's controller takes the slot and hears its own.
    KZPInputController* second = KZPInputController::create();
    ASSERT_EQ(KZPInputController::currentSharedController(), second);
    KZPComponentSubscriptions others;
    others.subscribe(kInputActionButtonPress, recorder("new", 11));

    // Destroyed while the second controller is the current one. Had the removal gone to the
    // current controller, the old callbacks would still be heard from the first.
    subscriptions.reset();
    first->actionBegan(kInputActionButtonPress, nullptr);
    second->actionBegan(kInputActionButtonPress, nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"new 11"}));
    first->release();
}

TEST_F(ComponentSupportTest, SubscriptionsOutlivingTheirControllerMakeNoNewOne) {
    auto subscriptions = std::make_unique<KZPComponentSubscriptions>();
    subscriptions->subscribe(kInputActionButtonRelease, recorder("gone", 12));
    KZPInputController::purgeSharedController();
    ASSERT_EQ(KZPInputController::currentSharedController(), nullptr);
    // The destructor has to ask for the current controller without creating one, as a controller
    // made during cleanup would take the shared slot.
    subscriptions.reset();
    EXPECT_EQ(KZPInputController::currentSharedController(), nullptr);
}

// Shape swaps

class ShapeSwapTest : public GameFixture {
protected:
    // A dynamic object whose own outline is a 20-point square, under gravity.
    TestObject* mover() {
        // Gravity matters to the test in which the body falls; the others do not step the world.
        physics->getWorld()->SetGravity(b2Vec2(0, -10));
        TestObject* made = object("mover", {0, 100});
        physics->setType(made->getBody(), b2_dynamicBody);
        return made;
    }
    KZModelPolygon* square(float side) {
        auto* shape = engine::autoreleased(new KZModelPolygon());
        shape->setBox(engine::Size(side, side), engine::Point());
        return shape;
    }
    // The sides, in points, of the body's fixtures' boxes, first fixture first.
    static std::vector<float> fixtureWidths(b2Body* body) {
        std::vector<float> widths;
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            const b2AABB box = fixture->GetAABB(0);
            // The box Box2D keeps is slightly larger than the outline because of the polygon's
            // skin. Rounding to whole points takes that off again.
            widths.push_back(std::round((box.upperBound.x - box.lowerBound.x) / kMetresPerPoint));
        }
        return widths;
    }
};

TEST_F(ShapeSwapTest, ASwapReplacesTheShapeFixtureUntilItIsRestored) {
    TestObject* owner = mover();
    KZPShapeSwap swap;
    ASSERT_TRUE(KZPSwapShapeFixture(owner, square(40), swap));
    EXPECT_TRUE(swap.isActive());
    EXPECT_EQ(fixtureWidths(owner->getBody()), std::vector<float>{40});
    EXPECT_EQ(owner->getBody()->GetFixtureList(), swap.fixture);
    // The new fixture must lead back to its object like the original one, so that code which
    // starts from a fixture can find the owner.
    EXPECT_EQ(getBodyOwner<KZPObjectAsset>(swap.fixture), owner);
    EXPECT_FALSE(swap.fixture->IsSensor());

    KZPRestoreShapeFixture(owner, swap);
    EXPECT_FALSE(swap.isActive());
    EXPECT_EQ(fixtureWidths(owner->getBody()), std::vector<float>{20});
    EXPECT_EQ(getBodyOwner<KZPObjectAsset>(owner->getBody()->GetFixtureList()), owner);
    // Nothing stands any more: a second restore changes nothing.
    KZPRestoreShapeFixture(owner, swap);
    EXPECT_EQ(fixtureWidths(owner->getBody()), std::vector<float>{20});
}

TEST_F(ShapeSwapTest, AShapeThatMakesNoFixtureChangesNothingUnlessTheFixtureMustGoAnyway) {
    TestObject* owner = mover();
    auto* empty = engine::autoreleased(new KZModelPolygon());
    KZPShapeSwap swap;
    EXPECT_FALSE(KZPShapeMakesFixture(owner, empty));
    // Refused before anything is removed: the owner's fixture stays and the swap does not become
    // active.
    EXPECT_FALSE(KZPSwapShapeFixture(owner, empty, swap));
    EXPECT_FALSE(KZPSwapShapeFixture(owner, nullptr, swap));
    EXPECT_FALSE(swap.isActive());
    EXPECT_EQ(fixtureWidths(owner->getBody()), std::vector<float>{20});
    // A restore without a standing swap rebuilds nothing.
    KZPRestoreShapeFixture(owner, swap);
    EXPECT_EQ(fixtureWidths(owner->getBody()), std::vector<float>{20});

    // With the last argument true the owner's fixture goes even though nothing replaces it. The
    // swap then stands with a null fixture, so a null there does not mean there is nothing to
    // restore.
    ASSERT_TRUE(KZPSwapShapeFixture(owner, empty, swap, true));
    EXPECT_EQ(swap.fixture, nullptr);
    EXPECT_EQ(owner->getBody()->GetFixtureList(), nullptr);
    KZPRestoreShapeFixture(owner, swap);
    EXPECT_EQ(fixtureWidths(owner->getBody()), std::vector<float>{20});
}

// Swaps of 40 and then 60 leave the 60 alone on the body. If the first ends first, the 60 stays
// until the second ends. If the second ends first, the owner's own 20 returns at once, not the 40,
// and the end of the first changes nothing.
TEST_F(ShapeSwapTest, InterleavedSwapsNeverLeaveTwoShapeFixtures) {
    struct Case {
        const char* what;
        bool firstEndsFirst;
        std::vector<float> afterFirstEnds, afterBothEnd;
    } cases[] = {
        // The first one's fixture went with the second swap: it forgets it
        // and leaves the shape to the second.
        {"first ends first", true, {60}, {20}},
        {"second ends first", false, {20}, {20}},
    };
    for (const Case& c : cases) {
        TestObject* owner = mover();
        KZPShapeSwap first, second;
        ASSERT_TRUE(KZPSwapShapeFixture(owner, square(40), first));
        ASSERT_TRUE(KZPSwapShapeFixture(owner, square(60), second));
        EXPECT_EQ(fixtureWidths(owner->getBody()), std::vector<float>{60}) << c.what;
        if (c.firstEndsFirst) {
            KZPRestoreShapeFixture(owner, first);
            EXPECT_EQ(fixtureWidths(owner->getBody()), c.afterFirstEnds) << c.what;
            KZPRestoreShapeFixture(owner, second);
        } else {
            KZPRestoreShapeFixture(owner, second);
            KZPRestoreShapeFixture(owner, first);
            EXPECT_EQ(fixtureWidths(owner->getBody()), c.afterFirstEnds) << c.what;
        }
        EXPECT_EQ(fixtureWidths(owner->getBody()), c.afterBothEnd) << c.what;
    }
}

TEST_F(ShapeSwapTest, ASwapOutlivedByItsBodyTouchesNoFixtureOfTheNextBody) {
    TestObject* owner = mover();
    KZPShapeSwap swap;
    ASSERT_TRUE(KZPSwapShapeFixture(owner, square(40), swap));
    owner->createBody(physics, false);  // a new body, whose fixture may reuse the old one's memory
    physics->setType(owner->getBody(), b2_dynamicBody);
    // The swap still holds a pointer into the old body. Because the memory may be reused, an equal
    // pointer would not prove that its fixture still stands, and the new body has to keep its
    // 20-point shape.
    KZPRestoreShapeFixture(owner, swap);
    EXPECT_EQ(fixtureWidths(owner->getBody()), std::vector<float>{20});
}

TEST_F(ShapeSwapTest, ADynamicBodyWithASwappedInFixtureStillFalls) {
    TestObject* owner = mover();
    KZPShapeSwap swap;
    ASSERT_TRUE(KZPSwapShapeFixture(owner, square(40), swap));
    // The swapped-in fixture has no density and adds no mass, yet the body must have a mass of 1
    // for gravity to go on moving it.
    EXPECT_EQ(swap.fixture->GetDensity(), 0);
    EXPECT_FLOAT_EQ(owner->getBody()->GetMass(), 1);
    const float start = owner->getBody()->GetPosition().y;
    for (int i = 0; i < 30; ++i) stepWorld();
    // The bound asks for a clear fall rather than an exact distance.
    EXPECT_LT(owner->getBody()->GetPosition().y, start - 0.5f);
}

// Changes while the world steps

TEST_F(ComponentSupportTest, ChangesAskedForWhileTheWorldStepsWaitForThePendingRun) {
    TestObject* still = object("still", {0, 0});
    // At 5 points apart the two squares overlap from the outset, so the collision listener runs
    // during the first step.
    TestObject* falling = object("falling", {0, 5});
    physics->setType(falling->getBody(), b2_dynamicBody);
    KZPOwnerChanges changes;
    std::vector<std::string> ran;
    falling->addEventListener(kObjectEventCollision, [&](KZPObjectAsset* self, KZPObjectAsset*) {
        // The owner tells whether its world is locked, and if so the change is stored. It copies
        // self, a parameter of the listener that is gone when the change runs; what it takes by
        // reference lives as long as the test.
        changes.run(self, [&, self] {
            ran.push_back(self->getPhysicsWorld()->isLocked() ? "locked" : "unlocked");
        });
    });
    stepWorld();
    // Proves that the contact took place; without it the empty list below could simply mean that
    // nothing collided.
    ASSERT_FALSE(still->heard.empty());
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(changes.hasPending());
    // Runs once the step is over, so the change finds the world unlocked. Afterwards nothing is
    // pending, so it is not run twice.
    changes.runPending();
    EXPECT_EQ(ran, std::vector<std::string>{"unlocked"});
    EXPECT_FALSE(changes.hasPending());

    // Outside a step a change runs within the call itself, and so does one without an owner, which
    // has no world to wait for.
    changes.run(falling, [&] { ran.push_back("at once"); });
    changes.run(nullptr, [&] { ran.push_back("no owner"); });
    EXPECT_EQ(ran, (std::vector<std::string>{"unlocked", "at once", "no owner"}));
}

}  // namespace
