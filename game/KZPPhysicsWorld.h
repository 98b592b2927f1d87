#pragma once
// The physics world of a game field, held through reference counting: the
// screen and every object with a body retain it, and the world goes when the
// last of them lets go, bodies and all. Everything that changes bodies,
// fixtures or joints goes through here, for two reasons:
// - Box2D aborts on such changes while the world is locked (inside the step
//   or a contact callback). The direct calls assert that it is not; the
//   whenUnlocked requests run at once when it is not, else right after the
//   step, in the order asked.
// - A dynamic body left without mass does not move in this Box2D; the data
//   was made for one that gave it mass 1. Every change after which Box2D
//   recomputes the mass gives such a body mass 1 again, centred on its
//   origin, without rotational inertia.
#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_world.h>

#include <cstdint>
#include <deque>
#include <functional>

#include "game/KZPContactListener.h"
#include "platform/base/Ref.h"

class KZOutlineFixtureDef;

class KZPPhysicsWorld : public engine::Ref {
public:
    using Change = std::function<void(KZPPhysicsWorld&)>;

    static KZPPhysicsWorld* create(const b2Vec2& gravity);
    ~KZPPhysicsWorld() override;

    // For queries and settings; changes go through this class. Its contact
    // listener is the world's own and lives as long as it.
    b2World* getWorld() const { return world; }
    bool isLocked() const { return world->IsLocked(); }
    // One world step, then the requests made during it.
    void step(float timeStep, int velocityIterations, int positionIterations);

    // Direct changes: never while the world is locked.
    b2Body* createBody(const b2BodyDef& definition);
    // Clears the user data of the body and its fixtures first, so that the
    // contacts ended by the destruction reach no owner.
    void destroyBody(b2Body* body);
    b2Fixture* createFixture(b2Body* body, const b2FixtureDef& definition);
    // Null when the outline gave no shape.
    b2Fixture* createFixture(b2Body* body, const KZOutlineFixtureDef& definition);
    // The body's owner stays: the contacts that end with the fixture reach
    // both objects, so that what they keep about a contact (a platform's
    // pass-through list) ends with it.
    void destroyFixture(b2Fixture* fixture);
    // Null for a joint whose two ends are one body, which Box2D aborts on.
    b2Joint* createJoint(const b2JointDef& definition);
    void destroyJoint(b2Joint* joint);
    void setTransform(b2Body* body, const b2Vec2& position, float angle);
    void setType(b2Body* body, b2BodyType type);
    void setEnabled(b2Body* body, bool enabled);
    void setFixedRotation(b2Body* body, bool fixed);
    void setMassData(b2Body* body, const b2MassData& data);

    // Requests. One about a body or joint is dropped when that body or joint
    // is destroyed before it runs; one that calls into a runtime object
    // names it as keepAlive, which stays retained until the request ran or
    // was dropped.
    void whenUnlocked(b2Body* subject, Change change, engine::Ref* keepAlive = nullptr);
    void whenUnlocked(b2Joint* subject, Change change, engine::Ref* keepAlive = nullptr);
    void whenUnlocked(Change change, engine::Ref* keepAlive = nullptr);
    // Destruction of a body as a request: its user data is cleared at once.
    void requestDestroyBody(b2Body* body);
    std::size_t pendingChangeCount() const { return pending.size(); }

    // Mass 1 at the origin, no rotational inertia, for a dynamic body whose
    // fixtures gave it none.
    static void giveMassWhenMassless(b2Body* body);

private:
    struct Request {
        const void* subject;  // body or joint; null for none
        Change change;
        engine::Ref* keepAlive;
    };
    class DestructionListener : public b2DestructionListener {
    public:
        explicit DestructionListener(KZPPhysicsWorld& owner) : owner(owner) {}
        void SayGoodbye(b2Joint* joint) override { owner.dropRequestsAbout(joint); }
        void SayGoodbye(b2Fixture*) override {}

    private:
        KZPPhysicsWorld& owner;
    };

    explicit KZPPhysicsWorld(const b2Vec2& gravity);
    void assertUnlocked() const;
    void enqueue(const void* subject, Change change, engine::Ref* keepAlive);
    void runPending();
    void dropRequestsAbout(const void* subject);

    b2World* world;
    KZPContactListener contactListener;
    DestructionListener destructionListener;
    std::deque<Request> pending;
};
