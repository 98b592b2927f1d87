/*
 * Checks the wrapper around the Box2D world: owners stored in user data, changes put off while a
 * step has the world locked, reference counts, and the mass given to bodies that have none of
 * their own. Most tests overlap two boxes, put code into the contact hook and run one step, so
 * that the code runs while the world is locked. What it asks for is then checked after the step.
 * The last fixture turns model outlines into Box2D fixtures.
 */
#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_world_callbacks.h>

#include <string>
#include <vector>

#include "game/KZPBodyOwner.h"
#include "game/KZPPhysicsWorld.h"
#include "tests/game/BoxBody.h"
#include "model/media/KZModelCircle.h"
#include "tests/model/ModelFixture.h"

namespace {

// Two unrelated owner kinds, so that a lookup by the wrong kind can be told from one that finds
// its owner.
class Crate : public KZPBodyOwner {};
class Border : public KZPBodyOwner {};

// Tells when it is destroyed, to see who keeps what alive.
class Holder : public engine::Ref {
public:
    explicit Holder(bool& gone) : gone(gone) {}
    ~Holder() override { gone = true; }

private:
    bool& gone;
};

// Calls the test's code from inside the step, where the world is locked.
class ContactHook : public b2ContactListener {
public:
    std::function<void(b2Contact*)> begin;
    std::vector<std::string> ended;
    void BeginContact(b2Contact* contact) override {
        if (begin) begin(contact);
    }
    // Box2D also calls this while a body is being destroyed. The label records whether a crate
    // could still be found through either fixture at that moment.
    void EndContact(b2Contact* contact) override {
        ended.push_back(getBodyOwner<Crate>(contact->GetFixtureA()) || getBodyOwner<Crate>(contact->GetFixtureB())
                            ? "crate"
                            : "no owner");
    }
};

class PhysicsWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        physics = KZPPhysicsWorld::create(b2Vec2(0, -10));
        // The new world sits in the autorelease pool, so the fixture takes a reference of its own
        // to keep it past a drain.
        physics->retain();
        // The world keeps a bare pointer to the hook. That is fine because the hook is a member
        // and is destroyed only after TearDown.
        physics->getWorld()->SetContactListener(&hook);
    }
    void TearDown() override {
        physics->release();
        engine::AutoreleasePool::sharedPool().drain();
    }

    // A 1 x 1 box at (x, y).
    b2Body* box(b2BodyType type, float x, float y, float density = 1, KZPBodyOwner* owner = nullptr) {
        BoxBody box;
        box.type = type;
        box.position.Set(x, y);
        box.density = density;
        box.owner = owner;
        return box.createIn(*physics);
    }
    // Two boxes overlapping, so that the next step begins their contact.
    void touchingPair() {
        ground = box(b2_staticBody, 0, 0, 0, &border);
        // Each box reaches 0.5 from its centre, so centres 0.9 apart overlap by 0.1.
        falling = box(b2_dynamicBody, 0, 0.9f, 1, &crate);
    }
    void stepOnce() { physics->step(1.0f / 60, 6, 6); }

    KZPPhysicsWorld* physics = nullptr;
    ContactHook hook;
    Crate crate;
    Border border;
    b2Body* ground = nullptr;
    b2Body* falling = nullptr;
};

// A lookup by another kind, on a body without an owner or on a null body gives null, never a
// wrongly cast pointer.
TEST_F(PhysicsWorldTest, UserDataReadsBackOnlyAsTheKindWritten) {
    touchingPair();
    b2Body* bare = box(b2_staticBody, 5, 5);
    EXPECT_EQ(getBodyOwner<Crate>(falling), &crate);
    EXPECT_EQ(getBodyOwner<Crate>(falling->GetFixtureList()), &crate);
    EXPECT_EQ(getBodyOwner<Border>(falling), nullptr);
    EXPECT_EQ(getBodyOwner<Border>(ground), &border);
    EXPECT_EQ(getBodyOwner<Crate>(ground), nullptr);
    EXPECT_EQ(getBodyOwner<Crate>(bare), nullptr);
    EXPECT_EQ(getBodyOwner<KZPBodyOwner>(bare->GetFixtureList()), nullptr);
    EXPECT_EQ(getBodyOwner<Crate>(static_cast<b2Body*>(nullptr)), nullptr);
    // Writing null takes the owner away again, which is how a body can be cut off from an object
    // that is going.
    setBodyOwner(falling->GetUserData(), nullptr);
    EXPECT_EQ(getBodyOwner<Crate>(falling), nullptr);
}

