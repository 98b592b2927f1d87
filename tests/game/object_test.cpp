/*
 * Checks the life of a game object on its own, with a physics world but no full field: the order
 * of work inside an update, state changes and removal, the making and freeing of its body, and who
 * drives whom between node and body. Most tests build an object through the fixture, change a
 * field or state, call update() by hand and compare. The last part swaps test makers into the
 * shared object factory and puts the old ones back afterwards. Node positions are in points with
 * clockwise degrees, bodies in metres with counterclockwise radians.
 */
#include <gtest/gtest.h>

#include <box2d/b2_fixture.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/KZComponent.h"
#include "game/KZPObjectFactory.h"
#include "game/KZPWorldSettings.h"
#include "tests/game/GameFixture.h"

namespace {

// Writes what it hears into a shared log.
class LoggingComponent : public KZComponent {
public:
    // Only a reference to the log is kept, so the vector has to live longer than the component.
    LoggingComponent(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void update(float) override { log.push_back(name + " update"); }
    // The state is logged as its number, so kObjectStateJump shows up as "state 3".
    void ownerStateChanged(int state) override { log.push_back(name + " state " + std::to_string(state)); }

private:
    std::vector<std::string>& log;
    std::string name;
};

class ObjectTest : public GameFixture {
protected:
    // Outlives the objects, whose components still hear of their removal.
    std::vector<std::string> log;
};

// The expected log fixes the order: both components hear the new state before either one updates,
// and the child comes last. The child logs no state line, so a pending state stays with the object
// it was set on.
TEST_F(ObjectTest, AnUpdateAppliesThePendingStateThenRunsComponentsThenChildren) {
    TestObject* parent = object("parent", {0, 0});
    parent->addComponent(std::make_unique<LoggingComponent>(log, "first"));
    parent->addComponent(std::make_unique<LoggingComponent>(log, "second"));
    TestObject* child = engine::autoreleased(new TestObject(placed({5, 5})));
    child->addComponent(std::make_unique<LoggingComponent>(log, "child"));
    parent->addChild(child, 0);

    parent->setPendingState(kObjectStateJump);
    parent->update(0);
    EXPECT_EQ(log, (std::vector<std::string>{"first state 3", "second state 3", "first update", "second update",
                                             "child update"}));
    EXPECT_EQ(parent->getState(), kObjectStateJump);
    // A pending state of -1 means none is waiting; the update has used it up.
    EXPECT_EQ(parent->getPendingState(), -1);
}

TEST_F(ObjectTest, ChildrenInTheRemovedStateLeaveInTheNextUpdateAndTellTheirListenersOnce) {
    TestObject* parent = object("parent", {0, 0});
    TestObject* child = engine::autoreleased(new TestObject(placed({5, 5})));
    parent->addChild(child, 0);
    int removals = 0;
    child->addEventListener(kObjectEventRemoved, [&](KZPObjectAsset* self, KZPObjectAsset* other) {
        EXPECT_EQ(self, child);
        EXPECT_EQ(other, nullptr);
        ++removals;
    });
    // The parent drops its reference during the update, so the test holds one of its own to be
    // able to look at the child afterwards.
    child->retain();
    child->setState(kObjectStateRemoved);
    // Setting the same state again must not call the listener a second time.
    child->setState(kObjectStateRemoved);
    EXPECT_EQ(removals, 1);
    // Removal is deferred: the state changes at once, but the child stays attached until its
    // parent updates. This keeps the child list unchanged while a state is being set.
    EXPECT_EQ(child->getParent(), parent);
    parent->update(0);
    EXPECT_EQ(child->getParent(), nullptr);
    child->release();
    EXPECT_EQ(removals, 1);
}

TEST_F(ObjectTest, DyingReachesEveryChildObject) {
    TestObject* parent = object("parent", {0, 0});
    TestObject* child = engine::autoreleased(new TestObject(placed({5, 5})));
    TestObject* grandchild = engine::autoreleased(new TestObject(placed({5, 5})));
    child->addChild(grandchild, 0);
    parent->addChild(child, 0);
    // The state runs down the whole tree within this one call, with no update in between.
    parent->setState(kObjectStateDying);
    EXPECT_EQ(child->getState(), kObjectStateDying);
    EXPECT_EQ(grandchild->getState(), kObjectStateDying);
}

TEST_F(ObjectTest, TheBodyComesFromTheOutlineAtThePlacement) {
    auto* model = placed({40, 60});
    // Node rotation is clockwise, so 90 degrees becomes -pi/2 on the body. The position is divided
    // by 20: 40 and 60 points become 2 and 3 metres.
    model->setRotation(90);
    model->setScale({2, 1});
    auto* made = engine::autoreleased(new TestObject(model));
    // The second argument asks for a body only when the object needs one. This object gets one
    // although its fixture is just a sensor.
    made->createBody(physics, true);
    b2Body* body = made->getBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), b2_staticBody);
    EXPECT_FLOAT_EQ(body->GetPosition().x, 2);
    EXPECT_FLOAT_EQ(body->GetPosition().y, 3);
    EXPECT_NEAR(body->GetAngle(), -1.5707963f, 1e-5);
    EXPECT_EQ(getBodyOwner<KZPObjectAsset>(body), made);
    b2Fixture* fixture = body->GetFixtureList();
    ASSERT_NE(fixture, nullptr);
    // Body and fixture each carry the owner, so a contact can find the object from the fixture
    // alone.
    EXPECT_EQ(getBodyOwner<KZPObjectAsset>(fixture), made);
    EXPECT_FLOAT_EQ(fixture->GetDensity(), 0.1f);
    // Collision mode 0: a sensor.
    EXPECT_TRUE(fixture->IsSensor());
    EXPECT_FALSE(body->IsSleepingAllowed());
}

