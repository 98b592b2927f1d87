/*
 * Checks the move component on real game objects: a model with an event key goes on an asset, an
 * object with a Box2D body is made from it, and the component's state, the body's velocity and its
 * fixtures are read back. Starts and stops asked for by controls, contacts or the start event are
 * requests that take effect in the owner's update, so those tests send input and then call update.
 * Tests of what a start itself does use the key kEventNone and call setActive directly. The input
 * controller, world settings and switch states are shared by the whole process, so the fixture
 * resets them around each test.
 */
#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/KZComponentMove.h"
#include "game/KZComponentSupport.h"
#include "game/KZPAnimationObject.h"
#include "game/KZPInputController.h"
#include "game/KZPWorldSettings.h"
#include "model/classes/KZModelComponentsInput.h"
#include "model/classes/KZModelObjectImage.h"
#include "platform/audio/AudioEngine.h"
#include "tests/game/GameFixture.h"
#include "tests/support/KZStandInControls.h"
#include "ui/KZPInputActions.h"
#include "ui/KZPSwitchStates.h"

namespace {

// One frame at 60 per second. The countdown tests depend on its value as a float, which is not
// exactly a sixtieth.
constexpr float kStep = 1.0f / 60;

// Tells the move components of its owner that a jump is under way while
// enabled.
class JumpLike : public KZComponent {
public:
    bool isIsoJump() const override { return true; }
};

class MoveTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        KZPInputController::purgeSharedController();
        KZPWorldSettings::purgeSharedWorldSettings();
        // With a scale of 1 the numbers put in a model can be compared directly with the
        // velocities read from the body.
        KZPWorldSettings::sharedWorldSettings()->setVelocityScale(1);
        controls = std::make_unique<testsupport::StandInControlClasses>();
        clearSwitchStates();
    }
    void TearDown() override {
        layer->removeAllChildrenWithCleanup(true);
        engine::AutoreleasePool::sharedPool().drain();
        KZPInputController::purgeSharedController();
        clearSwitchStates();
        controls.reset();
        GameFixture::TearDown();
        KZPWorldSettings::purgeSharedWorldSettings();
    }

    // The event key decides what starts the component: "kButton-Go-0" listens to a control called
    // Go, while "kEventNone" leaves the start to the test's own call of setActive.
    KZModelComponentMove* moveModel(const std::string& event) {
        auto* model = create<KZModelComponentMove>("KZModelComponentMove");
        setKey(model, "Event", event);
        return model;
    }
    static void setKey(KZModel* model, const char* name, const std::string& key) {
        // The name must belong to an enum attribute, since the cast yields null for another type.
        // The same holds for the helpers below with their own attribute types.
        dynamic_cast<KZPAttributeEnum*>(model->getAttributeByName(name))->setValue(key);
    }
    static void setFlag(KZModel* model, const char* name, bool value) {
        dynamic_cast<KZPAttributeBoolean*>(model->getAttributeByName(name))->setValue(value);
    }
    static void setNumber(KZModel* model, const char* name, float value) {
        auto* number = dynamic_cast<KZPAttributeFloat*>(model->getAttributeByName(name));
        number->setValue(value);
        // A number that is still marked empty counts as not given, whatever its value, so the mark
        // has to go along with setting it.
        number->setEmpty(false);
    }
    // Unmarks the parts it sets; NAN leaves a part marked empty.
    static void setLinear(KZModel* model, float x, float y) {
        auto* point = dynamic_cast<KZPAttributePoint*>(model->getAttributeByName("Linear Velocity"));
        // Zero takes the place of NAN so that no NAN enters the model; the marks set below tell a
        // missing part from a real zero.
        point->setValue(engine::Point(std::isnan(x) ? 0 : x, std::isnan(y) ? 0 : y));
        point->setXEmpty(std::isnan(x));
        point->setYEmpty(std::isnan(y));
    }
    // An animation of one image, with which the component takes its own
    // shape: a box of that width, 10 high (none for width 0).
    void withAnimation(KZModelComponentMove* model, float shapeWidth) {
        auto* made = create<KZModelAnimation>(KZModelAnimation::kClassName);
        made->setDuration(1);
        made->addFrame(create<KZModelObjectImage>("KZModelObjectImage"));
        dynamic_cast<KZPAttributeAnimation*>(model->getAttributeByName("Animation"))->setValue(made);
        // For width 0 the collision shape stays without a box, which gives a component that has an
        // animation but whose shape makes no fixture.
        if (shapeWidth > 0) model->getCollisionShape()->setBox(engine::Size(shapeWidth, 10), engine::Point());
    }

    // A colliding object on the layer whose asset carries the components,
    // with a dynamic body (none for side 0).
    TestObject* owner(const std::vector<KZModelComponent*>& components, float side = 20) {
        // The components go on the asset before the object is made from it, and moveOf later finds
        // them by their place in this list.
        KZModelObjectAsset* model = placed({0, 0}, side);
        for (KZModelComponent* component : components) model->getAsset()->addComponent(component);
        auto* made = engine::autoreleased(new TestObject(model));
        made->collisionMode = 1;
        layer->addChild(made, 0);
        made->setGameLayer(layer);
        made->createBody(physics, true);
        // Box2D ignores a velocity set on a static body, so the body must be dynamic for the tests
        // to give it one. With side 0 there is no body to change.
        if (made->getBody()) physics->setType(made->getBody(), b2_dynamicBody);
        return made;
    }
    static KZComponentMove* moveOf(KZPObject* object, std::size_t index = 0) {
        // An index past the last component throws, and a component of another class gives null.
        return dynamic_cast<KZComponentMove*>(object->getComponents().at(index));
    }
    static b2Vec2 velocityOf(KZPObject* object) { return object->getBody()->GetLinearVelocity(); }
    // Of the fixture's own outline, in points to the nearest.
    static float widthOf(b2Fixture* fixture) {
        // Measures from the polygon's own vertices, so the skin that Box2D adds around a shape
        // does not count. A shape that is not a polygon gives 0.
        const auto* polygon = dynamic_cast<const b2PolygonShape*>(fixture->GetShape());
        if (!polygon) return 0;
        float low = polygon->m_vertices[0].x, high = low;
        for (int i = 1; i < polygon->m_count; ++i) {
            low = std::min(low, polygon->m_vertices[i].x);
            high = std::max(high, polygon->m_vertices[i].x);
        }
        // Rounding removes the float error of the conversion to metres and back, so that callers
        // can compare with whole numbers such as 60.
        return std::round((high - low) / kMetresPerPoint);
    }

    // A lift whose component, with a shape 60 wide, starts as a block
    // touches it inside the world's step.
    TestObject* startedWhileTheWorldSteps() {
        KZModelComponentMove* model = moveModel("kEventNone");
        withAnimation(model, 60);
        TestObject* lift = owner({model});
        // At 5 points from the lift's centre the block overlaps its 20-point square from the
        // outset, so the contact begins in the first step.
        object("block", {0, 5});
        // The listener runs inside the step, while the world is locked and Box2D lets no fixture
        // be created or destroyed. This is what makes the start postpone its change of shape.
        lift->addEventListener(kObjectEventCollision,
                               [](KZPObjectAsset* self, KZPObjectAsset*) { moveOf(self)->setActive(true, false); });
        stepWorld();
        return lift;
    }

    engine::Node* sender(const std::string& className, const std::string& name) {
        return testsupport::makeControlSender(testsupport::addStandInControl(className, name));
    }
    engine::Node* button(const std::string& name) { return sender("KZModelObjectButtonControl", name); }
    static KZPInputController* input() { return KZPInputController::sharedInputController(); }
    // Goes straight to the controller without updating an object, so a test can look at the state
    // between the input and the update that acts on it.
    static void press(engine::Ref* from) { input()->actionBegan(kInputActionButtonPress, from); }
    static void release(engine::Ref* from) { input()->actionEnded(kInputActionButtonRelease, from); }

    std::unique_ptr<testsupport::StandInControlClasses> controls;
};

