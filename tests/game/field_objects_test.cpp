/*
 * Checks the helpers that keep a running field in order: which objects may leave by the edges,
 * which are killed, which powerup is active, how the magnet pulls, and where spawned, teleported
 * and button objects are put. Most tests build small trees under the fixture's layer, call one
 * helper and read back states or positions. The teleport tests replace the factory's maker for
 * plain placed assets, so that the objects made have a dynamic body and a component whose state
 * can be followed. Positions of nodes are in points and those of bodies in metres.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "game/KZComponent.h"
#include "game/KZPFieldObjects.h"
#include "game/KZPLevelSections.h"
#include "game/KZPObjectFactory.h"
#include "model/attributes/KZPAttributeBoolean.h"
#include "model/classes/KZModelObjectAssetPowerup.h"
#include "model/classes/KZModelObjectButton.h"
#include "platform/menu/Menu.h"
#include "ui/KZPObjectButton.h"
#include "tests/game/GameFixture.h"

namespace {

class FieldObjectsTest : public GameFixture {
protected:
    // Makes an object without a body. A given parent only changes where it hangs in the tree; its
    // game layer is the fixture's layer either way.
    TestObject* typed(int type, int state = kObjectStateIdle, engine::Node* parent = nullptr) {
        auto* made = engine::autoreleased(new TestObject(placed({0, 0})));
        made->setType(type);
        made->setState(state);
        (parent ? parent : layer)->addChild(made, 0);
        made->setGameLayer(layer);
        return made;
    }
    TestObject* powerup(int state) {
        // The powerup model is what sets these apart from typed(kObjectTypePowerup), which has the
        // type but a plain placed model.
        auto* model = create<KZModelObjectAssetPowerup>("KZModelObjectAssetPowerup");
        auto* made = engine::autoreleased(new TestObject(model));
        made->setType(kObjectTypePowerup);
        made->setState(state);
        layer->addChild(made, 0);
        return made;
    }
    // Meets every condition for being killed, so a test can undo one of them and show that this
    // one alone spares the object.
    TestObject* enemy(engine::Node* parent) {
        TestObject* made = typed(kObjectTypeUnit, kObjectStateIdle, parent);
        made->destroyMode = 1;
        made->objectType = 2;
        // Being awake is a condition of its own: the asleep object in the test below has the same
        // mode and type and differs by this call.
        made->wakeUp();
        return made;
    }
};

TEST_F(FieldObjectsTest, WhatNeverLeavesByTheEdges) {
    struct Case {
        const char* what;
        int type, state;
        bool stays;
    };
    // A character stays until it is dying, while a powerup stays only when at work. The last two
    // rows combine type bits: a test of single bits would keep both objects, but the word as a
    // whole matches neither type.
    const Case cases[] = {
        {"background layer", kObjectTypeBackgroundLayer, 0, true},
        {"text", kObjectTypeScoreText, 0, true},
        {"group", kObjectTypeGroup, 0, true},
        {"living character", kObjectTypeCharacter, kObjectStateJump, true},
        {"dying character", kObjectTypeCharacter, kObjectStateDying, false},
        {"powerup at work", kObjectTypePowerup, kObjectStateMove, true},
        {"waiting powerup", kObjectTypePowerup, kObjectStateIdle, false},
        {"unit", kObjectTypeUnit, 0, false},
        // The whole type word counts.
        {"character that is also a unit", kObjectTypeCharacter | kObjectTypeUnit, 0, false},
        {"text that is also an effect", kObjectTypeScoreText | kObjectTypeEffect, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(staysOnField(*typed(c.type, c.state)), c.stays);
    }
}

TEST_F(FieldObjectsTest, WhatHoldsAPowerupAtWorkStays) {
    TestObject* holder = typed(kObjectTypeUnit);
    // The powerup is a child of the holder, so the answer for the holder depends on the states of
    // what it carries and changes as soon as the child's does.
    TestObject* held = typed(kObjectTypePowerup, kObjectStateIdle, holder);
    EXPECT_FALSE(staysOnField(*holder));
    held->setState(kObjectStateMove);
    EXPECT_TRUE(staysOnField(*holder));
}

TEST_F(FieldObjectsTest, OnlyAwakeVisibleEnemiesThatDieByCollisionAreKilled) {
    TestObject* carrier = typed(kObjectTypeUnit);
    // The carrier is no enemy itself, but the search still goes through it to its children: nested
    // dies and carrier is spared.
    TestObject* nested = enemy(carrier);
    TestObject* top = enemy(layer);
    TestObject* asleep = typed(kObjectTypeUnit);
    asleep->destroyMode = 1;
    asleep->objectType = 2;
    TestObject* hidden = enemy(layer);
    hidden->setVisible(false);
    TestObject* friendly = enemy(layer);
    friendly->objectType = 1;
    TestObject* sturdy = enemy(layer);
    sturdy->destroyMode = 0;
    killVisibleEnemies(layer);
    EXPECT_EQ(nested->getState(), kObjectStateDying);
    EXPECT_EQ(top->getState(), kObjectStateDying);
    // The idle state that typed gives has the value 0, so this says that nothing happened to them.
    for (TestObject* spared : {carrier, asleep, hidden, friendly, sturdy}) EXPECT_EQ(spared->getState(), 0);
}

TEST_F(FieldObjectsTest, TheGamesEndKillsEveryPowerupInTheTree) {
    TestObject* carrier = typed(kObjectTypeUnit);
    // One powerup is at work and nested, the other is idle and directly on the layer; unlike the
    // edge rule, this makes no difference by state.
    TestObject* nested = typed(kObjectTypePowerup, kObjectStateMove, carrier);
    TestObject* top = typed(kObjectTypePowerup);
    killPowerups(layer);
    EXPECT_EQ(nested->getState(), kObjectStateDying);
    EXPECT_EQ(top->getState(), kObjectStateDying);
    EXPECT_EQ(carrier->getState(), 0);
}

TEST_F(FieldObjectsTest, TheActivePowerupOfAKind) {
    TestObject* waiting = powerup(kObjectStateIdle);
    TestObject* first = powerup(kObjectStateMove);
    TestObject* second = powerup(kObjectStateMove);
    typed(kObjectTypePowerup, kObjectStateMove);  // no powerup model
    EXPECT_EQ(findActivePowerup(layer, "", nullptr), first);
    // Passing a powerup leaves it out of the search, so the second one at work is found. When that
    // one is dying below, the same call finds nothing.
    EXPECT_EQ(findActivePowerup(layer, "", first), second);
    EXPECT_EQ(findActivePowerup(layer, "kPowerupMagnet", nullptr), nullptr);
    second->setState(kObjectStateDying);
    EXPECT_EQ(findActivePowerup(layer, "", first), nullptr);
    (void)waiting;
}

TEST_F(FieldObjectsTest, TheMagnetPullsHarderNearer) {
    const engine::Point centre(100, 100);
    struct Case {
        engine::Point position;
        bool pulled;
        engine::Point target;
    };
    // The reach is 400 points and the pull is (1 - distance / 400) cubed. At 200 away that is
    // 0.125, so 25 of the 200 points are covered and 300 becomes 275. At 300 away it is 0.25
    // cubed, about 0.016, less than 5 points. At exactly 400 the object is no longer pulled.
    const Case cases[] = {
        {{100, 100}, true, {100, 100}},
        {{300, 100}, true, {275, 100}},         // half way: 1 - 0.5^3 of the way kept
        {{100, 400}, true, {100, 100 + 300 * (1 - 0.25f * 0.25f * 0.25f)}},
        {{500, 100}, false, {}},
        {{600, 100}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position.x << "," << c.position.y);
        engine::Point target;
        ASSERT_EQ(magnetTarget(centre, c.position, &target), c.pulled);
        // Without a pull there is no target to compare, so the empty point in those rows is never
        // read.
        if (!c.pulled) continue;
        EXPECT_NEAR(target.x, c.target.x, 1e-3);
        EXPECT_NEAR(target.y, c.target.y, 1e-3);
    }
}

TEST_F(FieldObjectsTest, TheMagnetMovesThePowerupsBodiesKeepingTheirAngle) {
    TestObject* near = object("near", {300, 0});
    near->setType(kObjectTypePowerup);
    // An angle other than 0, because moving a body sets position and angle together and a lost
    // angle would otherwise go unnoticed.
    physics->setTransform(near->getBody(), near->getBody()->GetPosition(), 0.5f);
    TestObject* far = object("far", {700, 0});
    far->setType(kObjectTypePowerup);
    // Only 50 points from the magnet, well within reach, so what keeps it in place is its type.
    // The far powerup is 600 away and stays for its distance.
    TestObject* unit = object("unit", {150, 0});
    pullPowerups(layer, {100, 0});
    EXPECT_NEAR(near->getBody()->GetPosition().x, 275 * kMetresPerPoint, 1e-4);
    EXPECT_FLOAT_EQ(near->getBody()->GetAngle(), 0.5f);
    EXPECT_NEAR(far->getBody()->GetPosition().x, 700 * kMetresPerPoint, 1e-4);
    EXPECT_NEAR(unit->getBody()->GetPosition().x, 150 * kMetresPerPoint, 1e-4);
}

TEST_F(FieldObjectsTest, AnObjectMadeAgainAtANodeTakesItsPlace) {
    struct Case {
        float rotation, scaleX, scaleY;
    };
    // A node turned past a quarter keeps its turn (cos < 0).
    const Case cases[] = {{30, 2, 2}, {-60, 1, 3}, {120, 1, 1}, {-150, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        engine::Node* destination = engine::Node::create();
        destination->setPosition(engine::Point(50, 20));
        destination->setRotation(c.rotation);
        destination->setScaleX(c.scaleX);
        destination->setScaleY(c.scaleY);
        engine::Node* made = engine::Node::create();
        // Neither node has a parent, so the destination's own position, turn and scale are all
        // there is to take over. At 120 degrees the cosine is -0.5, and reading that sign as a
        // negative scale would spoil both turn and scale.
        placeAtNode(made, destination);
        EXPECT_NEAR(made->getPositionX(), 50, 1e-4);
        EXPECT_NEAR(made->getPositionY(), 20, 1e-4);
        EXPECT_NEAR(made->getRotation(), c.rotation, 1e-3);
        EXPECT_NEAR(made->getScaleX(), c.scaleX, 1e-4);
        EXPECT_NEAR(made->getScaleY(), c.scaleY, 1e-4);
    }
}

TEST_F(FieldObjectsTest, ASpawnedObjectStartsWhereItsSpawnerIsInTheGameLayer) {
    // The layer is scrolled so that a mix-up of coordinates shows: the spawner is at (400, 80)
    // within the layer but at (100, 90) outside it.
    layer->setPosition(engine::Point(-300, 10));
    engine::Node* carrier = engine::Node::create();
    carrier->setPosition(engine::Point(400, 100));
    carrier->setRotation(90);
    layer->addChild(carrier, 3);
    engine::Node* spawner = engine::Node::create();
    spawner->setPosition(engine::Point(20, 0));
    carrier->addChild(spawner, 0);

    engine::Node* made = engine::Node::create();
    ASSERT_TRUE(placeAtSpawner(made, spawner, layer));
    // Turned a quarter clockwise, the spawner's offset points down.
    EXPECT_NEAR(made->getPositionX(), 400, 1e-3);
    EXPECT_NEAR(made->getPositionY(), 80, 1e-3);
    EXPECT_NEAR(made->getRotation(), 90, 1e-3);
    EXPECT_NEAR(made->getScaleX(), 1, 1e-4);

    // A position that is not a number gives no usable place. The helper then returns false and
    // must leave the object as it was, hence the (5, 5) checked below.
    spawner->setPosition(engine::Point(std::numeric_limits<float>::quiet_NaN(), 0));
    engine::Node* unplaced = engine::Node::create();
    unplaced->setPosition(engine::Point(5, 5));
    EXPECT_FALSE(placeAtSpawner(unplaced, spawner, layer));
    EXPECT_EQ(unplaced->getPosition(), engine::Point(5, 5));
    layer->removeAllChildrenWithCleanup(true);
    layer->setPosition(engine::Point());
}

}  // namespace

namespace {

// A placed asset's object with a dynamic body, as the factory would make a
// unit that moves.
class MovingObject : public TestObject {
public:
    using TestObject::TestObject;
    void createBody(KZPPhysicsWorld* world, bool onlyWhenNeeded) override {
        TestObject::createBody(world, onlyWhenNeeded);
        // The base class may make no body when it is asked for one only when needed. Box2D ignores
        // a velocity set on a static body, so the teleport test depends on the dynamic type.
        if (getBody()) world->setType(getBody(), b2_dynamicBody);
    }
};

// Registers its own maker for placed assets in SetUp and puts the earlier one back in TearDown,
// since the factory's makers are shared beyond a single test.
class TeleportTest : public FieldObjectsTest {
protected:
    // The class name that a plain placed asset's model carries.
    static constexpr const char* kPlacedClass = "KZModelObject";

    void SetUp() override {
        FieldObjectsTest::SetUp();
        // setMaker returns the maker it replaces, which is kept for TearDown. The cast in the new
        // one relies on this class name being used for placed assets' models.
        savedMaker = KZPObjectFactory::setMaker(kPlacedClass, [](KZModel* model) -> KZPObject* {
            auto* made = new MovingObject(static_cast<KZModelObjectAsset*>(model));
            // Set before createBody is called, so that a request for a body only when needed does
            // produce one.
            made->collisionMode = 1;
            made->addComponent(std::make_unique<KZComponent>());
            return made;
        });
    }
    void TearDown() override {
        KZPObjectFactory::setMaker(kPlacedClass, std::move(savedMaker));
        FieldObjectsTest::TearDown();
    }
    KZPObjectFactory::Maker savedMaker;
};

TEST_F(TeleportTest, AnObjectMadeAtANodeStandsThereWithItsBody) {
    KZModelObjectAsset* model = placed({0, 0});
    // The depth comes from the model while the position comes from the node, so the two are given
    // in different places here.
    model->setZDepth(7);
    engine::Node* exit = engine::Node::create();
    exit->setPosition(engine::Point(200, 40));
    KZPObject* made = createObjectAtNode(model, exit, layer, physics);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getParent(), layer);
    EXPECT_EQ(made->getZOrder(), 7);
    EXPECT_EQ(made->getGameLayer(), layer);
    ASSERT_NE(made->getBody(), nullptr);
    EXPECT_NEAR(made->getBody()->GetPosition().x, 200 * kMetresPerPoint, 1e-4);
    EXPECT_NEAR(made->getBody()->GetPosition().y, 40 * kMetresPerPoint, 1e-4);

    // Without a node the object goes to the origin; the model's own position of (300, 300) is not
    // used.
    KZPObject* atOrigin = createObjectAtNode(placed({300, 300}), nullptr, layer, physics);
    ASSERT_NE(atOrigin, nullptr);
    EXPECT_EQ(atOrigin->getPosition(), engine::Point());
    // For this model no object is made, so a caller has to be ready for null.
    EXPECT_EQ(createObjectAtNode(create<KZModelObjectAssetPowerup>("KZModelObjectAssetPowerup"), exit, layer, physics),
              nullptr);
}

TEST_F(TeleportTest, ATeleportedObjectMovesOnAsItMovedWithItsComponentStates) {
    // The factory calls the maker set in SetUp, so this object and the one that arrives are both
    // MovingObjects with one component.
    auto* leaving = static_cast<KZPObject*>(KZPObjectFactory::createObject(placed({10, 10})));
    layer->addChild(leaving, 0);
    leaving->setGameLayer(layer);
    static_cast<KZPObjectAsset*>(leaving)->createBody(physics, true);
    // Damping and velocity differ from Box2D's defaults of 0, so finding them on the new body
    // proves that they were carried over.
    leaving->getBody()->SetLinearDamping(0.7f);
    leaving->getBody()->SetLinearVelocity(b2Vec2(3, -2));
    leaving->getComponents()[0]->setEnabled(true);  // components start disabled
    engine::Node* exit = engine::Node::create();
    exit->setPosition(engine::Point(500, 0));

    std::vector<KZPTeleportRecord> queue;
    // The record is made while the object is still on the field with its body, and only then is
    // the object taken off. What runTeleports needs later has to come through the record.
    queue.emplace_back(static_cast<KZPObjectAsset*>(leaving), exit);
    leaving->removeFromParentAndCleanup(true);  // the teleport takes it off the field
    runTeleports(queue, layer, physics);
    EXPECT_TRUE(queue.empty());
    // The old object has left the layer, so the single child is the one that runTeleports made.
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    auto* arrived = dynamic_cast<KZPObject*>(layer->getChildren()[0]);
    ASSERT_NE(arrived, nullptr);
    ASSERT_NE(arrived->getBody(), nullptr);
    EXPECT_FLOAT_EQ(arrived->getBody()->GetLinearDamping(), 0.7f);
    EXPECT_FLOAT_EQ(arrived->getBody()->GetLinearVelocity().x, 3);
    EXPECT_FLOAT_EQ(arrived->getBody()->GetLinearVelocity().y, -2);
    // A body that arrived asleep would keep its place until something touched it, whatever its
    // velocity.
    EXPECT_TRUE(arrived->getBody()->IsAwake());
    EXPECT_TRUE(arrived->getComponents()[0]->isEnabled());
    EXPECT_NEAR(arrived->getPositionX(), 500, 1e-4);
}

}  // namespace

namespace {

TEST_F(FieldObjectsTest, ASectionsButtonStandsInAMenuOfItsOwn) {
    for (bool blocks : {true, false}) {
        SCOPED_TRACE(blocks);
        auto* model = create<KZModelObjectButton>("KZModelObjectButton");
        model->setPosition(engine::Point(40, 30));
        // Set before the button is made, because the menu's touch handling is read from the model
        // at that point.
        static_cast<KZPAttributeBoolean*>(model->getAttributeByName("Block Touch"))->setValue(blocks);
        engine::Node* made = createFieldButton(model, nullptr);
        auto* menu = dynamic_cast<engine::Menu*>(made);
        ASSERT_NE(menu, nullptr);
        // Whether touches are swallowed is a setting of the menu and not of the button, so a menu
        // for each button lets the model's choice apply to that button alone.
        EXPECT_EQ(menu->getTag(), 100);
        EXPECT_EQ(menu->isSwallowingTouches(), blocks);
        // With the menu at the origin, the button's (40, 30) is also its place in whatever the
        // menu is added to.
        EXPECT_EQ(menu->getPosition(), engine::Point());
        ASSERT_EQ(menu->getChildrenCount(), 1u);
        auto* button = dynamic_cast<KZPObjectButton*>(menu->getChildren()[0]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getModel(), model);
        EXPECT_EQ(button->getPosition(), engine::Point(40, 30));
    }
}

}  // namespace