// A body needs an outline and a scale that is nonzero on both axes. A decoration that passes those
// checks still goes without, unless the caller says the body is wanted anyway, as the last two
// rows show.
TEST_F(ObjectTest, SomeObjectsGetNoBody) {
    struct Case {
        const char* what;
        float side;
        engine::Point scale;
        bool decoration;  // self-moving, nothing to collide or move for
        bool onlyWhenNeeded;
        bool body;
    } cases[] = {
        {"collides", 20, {1, 1}, false, true, true},
        {"scale x 0", 20, {0, 1}, false, true, false},
        {"scale y 0", 20, {1, 0}, false, true, false},
        {"no outline", 0, {1, 1}, false, true, false},
        {"decoration placed", 20, {1, 1}, true, true, false},
        {"decoration a linker joins", 20, {1, 1}, true, false, true},
    };
    for (const Case& c : cases) {
        auto* model = placed({0, 0}, c.side);
        model->setScale(c.scale);
        auto* made = engine::autoreleased(new TestObject(model));
        // A decoration is the pair of collision mode 0 and own motion; the other rows use mode 1
        // and no own motion.
        made->collisionMode = c.decoration ? 0 : 1;
        made->selfMoving = c.decoration;
        made->createBody(physics, c.onlyWhenNeeded);
        EXPECT_EQ(made->getBody() != nullptr, c.body) << c.what;
    }
}

TEST_F(ObjectTest, TheNodeFollowsItsBodyAndTheWorldsVelocityScaleSlowsIt) {
    KZPWorldSettings::sharedWorldSettings()->setVelocityScale(0.5f);
    TestObject* made = object("crate", {0, 0});
    physics->setType(made->getBody(), b2_dynamicBody);
    // With a velocity scale of 0.5, the 4 m/s set here must read 2 after one step and one update.
    made->getBody()->SetLinearVelocity(b2Vec2(4, 0));
    made->getBody()->SetAngularVelocity(1);
    stepWorld();
    made->update(1.0f / 60);
    const b2Vec2 p = made->getBody()->GetPosition();
    EXPECT_FLOAT_EQ(made->getPosition().x, p.x * 20);
    // The factor turns radians into degrees, and the sign flips because node and body turn in
    // opposite directions.
    EXPECT_NEAR(made->getRotation(), -made->getBody()->GetAngle() * 57.29578f, 1e-4);
    EXPECT_FLOAT_EQ(made->getBody()->GetLinearVelocity().x, 2);
    // The world settings are shared, so the 0.5 would slow bodies in later tests if it stayed.
    KZPWorldSettings::purgeSharedWorldSettings();
}