TEST_F(MoveTest, TheFactoryMakesAMoveComponentFromItsModel) {
    // The factory returns an owning pointer, which lives until the end of this statement; the
    // component is not kept.
    EXPECT_NE(dynamic_cast<KZComponentMove*>(KZComponent::createComponent(moveModel("kEventNone")).get()), nullptr);
}

TEST_F(MoveTest, APressStartsItAtTheNextUpdateAndAReleaseStopsIt) {
    KZModelComponentMove* model = moveModel("kButton-Go-0");
    setLinear(model, 3, 4);
    TestObject* lift = owner({model});
    KZComponentMove* move = moveOf(lift);
    engine::Node* go = button("Go");

    press(go);
    // The press leaves the component disabled and is acted on in update. The release below works
    // the same way: the component stays enabled until the update that follows it.
    EXPECT_FALSE(move->isEnabled());
    lift->update(kStep);
    EXPECT_TRUE(move->isEnabled());
    // A component started by a button takes motion control from its owner and gives it back when
    // it stops. One started by kEventStart leaves it on, as a later test shows.
    EXPECT_FALSE(lift->hasMotionControl());
    EXPECT_FLOAT_EQ(velocityOf(lift).x, 3);
    EXPECT_FLOAT_EQ(velocityOf(lift).y, 4);

    release(go);
    EXPECT_TRUE(move->isEnabled());
    lift->update(kStep);
    EXPECT_FALSE(move->isEnabled());
    EXPECT_TRUE(lift->hasMotionControl());
}