TEST(PhysicsWorldOwnership, TheWorldLivesWhileAnyHolderKeepsIt) {
    KZPPhysicsWorld* world = KZPPhysicsWorld::create(b2Vec2(0, -10));
    world->retain();  // the screen
    world->retain();  // an object with a body
    // Draining removes the reference from creation and leaves the two retains. The first release
    // below leaves one, which must be enough to step the world.
    engine::AutoreleasePool::sharedPool().drain();
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(0, 10);
    b2Body* body = world->createBody(def);
    // The screen lets go first; the object's body still steps.
    world->release();
    world->step(1.0f / 60, 6, 6);
    // One step of gravity from height 10 is enough to show the body is still simulated.
    EXPECT_LT(body->GetPosition().y, 10.0f);
    // The last holder: the world and its bodies go (the leak checker sees).
    world->destroyBody(body);
    world->release();
}

TEST_F(PhysicsWorldTest, ChangesAskedForDuringTheStepRunAfterItInOrder) {
    touchingPair();
    std::vector<std::string> order;
    hook.begin = [&](b2Contact*) {
        ASSERT_TRUE(physics->isLocked());
        // This form ties the request to a body, so it can be dropped if the body goes first. The
        // form without a body, used next, has no such tie.
        physics->whenUnlocked(falling, [&](KZPPhysicsWorld& w) {
            EXPECT_FALSE(w.isLocked());
            w.setType(falling, b2_staticBody);
            order.push_back("type");
        });
        physics->whenUnlocked([&](KZPPhysicsWorld& w) {
            w.setTransform(ground, b2Vec2(3, 0), 0);
            order.push_back("transform");
        });
        order.push_back("asked");
    };
    stepOnce();
    // With "asked" in front, neither change can have run inside the callback, and the other two
    // keep the order of asking.
    EXPECT_EQ(order, (std::vector<std::string>{"asked", "type", "transform"}));
    EXPECT_EQ(falling->GetType(), b2_staticBody);
    EXPECT_FLOAT_EQ(ground->GetPosition().x, 3.0f);
    EXPECT_EQ(physics->pendingChangeCount(), 0u);

    // Unlocked, a request runs at once.
    bool ran = false;
    physics->whenUnlocked([&](KZPPhysicsWorld&) { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(PhysicsWorldTest, RequestsAboutADestroyedBodyOrItsJointsAreDropped) {
    touchingPair();
    b2Body* pivot = box(b2_staticBody, 5, 5);
    b2RevoluteJointDef jointDef;
    // The joint hangs on the falling body, and Box2D destroys a body's joints along with it. A
    // later request naming the joint would then hold a dead pointer.
    jointDef.Initialize(pivot, falling, falling->GetPosition());
    b2Joint* joint = physics->createJoint(jointDef);
    ASSERT_NE(joint, nullptr);
    std::vector<std::string> ran;
    hook.begin = [&](b2Contact*) {
        physics->requestDestroyBody(falling);
        // Asked after the destruction: the body is gone when its turn comes.
        physics->whenUnlocked(falling, [&](KZPPhysicsWorld& w) {
            w.setType(falling, b2_kinematicBody);
            ran.push_back("body");
        });
        physics->whenUnlocked(joint, [&](KZPPhysicsWorld& w) {
            w.destroyJoint(joint);
            ran.push_back("joint");
        });
        // The ground is untouched by the destruction, so this request still has to run although it
        // was queued behind dropped ones.
        physics->whenUnlocked(ground, [&](KZPPhysicsWorld&) { ran.push_back("ground"); });
        // The destruction asked for clears the owner at once.
        EXPECT_EQ(getBodyOwner<Crate>(falling), nullptr);
    };
    stepOnce();
    EXPECT_EQ(ran, std::vector<std::string>{"ground"});
    // Ground and pivot are left; the falling body and the joint are gone.
    EXPECT_EQ(physics->getWorld()->GetBodyCount(), 2);
    EXPECT_EQ(physics->getWorld()->GetJointCount(), 0);
    // The contact it ended reached no owner.
    EXPECT_EQ(hook.ended, std::vector<std::string>{"no owner"});
}

TEST_F(PhysicsWorldTest, ARequestKeepsWhatItNamesAliveUntilItRan) {
    touchingPair();
    bool gone = false;
    auto* target = new Holder(gone);
    // Starts as true so that the check also fails if the request never runs.
    bool goneWhenRun = true;
    hook.begin = [&](b2Contact*) {
        // The last argument is retained by the request. The release that follows gives up the
        // test's own reference, which leaves the request as the only holder.
        physics->whenUnlocked([&](KZPPhysicsWorld&) { goneWhenRun = gone; }, target);
        target->release();
    };
    stepOnce();
    EXPECT_FALSE(goneWhenRun);
    EXPECT_TRUE(gone);
}

TEST_F(PhysicsWorldTest, ADroppedRequestLetsGoOfWhatItNames) {
    touchingPair();
    bool gone = false;
    auto* target = new Holder(gone);
    hook.begin = [&](b2Contact*) {
        // Queued first, so the ground is already gone when the turn of the next request comes.
        physics->requestDestroyBody(ground);
        physics->whenUnlocked(ground, [](KZPPhysicsWorld&) { ADD_FAILURE() << "ran on a destroyed body"; }, target);
        target->release();
        EXPECT_FALSE(gone);
    };
    stepOnce();
    // Dropping a request must release its target just as running it does, or the target would
    // leak.
    EXPECT_TRUE(gone);
}

TEST_F(PhysicsWorldTest, DestroyingABodyTellsTheEndedContactsNoOwner) {
    touchingPair();
    // The step makes the boxes touch. Without it no contact would exist to be ended by the
    // destruction.
    stepOnce();
    ASSERT_NE(physics->getWorld()->GetContactCount(), 0);
    // The world is not locked here, so the body goes at once, and its owner is cleared before
    // Box2D reports the ended contact.
    physics->destroyBody(falling);
    EXPECT_EQ(hook.ended, std::vector<std::string>{"no owner"});
}

TEST_F(PhysicsWorldTest, AJointBetweenABodyAndItselfIsRefused) {
    b2Body* body = box(b2_dynamicBody, 0, 0);
    b2RevoluteJointDef def;
    def.Initialize(body, body, body->GetPosition());
    // Box2D itself asserts that a joint's two bodies differ, so the wrapper turns the request down
    // with null before it gets there.
    EXPECT_EQ(physics->createJoint(def), nullptr);
    EXPECT_EQ(physics->getWorld()->GetJointCount(), 0);
}

#ifndef NDEBUG
// The check is an assert, which a build with NDEBUG leaves out, hence the condition around this
// test. The step runs in a child process that must die with "locked" in its error output.
TEST_F(PhysicsWorldTest, DirectChangesWhileLockedAssert) {
    touchingPair();
    hook.begin = [&](b2Contact*) { physics->setType(falling, b2_staticBody); };
    EXPECT_DEATH(stepOnce(), "locked");
}
#endif

// Dynamic bodies whose fixtures give no mass get mass 1 at their origin.
TEST_F(PhysicsWorldTest, AMasslessDynamicBodyGetsMassOne) {
    struct Case {
        const char* what;
        std::function<b2Body*()> make;
        float mass;
    };
    // The rows cover the ways a body can end up without mass: at creation, by a change of type, by
    // losing its fixture or by a new rotation flag. The density 2 row shows that a real mass is
    // left alone.
    const std::vector<Case> cases = {
        {"density 0", [&] { return box(b2_dynamicBody, 0, 10, 0); }, 1},
        {"density 2, its own mass", [&] { return box(b2_dynamicBody, 0, 10, 2); }, 2},
        {"static made dynamic",
         [&] {
             b2Body* b = box(b2_staticBody, 0, 10, 0);
             physics->setType(b, b2_dynamicBody);
             return b;
         },
         1},
        {"its only fixture destroyed",
         [&] {
             // Density 3 gives mass 3 at first; once the fixture is gone the body must fall back
             // to 1, not to 0.
             b2Body* b = box(b2_dynamicBody, 0, 10, 3);
             physics->destroyFixture(b->GetFixtureList());
             return b;
         },
         1},
        {"fixed rotation set",
         [&] {
             b2Body* b = box(b2_dynamicBody, 0, 10, 0);
             physics->setFixedRotation(b, true);
             return b;
         },
         1},
    };
    for (const Case& c : cases) {
        b2Body* body = c.make();
        EXPECT_FLOAT_EQ(body->GetMass(), c.mass) << c.what;
        // Mass 1 marks the bodies that got the substitute. They have no rotational inertia and
        // their centre of mass is at the body's origin.
        if (c.mass == 1) {
            EXPECT_FLOAT_EQ(body->GetInertia(), 0) << c.what;
            EXPECT_FLOAT_EQ(body->GetLocalCenter().x, 0) << c.what;
            EXPECT_FLOAT_EQ(body->GetLocalCenter().y, 0) << c.what;
        }
        const float y = body->GetPosition().y;
        stepOnce();
        EXPECT_LT(body->GetPosition().y, y) << c.what << ": falls";
        // Each case places its box at the same spot, so the old one has to go before the next is
        // made.
        physics->destroyBody(body);
    }
}

TEST_F(PhysicsWorldTest, AMasslessBodyPushedOffCentreDoesNotSpin) {
    b2Body* body = box(b2_dynamicBody, 0, 10, 0);
    // The push acts 7 metres below the centre, which would spin a body with inertia. With inertia
    // 0 only the velocity changes.
    body->ApplyLinearImpulse(b2Vec2(1, 0), b2Vec2(0, 3), true);
    stepOnce();
    EXPECT_FLOAT_EQ(body->GetAngularVelocity(), 0);
    EXPECT_GT(body->GetLinearVelocity().x, 0);
}

class OutlineFixtureTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        // The world is not retained here; the reference in the autorelease pool keeps it alive, so
        // a test must not drain the pool before it is done.
        physics = KZPPhysicsWorld::create(b2Vec2(0, -10));
        b2BodyDef def;
        def.type = b2_dynamicBody;
        body = physics->createBody(def);
    }
    // The points go in as given, in drawing order, and the outline belongs to the autorelease
    // pool.
    template <class Outline>
    Outline* outline(const std::vector<engine::Point>& points) {
        auto* model = engine::autoreleased(new Outline());
        for (const engine::Point& p : points) model->addPoint(p);
        return model;
    }

    KZPPhysicsWorld* physics = nullptr;
    b2Body* body = nullptr;
    Crate crate;
};

TEST_F(OutlineFixtureTest, OutlinesBecomeFixturesAtTheObjectsScale) {
    // A 40 x 20 point box at scale 2 x 1: 4 x 1 metres, y flipped.
    KZOutlineFixtureDef boxDef =
        outline<KZModelPolygon>({{-20, -10}, {20, -10}, {20, 10}, {-20, 10}})->createFixtureDef(2, 1);
    // The owner goes into the definition before the fixture is made, and createFixture carries it
    // over.
    setBodyOwner(boxDef.def.userData, &crate);
    b2Fixture* fixture = physics->createFixture(body, boxDef);
    ASSERT_NE(fixture, nullptr);
    ASSERT_EQ(fixture->GetType(), b2Shape::e_polygon);
    const b2AABB aabb = fixture->GetAABB(0);
    // Box2D adds a thin skin around polygons to their bounds, so the edges are compared with a
    // tolerance.
    EXPECT_NEAR(aabb.lowerBound.x, -2, 0.02);
    EXPECT_NEAR(aabb.upperBound.x, 2, 0.02);
    EXPECT_NEAR(aabb.upperBound.y, 0.5, 0.02);
    EXPECT_EQ(getBodyOwner<Crate>(fixture), &crate);
    // The outline's default density of 0 still leaves the body mass 1.
    EXPECT_FLOAT_EQ(body->GetMass(), 1);

    // The first point is the centre and the second lies on the rim: 20 points apart, so the radius
    // is 1 metre.
    b2Fixture* round = physics->createFixture(body, outline<KZModelCircle>({{10, 0}, {30, 0}})->createFixtureDef(1, 1));
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->GetType(), b2Shape::e_circle);
    EXPECT_FLOAT_EQ(round->GetShape()->m_radius, 1);
}

// No points, a single segment and three points on one line all enclose no area. The result is null
// and the body stays without fixtures.
TEST_F(OutlineFixtureTest, OutlinesWithoutAShapeMakeNoFixture) {
    const std::vector<std::vector<engine::Point>> outlines = {
        {},
        {{0, 0}, {10, 0}},
        {{0, 0}, {10, 0}, {20, 0}},
    };
    for (const auto& points : outlines)
        EXPECT_EQ(physics->createFixture(body, outline<KZModelPolygon>(points)->createFixtureDef(1, 1)), nullptr)
            << points.size() << " points";
    // A proper triangle, but an x scale of 0 flattens it to a line, so it is refused as well.
    EXPECT_EQ(physics->createFixture(body, outline<KZModelPolygon>({{-20, -10}, {20, -10}, {20, 10}})
                                                ->createFixtureDef(0, 1)),
              nullptr);
    EXPECT_EQ(body->GetFixtureList(), nullptr);
}

}  // namespace