// The numbers give 32 points a second for each unit of motion: 10 units make 320 points a second,
// which is 16 m/s on the body and 160 points travelled in half a second.
TEST_F(ObjectTest, ASelfMovingObjectDrivesItsBodyWhileItHasMotionControl) {
    TestObject* made = object("mover", {0, 0});
    physics->setType(made->getBody(), b2_kinematicBody);
    made->selfMoving = true;
    made->wakeUp();
    made->motionVector = engine::Point(10, 0);
    made->setRotation(90);  // clockwise: the motion turns down
    made->update(0.5f);
    EXPECT_NEAR(made->getBody()->GetLinearVelocity().x, 0, 1e-5);
    EXPECT_NEAR(made->getBody()->GetLinearVelocity().y, -16, 1e-4);
    EXPECT_FLOAT_EQ(made->getTravelled(), 160);

    // Carried by something else, its own motion leaves the body alone.
    made->getBody()->SetLinearVelocity(b2Vec2(1, 1));
    // Without motion control the velocity set from outside survives the update, and the travelled
    // distance stays where it was.
    made->setMotionControl(false);
    made->update(0.5f);
    EXPECT_FLOAT_EQ(made->getBody()->GetLinearVelocity().x, 1);
    EXPECT_FLOAT_EQ(made->getTravelled(), 160);
}

TEST_F(ObjectTest, ASleepingObjectStopsAfterItsSleepDistance) {
    TestObject* made = object("mover", {0, 0});
    physics->setType(made->getBody(), b2_dynamicBody);
    made->selfMoving = true;
    made->sleepMode = 1;
    made->wakeUp();
    made->motionVector = engine::Point(1, 0);
    made->update(0.5f);  // travelled 16 > 0
    EXPECT_FALSE(made->isStopped());
    // The distance is passed during the first update but acted on in the second, so the object
    // still moves for the whole update that takes it over the limit.
    made->update(0.5f);
    EXPECT_TRUE(made->isStopped());
    EXPECT_FLOAT_EQ(made->getBody()->GetLinearVelocity().x, 0);
}

// The body is made while the parent stands at 100. After the parent moves to 200 the child's place
// in the layer is (220, 40), which is (11, 2) in metres; a body left behind would still be at x 6.
TEST_F(ObjectTest, AnObjectFollowingItsParentPlacesItsBody) {
    TestObject* parent = object("parent", {100, 0});
    TestObject* child = engine::autoreleased(new TestObject(placed({20, 40})));
    child->collisionMode = 1;
    parent->addChild(child, 0);
    child->setGameLayer(layer);
    child->createBody(physics, true);
    child->setFollowParent(true);
    parent->setPosition(engine::Point(200, 0));
    child->update(0);
    EXPECT_FLOAT_EQ(child->getBody()->GetPosition().x, 11);
    EXPECT_FLOAT_EQ(child->getBody()->GetPosition().y, 2);
}

TEST_F(ObjectTest, ADestructionAskedForMakesTheObjectDieInItsNextUpdate) {
    TestObject* made = object("target", {0, 0});
    made->requestDestroy();
    // The request only marks the object. Its state stays as it was until the object's own update.
    EXPECT_EQ(made->getState(), kObjectStateIdle);
    made->update(0);
    EXPECT_EQ(made->getState(), kObjectStateDying);
}

TEST_F(ObjectTest, AnObjectLetsGoOfItsBodyAndTheWorldWhenItGoes) {
    TestObject* made = object("gone", {0, 0});
    ASSERT_EQ(physics->getWorld()->GetBodyCount(), 1);
    layer->removeChild(made, true);
    // The pool may still hold a reference after the layer lets go, so it is drained before the
    // bodies are counted.
    engine::AutoreleasePool::sharedPool().drain();
    EXPECT_EQ(physics->getWorld()->GetBodyCount(), 0);
}

// The distance is the offset projected on the gameplay direction, so (30, 50) at angle 0 counts as
// 30 and the sideways 50 is ignored. Angle 90 points down, which makes (0, -30) a distance of +30.
TEST_F(ObjectTest, DistanceAlongTheGameplayDirectionIsSigned) {
    const struct {
        float angle;
        engine::Point position;
        float distance;
    } cases[] = {
        {0, {30, 0}, 30}, {0, {-30, 0}, -30}, {0, {30, 50}, 30}, {90, {0, -30}, 30}, {90, {0, 30}, -30},
    };
    for (const auto& c : cases) {
        KZPWorldSettings::sharedWorldSettings()->setGameplayAngleDirection(c.angle);
        EXPECT_NEAR(KZPObjectAsset::distanceAlongGameplay(engine::Point(), c.position), c.distance, 0.01)
            << c.angle << " " << c.position.x << "," << c.position.y;
    }
    KZPWorldSettings::purgeSharedWorldSettings();
}