TEST_F(MoveTest, APressAndAReleaseInOneFrameStartAndThenStop) {
    KZModelComponentMove* model = moveModel("kButton-Go-0");
    setNumber(model, "Timeout", 5);
    TestObject* lift = owner({model});
    engine::Node* go = button("Go");
    press(go);
    release(go);
    // One update handles both requests, the start before the stop. Being disabled afterwards would
    // also fit a press that was lost, so the timeout of 5 serves as the trace of the start. It is
    // still exactly 5 because the stop came before any countdown.
    lift->update(kStep);
    EXPECT_FALSE(moveOf(lift)->isEnabled());
    EXPECT_FLOAT_EQ(moveOf(lift)->getTimeLeft(), 5);  // set by the start
}

// Traced for "kSwitch-Go-1": action 12 starts it and action 11 stops it, the reverse of index 0,
// so 11 alone only asks for a stop and nothing starts. "Activate On Release" reverses a button in
// the same way. For a swipe the index picks the direction, index 2 answering to action 15, and a
// button release does not stop it.
TEST_F(MoveTest, ControlsStartAndStopByKindIndexAndActivateOnRelease) {
    struct Case {
        const char* key;
        bool onRelease;
        std::vector<int> actions;  // begun (11, 13-16) or ended (12) by the control, one per frame
        std::vector<bool> enabled;  // after each frame
    } cases[] = {
        {"kButton-Go-0", false, {11, 12}, {true, false}},
        {"kButton-Go-0", true, {11, 12}, {false, true}},
        {"kSwitch-Go-0", false, {11, 12}, {true, false}},
        {"kSwitch-Go-1", false, {12, 11}, {true, false}},
        {"kSwitch-Go-1", false, {11}, {false}},
        {"kSwipe-Go-2", false, {13, 14, 16, 15}, {false, false, false, true}},
        {"kSwipe-Go-0", false, {13, 12}, {true, true}},
    };
    for (const Case& c : cases) {
        KZModelComponentMove* model = moveModel(c.key);
        setFlag(model, "Activate On Release", c.onRelease);
        TestObject* lift = owner({model});
        const std::string kind = KZPEventSource::parse(c.key).kind;
        engine::Node* go = sender(kind == "kSwipe"    ? "KZModelObjectSwipeControl"
                                  : kind == "kSwitch" ? "KZModelObjectButtonSwitch"
                                                      : "KZModelObjectButtonControl",
                                  "Go");
        for (std::size_t i = 0; i < c.actions.size(); ++i) {
            // Action 12 is sent as the end of an action and the others as a beginning, as a real
            // control would do.
            if (c.actions[i] == kInputActionButtonRelease)
                input()->actionEnded(c.actions[i], go);
            else
                input()->actionBegan(c.actions[i], go);
            // An update after each action keeps the requests apart, so every entry of the table
            // shows the effect of one action.
            lift->update(kStep);
            EXPECT_EQ(moveOf(lift)->isEnabled(), c.enabled[i]) << c.key << " on release " << c.onRelease << " #" << i;
        }
        // Takes this case's object off the layer before the next case makes another with a control
        // of the same name.
        lift->removeFromParentAndCleanup(true);
    }
}

TEST_F(MoveTest, OnlyAControlOfTheKeysNameCounts) {
    // The name is what lies between the first and the last dash of the key, here "left-door".
    // Controls named after a piece of it must not match, nor must a missing sender or a node
    // without a model.
    TestObject* lift = owner({moveModel("kButton-left-door-0")});
    press(button("left"));
    press(button("door"));
    press(nullptr);
    press(engine::Node::create());
    lift->update(kStep);
    EXPECT_FALSE(moveOf(lift)->isEnabled());
    press(button("left-door"));
    lift->update(kStep);
    EXPECT_TRUE(moveOf(lift)->isEnabled());
}

TEST_F(MoveTest, AnExclusiveStartGivesTheOthersOneMoreUpdateThenStopsThemAndStartsAfresh) {
    KZModelComponentMove* first = moveModel("kButton-A-0");
    setLinear(first, 1, 0);
    setNumber(first, "Timeout", 10);
    KZModelComponentMove* second = moveModel("kButton-B-0");
    setKey(second, "Mathematical Operation", "kAdd");
    setLinear(second, 0, 2);
    TestObject* lift = owner({first, second});
    press(button("A"));
    lift->update(kStep);
    ASSERT_TRUE(moveOf(lift, 0)->isEnabled());
    // Clears the velocity that the first component forced in the previous frame. An x of 1 found
    // below must then come from its update in the coming frame.
    lift->getBody()->SetLinearVelocity(b2Vec2(0, 0));

    press(button("B"));
    // In this update the first component runs and forces (1, 0) on the body; then the second
    // starts, gives the first one more update and stops it. Adding its own (0, 2) to the body's
    // velocity gives (1, 2).
    lift->update(kStep);
    // The first ran its own update and the one the second gave it.
    EXPECT_FALSE(moveOf(lift, 0)->isEnabled());
    // Three countdowns in all: one in the update that started it, one in its own update of the
    // second frame and one given by the second component, which leaves about 9.95.
    EXPECT_FLOAT_EQ(moveOf(lift, 0)->getTimeLeft(), 10 - kStep - kStep - kStep);
    EXPECT_TRUE(moveOf(lift, 1)->isEnabled());
    // Added to the velocity the first had forced.
    EXPECT_FLOAT_EQ(moveOf(lift, 1)->getVelocity().x, 1);
    EXPECT_FLOAT_EQ(moveOf(lift, 1)->getVelocity().y, 2);
}

TEST_F(MoveTest, AStartWaitsWhileAJumpIsUnderWay) {
    TestObject* lift = owner({moveModel("kButton-Go-0")});
    auto jump = std::make_unique<JumpLike>();
    // Ownership moves to the object below, so a plain pointer is kept to switch the jump on and
    // off.
    JumpLike* jumping = jump.get();
    lift->addComponent(std::move(jump));
    jumping->setEnabled(true);
    press(button("Go"));
    // Several updates show that the request is held for as long as the jump lasts, neither dropped
    // nor carried out late in the jump. It takes effect in the first update after the jump ends.
    for (int i = 0; i < 3; ++i) lift->update(kStep);
    EXPECT_FALSE(moveOf(lift)->isEnabled());
    EXPECT_TRUE(moveOf(lift)->isStartRequested());
    jumping->setEnabled(false);
    lift->update(kStep);
    EXPECT_TRUE(moveOf(lift)->isEnabled());
}