// A placed asset that spawns copies of itself.
class SpawningPlacement : public KZModelObjectAsset {
public:
    SpawningPlacement() : KZModelObjectAsset("TestSpawningPlacement") {}
    // A copy has to be of this class as well, or it would lose the overridden hasSpawner().
    KZModel* clone() override { return finishClone(new SpawningPlacement()); }
    bool hasSpawner() const override { return true; }
};

// Registers two model classes and a maker for each. The maker table is static and outlives the
// fixture, so the makers found there are kept and put back in TearDown.
class FactoryTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        controller->registerFactory("TestPlacedAsset", [] { return new KZModelObjectAsset("TestPlacedAsset"); });
        controller->registerFactory("TestSpawningPlacement", [] { return new SpawningPlacement(); });
        previous = KZPObjectFactory::setMaker("TestPlacedAsset", [](KZModel* model) -> KZPObject* {
            auto* placedModel = dynamic_cast<KZModelObjectAsset*>(model);
            // Returning null is how a maker refuses a model, and createObject passes that null on
            // to its caller.
            return placedModel && placedModel->getAsset() ? new TestObject(placedModel) : nullptr;
        });
        previousSpawning = KZPObjectFactory::setMaker("TestSpawningPlacement", [](KZModel* model) -> KZPObject* {
            auto* made = new TestObject(static_cast<KZModelObjectAsset*>(model));
            // The powerup type is what the animation child test needs to see the object follow its
            // parent.
            made->setType(kObjectTypePowerup);
            return made;
        });
    }
    void TearDown() override {
        KZPObjectFactory::setMaker("TestPlacedAsset", std::move(previous));
        KZPObjectFactory::setMaker("TestSpawningPlacement", std::move(previousSpawning));
        GameFixture::TearDown();
    }
    KZPObjectFactory::Maker previous, previousSpawning;
};

TEST_F(FactoryTest, ObjectsComeByTheModelsExactClass) {
    auto* model = create<KZModelObjectAsset>("TestPlacedAsset");
    model->setAsset(create<KZModelAsset>("TestAsset"));
    model->setPosition({10, 20});
    KZPObject* made = KZPObjectFactory::createObject(model);
    ASSERT_NE(dynamic_cast<TestObject*>(made), nullptr);
    EXPECT_EQ(made->getModel(), model);
    EXPECT_EQ(made->getPosition(), engine::Point(10, 20));
    // The new object belongs to the autorelease pool, so a caller who wants to keep it must retain
    // it or add it to a parent.
    EXPECT_TRUE(engine::AutoreleasePool::sharedPool().contains(made));

    // The entry's own rule refuses one without an asset.
    EXPECT_EQ(KZPObjectFactory::createObject(create<KZModelObjectAsset>("TestPlacedAsset")), nullptr);
    EXPECT_EQ(KZPObjectFactory::createObject(nullptr), nullptr);
    // Classes without an entry, placed assets too, make nothing.
    EXPECT_EQ(KZPObjectFactory::createObject(placed({0, 0})), nullptr);
    EXPECT_EQ(KZPObjectFactory::createObject(create<KZModel>("KZModelObjectAssetPowerup")), nullptr);
    EXPECT_EQ(KZPObjectFactory::createObject(create<KZModel>("TestAsset")), nullptr);
}

// The model says it has a spawner in both calls; the flag alone decides whether the object made
// from it becomes one.
TEST_F(FactoryTest, AnAnimationsChildTakesItsSpawnerSettingOnlyWhenAsked) {
    auto* model = create<SpawningPlacement>("TestSpawningPlacement");
    auto* kept = dynamic_cast<TestObject*>(KZPObjectFactory::createAnimationChild(model, false));
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->isSpawner());
    auto* spawning = dynamic_cast<TestObject*>(KZPObjectFactory::createAnimationChild(model, true));
    ASSERT_NE(spawning, nullptr);
    EXPECT_TRUE(spawning->isSpawner());
    // A powerup inside an animation moves with it.
    EXPECT_TRUE(spawning->isFollowingParent());
    // A model class without a maker gives null here too, so callers have to check the result.
    EXPECT_EQ(KZPObjectFactory::createAnimationChild(placed({0, 0}), true), nullptr);
}

}  // namespace