// With the body at (2, -3) and turning at 0.5, adding (4, 5) and 1.5 gives (6, 2) and 2, and
// multiplying gives (8, -15) and 0.75. A part marked empty takes the body's value. Without a body
// the present velocity counts as zero, so adding gives the model's numbers and multiplying gives
// zero.
TEST_F(MoveTest, TheVelocityComesFromTheOperationTheMarksAndTheBody) {
    const float none = NAN;
    struct Case {
        const char* what;
        const char* operation;
        float x, y, angular;  // the model's; NAN: marked empty
        bool body;
        bool keepVelocity;
        b2Vec2 start;  // the body's velocity
        float expectedX, expectedY, expectedAngular;
    } cases[] = {
        {"replace", "kReplace", 4, 5, 1.5f, true, false, {2, -3}, 4, 5, 1.5f},
        {"replace x", "kReplace", 4, none, none, true, false, {2, -3}, 4, -3, 0.5f},
        {"add", "kAdd", 4, 5, 1.5f, true, false, {2, -3}, 6, 2, 2},
        {"add y", "kAdd", none, 5, none, true, false, {2, -3}, 2, 2, 0.5f},
        {"multiply", "kMultiply", 4, 5, 1.5f, true, false, {2, -3}, 8, -15, 0.75f},
        {"multiply at rest", "kMultiply", 4, 5, 1.5f, true, false, {0, 0}, 0, 0, 0},
        {"keep", "kReplace", 4, 5, 1.5f, true, true, {2, -3}, 2, -3, 0.5f},
        {"keep, add", "kAdd", 4, 5, 1.5f, true, true, {2, -3}, 2, -3, 0.5f},
        {"unknown operation replaces", "kDivide", 4, 5, 1.5f, true, false, {2, -3}, 4, 5, 1.5f},
        {"replace, no body", "kReplace", 4, 5, 1.5f, false, false, {}, 4, 5, 1.5f},
        {"add, no body", "kAdd", 4, 5, 1.5f, false, false, {}, 4, 5, 1.5f},
        {"replace x, no body", "kReplace", 4, none, none, false, false, {}, 4, 0, 0},
        {"multiply, no body", "kMultiply", 4, 5, 1.5f, false, false, {}, 0, 0, 0},
        {"keep, no body", "kReplace", 4, 5, 1.5f, false, true, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        KZModelComponentMove* model = moveModel("kEventNone");
        setKey(model, "Mathematical Operation", c.operation);
        setLinear(model, c.x, c.y);
        // A number that is not set here stays marked empty, which is how the rows with NAN leave
        // the angular part out.
        if (!std::isnan(c.angular)) setNumber(model, "Angular Velocity", c.angular);
        TestObject* lift = owner({model}, c.body ? 20 : 0);
        ASSERT_EQ(lift->getBody() != nullptr, c.body) << c.what;
        if (!c.body) lift->collisionMode = 0;  // else without a shape it would keep its velocity
        if (c.body) {
            lift->getBody()->SetLinearVelocity(c.start);
            // The body turns at 0.5 in every row except the one at rest, which is recognised by
            // its zero x.
            lift->getBody()->SetAngularVelocity(c.start.x == 0 ? 0 : 0.5f);
        }
        // A second start shows what a first one left behind.
        KZComponentMove* move = moveOf(lift);
        // Had the first start written its result to the body, "add" would count from 6 and end at
        // 10 instead of 6. In the "keep" rows the first start takes the model's numbers, and the
        // second must return to the body's.
        move->setActive(true, false);
        move->setActive(false, false);
        move->setActive(true, c.keepVelocity);
        EXPECT_TRUE(move->isEnabled()) << c.what;
        EXPECT_FLOAT_EQ(move->getVelocity().x, c.expectedX) << c.what;
        EXPECT_FLOAT_EQ(move->getVelocity().y, c.expectedY) << c.what;
        EXPECT_FLOAT_EQ(move->getAngularVelocity(), c.expectedAngular) << c.what;
        lift->removeFromParentAndCleanup(true);
    }
}

TEST_F(MoveTest, EachUpdateForcesTheGivenPartsOnly) {
    KZModelComponentMove* linear = moveModel("kEventNone");
    setLinear(linear, NAN, 4);
    KZModelComponentMove* angular = moveModel("kEventNone");
    setNumber(angular, "Angular Velocity", 2);
    for (KZModelComponentMove* model : {linear, angular}) {
        TestObject* lift = owner({model});
        moveOf(lift)->setActive(true, false);
        // Set after the start, so the body differs from the component in both parts. The update
        // must then overwrite the given part and leave the others: (7, 1) becomes (7, 4) for the
        // linear model, and the turn of 0.25 becomes 2 for the angular one.
        lift->getBody()->SetLinearVelocity(b2Vec2(7, 1));
        lift->getBody()->SetAngularVelocity(0.25f);
        lift->update(kStep);
        const bool isLinear = model == linear;
        EXPECT_FLOAT_EQ(velocityOf(lift).x, 7);
        EXPECT_FLOAT_EQ(velocityOf(lift).y, isLinear ? 4 : 1);
        EXPECT_FLOAT_EQ(lift->getBody()->GetAngularVelocity(), isLinear ? 0.25f : 2);
    }
}

TEST_F(MoveTest, ATimeoutOfTwoSecondsLasts121StepsOfASixtieth) {
    KZModelComponentMove* model = moveModel("kButton-Go-0");
    setNumber(model, "Timeout", 2);
    TestObject* lift = owner({model});
    press(button("Go"));
    int steps = 0;
    // This update starts the component and already counts the first step. The loop's 119th update
    // makes the 120th countdown, which leaves a small rest; the 120th runs it out and the 121st
    // stops the component.
    lift->update(kStep);
    // The limit of 1000 makes a component that never stops fail the test rather than hang it.
    while (moveOf(lift)->isEnabled() && steps < 1000) {
        ++steps;
        lift->update(kStep);
    }
    // Counted down by a float, 2 s are not quite over after 120 steps; the
    // stop comes at the update after the one that ran out.
    EXPECT_EQ(steps, 121);
}

// A start needs a unit as owner, a character as the other object and a key that holds the id of
// the unit's asset. Extra type bits, as on a spawned unit, do no harm.
TEST_F(MoveTest, ACharacterTouchingAUnitOfTheAffectedAssetStartsIt) {
    struct Case {
        const char* what;
        int ownerType, otherType;
        bool keyIsOwnersAsset;
        const char* key;  // when not the owner's asset
        bool starts;
    } cases[] = {
        {"the unit's asset", kObjectTypeUnit, kObjectTypeCharacter, true, "", true},
        {"a spawned unit", kObjectTypeUnit | kObjectTypeSpawnedUnit, kObjectTypeCharacter, true, "", true},
        {"\"All\" never", kObjectTypeUnit, kObjectTypeCharacter, false, "-1", false},
        {"\"None\"", kObjectTypeUnit, kObjectTypeCharacter, false, "None", false},
        {"two units", kObjectTypeUnit, kObjectTypeUnit, true, "", false},
        {"a powerup", kObjectTypeUnit, kObjectTypePowerup, true, "", false},
    };
    for (const Case& c : cases) {
        KZModelComponentMove* model = moveModel("kEventCollision");
        TestObject* lift = owner({model});
        lift->setType(c.ownerType);
        const unsigned assetId = lift->getAssetModel()->getAsset()->getId();
        // Set when the component already exists, as the id is known only then. The component
        // therefore has to read the key when the contact happens.
        setKey(model, "Affected asset", c.keyIsOwnersAsset ? std::to_string(assetId) : std::string(c.key));
        TestObject* other = object("other", {100, 0});
        other->setType(c.otherType);
        // Reports the contact directly, without a world step; the other object stands 100 points
        // away and does not really touch the lift.
        lift->beginContact(other, nullptr, true);
        // The contact files a request, and the enabled state follows in the update, just as with a
        // press.
        EXPECT_EQ(moveOf(lift)->isStartRequested(), c.starts) << c.what;
        lift->update(kStep);
        EXPECT_EQ(moveOf(lift)->isEnabled(), c.starts) << c.what;
        lift->removeFromParentAndCleanup(true);
        other->removeFromParentAndCleanup(true);
    }
}

TEST_F(MoveTest, OnlyTheUnitsAssetCountsAndAnActiveComponentIgnoresTouches) {
    KZModelComponentMove* model = moveModel("kEventCollision");
    TestObject* lift = owner({model});
    lift->setType(kObjectTypeUnit);
    TestObject* rider = object("rider", {100, 0});
    rider->setType(kObjectTypeCharacter);
    // The key first names the rider's asset. The rider is the one that touches, but the unit's
    // asset is what is compared, so no start is requested.
    setKey(model, "Affected asset", std::to_string(rider->getAssetModel()->getAsset()->getId()));
    lift->beginContact(rider, nullptr, true);
    EXPECT_FALSE(moveOf(lift)->isStartRequested());

    // Now the key does match, so the component being active is the one reason left for ignoring
    // the touch.
    setKey(model, "Affected asset", std::to_string(lift->getAssetModel()->getAsset()->getId()));
    moveOf(lift)->setActive(true, false);
    lift->beginContact(rider, nullptr, true);
    EXPECT_FALSE(moveOf(lift)->isStartRequested());
}

TEST_F(MoveTest, AStartEventStartsAtTheFirstUpdateAndLeavesMotionControlOn) {
    KZModelComponentMove* model = moveModel("kEventStart");
    setLinear(model, 0, 1);
    TestObject* lift = owner({model});
    EXPECT_FALSE(moveOf(lift)->isEnabled());
    // A step of zero shows that the start needs an update but no time to pass.
    lift->update(0);
    EXPECT_TRUE(moveOf(lift)->isEnabled());
    EXPECT_TRUE(lift->hasMotionControl());
    EXPECT_FLOAT_EQ(velocityOf(lift).y, 1);
}

TEST_F(MoveTest, WhileActiveItShowsItsAnimationForTheDyingStateOnItsOwnShape) {
    KZModelComponentMove* model = moveModel("kEventNone");
    withAnimation(model, 60);
    TestObject* lift = owner({model});
    KZComponentMove* move = moveOf(lift);
    ASSERT_NE(move->getAnimation(), nullptr);
    // The animation exists before the start, hidden, and becomes the owner's current state
    // animation while the component is active.
    EXPECT_FALSE(move->getAnimation()->isVisible());

    move->setActive(true, false);
    EXPECT_EQ(lift->getCurrentStateAnimation(), move->getAnimation());
    EXPECT_EQ(move->getAnimation()->getParent(), lift);
    b2Fixture* fixture = lift->getBody()->GetFixtureList();
    ASSERT_NE(fixture, nullptr);
    // A single fixture shows that the component's shape replaced the owner's and was not added
    // beside it.
    EXPECT_EQ(fixture->GetNext(), nullptr);
    EXPECT_EQ(widthOf(fixture), 60);

    move->setActive(false, false);
    EXPECT_EQ(lift->getCurrentStateAnimation(), nullptr);
    EXPECT_FALSE(move->getAnimation()->isVisible());
    fixture = lift->getBody()->GetFixtureList();
    ASSERT_NE(fixture, nullptr);
    EXPECT_EQ(fixture->GetNext(), nullptr);
    // The end of the move brings back the owner's 20-point outline, again as the only fixture.
    EXPECT_EQ(widthOf(fixture), 20);
}

TEST_F(MoveTest, WithoutAFixtureFromItsShapeItKeepsThePreviousVelocity) {
    KZModelComponentMove* model = moveModel("kEventNone");
    withAnimation(model, 0);
    setLinear(model, 5, 5);
    TestObject* lift = owner({model});
    b2Fixture* own = lift->getBody()->GetFixtureList();
    lift->getBody()->SetLinearVelocity(b2Vec2(1, 1));
    // The start enables the component, but as its shape makes no fixture it stops short of taking
    // a velocity. The 0 found below is neither the model's 5 nor the body's 1. The same fixture
    // pointer throughout shows that the owner's shape was not rebuilt either.
    moveOf(lift)->setActive(true, false);
    EXPECT_TRUE(moveOf(lift)->isEnabled());
    EXPECT_EQ(moveOf(lift)->getVelocity().x, 0);
    EXPECT_EQ(lift->getBody()->GetFixtureList(), own);
    moveOf(lift)->setActive(false, false);
    EXPECT_EQ(lift->getBody()->GetFixtureList(), own);
    EXPECT_EQ(own->GetNext(), nullptr);
}

TEST_F(MoveTest, AForcedSwitchTurnsOverTheStoredSwitchStates) {
    KZModelComponentMove* model = moveModel("kEventNone");
    setFlag(model, "Forced Switch Button", true);
    TestObject* lift = owner({model});
    KZModel* on = testsupport::addStandInControl("KZModelObjectButtonSwitch", "on");
    KZModel* off = testsupport::addStandInControl("KZModelObjectButtonSwitch", "off");
    KZModel* unset = testsupport::addStandInControl("KZModelObjectButtonSwitch", "unset");
    switchStateMap[on] = true;
    switchStateMap[off] = false;
    moveOf(lift)->setActive(true, false);
    EXPECT_FALSE(switchStateMap.at(on));
    EXPECT_TRUE(switchStateMap.at(off));
    // Looking it up with the map's index operator would itself add an entry, so count is used to
    // show that a switch without a stored state gets none.
    EXPECT_EQ(switchStateMap.count(unset), 0u);
    moveOf(lift)->setActive(false, false);
    EXPECT_FALSE(switchStateMap.at(on));  // only a start turns them
}

TEST_F(MoveTest, AStartPlaysItsSoundAndAStopLetsItRun) {
    // A fresh audio engine keeps sounds of other tests out of this one, and the purge at the end
    // does the same for those that follow.
    engine::AudioEngine::purgeSharedAudioEngine();
    KZModelSound* sound = soundModel();
    KZModelComponentMove* model = moveModel("kEventNone");
    dynamic_cast<KZPAttributeSound*>(model->getAttributeByName("Sound"))->setValue(sound);
    TestObject* lift = owner({model});
    EXPECT_EQ(sound->getAudioId(), -1);
    moveOf(lift)->setActive(true, false);
    // The model's audio id is -1 until the sound is played. Its keeping the same id after the stop
    // shows that the stop left the sound alone.
    const int played = sound->getAudioId();
    EXPECT_NE(played, -1);
    moveOf(lift)->setActive(false, false);
    EXPECT_EQ(sound->getAudioId(), played);
    lift->removeFromParentAndCleanup(true);
    engine::AudioEngine::purgeSharedAudioEngine();
}

TEST_F(MoveTest, DyingStopsItKeepsItsShapeAndRefusesStarts) {
    KZModelComponentMove* model = moveModel("kButton-Go-0");
    withAnimation(model, 60);
    TestObject* lift = owner({model});
    KZComponentMove* move = moveOf(lift);
    move->setActive(true, false);
    b2Fixture* swapped = lift->getBody()->GetFixtureList();
    // Dying ends the move and returns motion control, but unlike an ordinary stop it keeps the
    // fixture that was swapped in, which the comparison of pointers below checks.
    lift->setState(kObjectStateDying);
    EXPECT_FALSE(move->isEnabled());
    EXPECT_TRUE(lift->hasMotionControl());
    EXPECT_EQ(lift->getCurrentStateAnimation(), nullptr);
    EXPECT_EQ(lift->getBody()->GetFixtureList(), swapped);
    press(button("Go"));
    lift->update(kStep);
    EXPECT_FALSE(move->isEnabled());
}

TEST_F(MoveTest, ItsEndLeavesAShapeThatAnotherSwapPutInPlace) {
    KZModelComponentMove* model = moveModel("kEventNone");
    withAnimation(model, 60);
    TestObject* lift = owner({model});
    moveOf(lift)->setActive(true, false);
    auto* lower = engine::autoreleased(new KZModelPolygon());
    lower->setBox(engine::Size(30, 5), engine::Point());
    KZPShapeSwap slide;
    // The second swap replaces the move's fixture with its own. The end of the move must notice
    // that its fixture is gone and leave the standing one, or the slide's shape would be lost.
    ASSERT_TRUE(KZPSwapShapeFixture(lift, lower, slide));
    moveOf(lift)->setActive(false, false);
    EXPECT_EQ(lift->getBody()->GetFixtureList(), slide.fixture);
    EXPECT_EQ(slide.fixture->GetNext(), nullptr);
}

TEST_F(MoveTest, AStartWhileTheWorldStepsSwapsTheShapeAtTheNextUpdate) {
    TestObject* lift = startedWhileTheWorldSteps();
    ASSERT_TRUE(moveOf(lift)->isEnabled());
    // The component is already enabled but the body still has the owner's shape, since the fixture
    // could not be changed inside the step. The next update makes up for it.
    EXPECT_EQ(widthOf(lift->getBody()->GetFixtureList()), 20);
    lift->update(kStep);
    EXPECT_EQ(widthOf(lift->getBody()->GetFixtureList()), 60);
    EXPECT_EQ(lift->getBody()->GetFixtureList()->GetNext(), nullptr);
}

TEST_F(MoveTest, AStartWhileTheWorldStepsAndAStopAfterItLeaveTheOwnersShape) {
    TestObject* lift = startedWhileTheWorldSteps();
    ASSERT_TRUE(moveOf(lift)->isEnabled());
    // The stop comes before the postponed swap has run. The update that follows must not put in
    // the 60-point shape of a move that is over.
    moveOf(lift)->setActive(false, false);
    lift->update(kStep);
    b2Fixture* fixture = lift->getBody()->GetFixtureList();
    ASSERT_NE(fixture, nullptr);
    EXPECT_EQ(widthOf(fixture), 20);
    EXPECT_EQ(fixture->GetNext(), nullptr);
}

TEST_F(MoveTest, ACopyOfStatesStartsMoveComponentsAtTheBodysVelocity) {
    KZModelComponentMove* model = moveModel("kEventNone");
    setLinear(model, 9, 9);
    TestObject* leaving = owner({model});
    moveOf(leaving)->setActive(true, false);
    // Made from the same asset model, so that it has a matching move component to receive the
    // state. The helper owner() would build a new asset instead.
    TestObject* arrived = engine::autoreleased(new TestObject(leaving->getAssetModel()));
    arrived->collisionMode = 1;
    layer->addChild(arrived, 0);
    arrived->createBody(physics, true);
    physics->setType(arrived->getBody(), b2_dynamicBody);
    // Differs from the model's (9, 9), so the result shows that the copied start keeps the
    // velocity of the arriving body, like a start with keepVelocity.
    arrived->getBody()->SetLinearVelocity(b2Vec2(2, 1));
    arrived->copyComponentStates(*leaving);
    EXPECT_TRUE(moveOf(arrived)->isEnabled());
    EXPECT_FLOAT_EQ(moveOf(arrived)->getVelocity().x, 2);
    EXPECT_FLOAT_EQ(moveOf(arrived)->getVelocity().y, 1);
}

TEST_F(MoveTest, AComponentThatWentHearsNoMoreControls) {
    KZModelComponentMove* model = moveModel("kButton-Go-0");
    TestObject* lift = owner({model});
    engine::Node* go = button("Go");
    // The drain below would free the node, which is needed afterwards as the sender, so the test
    // holds it until the end.
    go->retain();
    lift->removeFromParentAndCleanup(true);
    engine::AutoreleasePool::sharedPool().drain();
    // There is no value to compare: the test is that neither call reaches the component, which the
    // drain destroyed along with its object.
    press(go);
    release(go);
    go->release();
}

}  // namespace
