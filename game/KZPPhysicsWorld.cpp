/*
 * Applies body, fixture and joint changes to a Box2D world, at once while it is unlocked and
 * through a queue while it is stepping. A step runs Box2D first and drains the queue afterwards,
 * oldest request first. Each queued request carries the address it is about, so destroying that
 * body or joint can find and discard what was still asked of it. Changes that can leave a dynamic
 * body without mass end with the same mass repair.
 */
#include "game/KZPPhysicsWorld.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>

#include <cassert>
#include <utility>

#include "game/KZPBodyOwner.h"
#include "model/media/KZOutlineFixtureDef.h"

KZPPhysicsWorld* KZPPhysicsWorld::create(const b2Vec2& gravity) {
    return engine::autoreleased(new KZPPhysicsWorld(gravity));
}

// Box2D keeps plain pointers to the two listeners. They are members, and the destructor deletes
// the world in its body, before members are destroyed, so the pointers stay valid for the world's
// whole life.
KZPPhysicsWorld::KZPPhysicsWorld(const b2Vec2& gravity) : world(new b2World(gravity)), destructionListener(*this) {
    world->SetContactListener(&contactListener);
    world->SetDestructionListener(&destructionListener);
}

KZPPhysicsWorld::~KZPPhysicsWorld() {
    // Box2D frees its bodies without calling back; what was still asked for
    // has nothing left to act on.
    std::deque<Request> dropped;
    // A release may run a destructor that calls back into this object. The loop walks a local
    // queue, so such a call cannot change what is being iterated, and the Box2D world still exists
    // at that point.
    dropped.swap(pending);
    for (Request& request : dropped) engine::safeRelease(request.keepAlive);
    delete world;
}

void KZPPhysicsWorld::assertUnlocked() const {
    assert(!world->IsLocked() && "body change while the physics world is locked: use whenUnlocked");
}

void KZPPhysicsWorld::step(float timeStep, int velocityIterations, int positionIterations) {
    // A contact callback may let go of the world's last other holder.
    retain();
    world->Step(timeStep, velocityIterations, positionIterations);
    runPending();
    release();
}

void KZPPhysicsWorld::runPending() {
    // Requests made while these run find the world unlocked and run at once.
    while (!pending.empty()) {
        // The request leaves the queue before it runs, because its change may edit the queue. A
        // queued body destruction, for example, ends in destroyBody, which drops all requests
        // about that body and would otherwise erase the very request being executed.
        Request request = std::move(pending.front());
        pending.pop_front();
        request.change(*this);
        engine::safeRelease(request.keepAlive);
    }
}

void KZPPhysicsWorld::enqueue(const void* subject, Change change, engine::Ref* keepAlive) {
    if (!world->IsLocked()) {
        change(*this);
        return;
    }
    // Only a queued request needs the reference; a change that ran at once above has already
    // finished.
    engine::safeRetain(keepAlive);
    pending.push_back({subject, std::move(change), keepAlive});
}

void KZPPhysicsWorld::whenUnlocked(b2Body* subject, Change change, engine::Ref* keepAlive) {
    // A null body is ignored here, while the overload without a subject queues under null, which
    // no destroyed body or joint ever matches.
    if (subject) enqueue(subject, std::move(change), keepAlive);
}

void KZPPhysicsWorld::whenUnlocked(b2Joint* subject, Change change, engine::Ref* keepAlive) {
    if (subject) enqueue(subject, std::move(change), keepAlive);
}

void KZPPhysicsWorld::whenUnlocked(Change change, engine::Ref* keepAlive) {
    enqueue(nullptr, std::move(change), keepAlive);
}

void KZPPhysicsWorld::requestDestroyBody(b2Body* body) {
    if (!body) return;
    // Done now and not in the queued change, so that callbacks later in the same step already find
    // no owner.
    setBodyOwner(body->GetUserData(), nullptr);
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
        setBodyOwner(fixture->GetUserData(), nullptr);
    // Asking twice during one step is harmless: the first request to run destroys the body and
    // drops the second.
    whenUnlocked(body, [body](KZPPhysicsWorld& physics) { physics.destroyBody(body); });
}

void KZPPhysicsWorld::dropRequestsAbout(const void* subject) {
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->subject != subject) {
            ++it;
            continue;
        }
        engine::Ref* keepAlive = it->keepAlive;
        it = pending.erase(it);
        engine::safeRelease(keepAlive);
    }
}

b2Body* KZPPhysicsWorld::createBody(const b2BodyDef& definition) {
    assertUnlocked();
    b2Body* body = world->CreateBody(&definition);
    // A new body has no fixtures yet, so a dynamic one may need its mass already here.
    giveMassWhenMassless(body);
    return body;
}

void KZPPhysicsWorld::destroyBody(b2Body* body) {
    if (!body) return;
    assertUnlocked();
    setBodyOwner(body->GetUserData(), nullptr);
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
        setBodyOwner(fixture->GetUserData(), nullptr);
    // Its joints go with it and say goodbye; what was asked of the body
    // itself goes now, before a new body can take its address.
    dropRequestsAbout(body);
    world->DestroyBody(body);
}

b2Fixture* KZPPhysicsWorld::createFixture(b2Body* body, const b2FixtureDef& definition) {
    assertUnlocked();
    b2Fixture* fixture = body->CreateFixture(&definition);
    giveMassWhenMassless(body);
    return fixture;
}

b2Fixture* KZPPhysicsWorld::createFixture(b2Body* body, const KZOutlineFixtureDef& definition) {
    if (!body || !definition.hasShape()) return nullptr;
    return createFixture(body, definition.def);
}

void KZPPhysicsWorld::destroyFixture(b2Fixture* fixture) {
    if (!fixture) return;
    assertUnlocked();
    // Read before the next call, which frees the fixture.
    b2Body* body = fixture->GetBody();
    body->DestroyFixture(fixture);
    giveMassWhenMassless(body);
}

b2Joint* KZPPhysicsWorld::createJoint(const b2JointDef& definition) {
    assertUnlocked();
    if (!definition.bodyA || !definition.bodyB || definition.bodyA == definition.bodyB) return nullptr;
    return world->CreateJoint(&definition);
}

void KZPPhysicsWorld::destroyJoint(b2Joint* joint) {
    if (!joint) return;
    assertUnlocked();
    // Box2D says goodbye only to joints that die with a body, not to one destroyed directly, so
    // the requests are dropped by hand.
    dropRequestsAbout(joint);
    world->DestroyJoint(joint);
}

void KZPPhysicsWorld::setTransform(b2Body* body, const b2Vec2& position, float angle) {
    assertUnlocked();
    body->SetTransform(position, angle);
}

void KZPPhysicsWorld::setType(b2Body* body, b2BodyType type) {
    assertUnlocked();
    body->SetType(type);
    giveMassWhenMassless(body);
}

void KZPPhysicsWorld::setEnabled(b2Body* body, bool enabled) {
    assertUnlocked();
    body->SetEnabled(enabled);
}

void KZPPhysicsWorld::setFixedRotation(b2Body* body, bool fixed) {
    assertUnlocked();
    body->SetFixedRotation(fixed);
    giveMassWhenMassless(body);
}

void KZPPhysicsWorld::setMassData(b2Body* body, const b2MassData& data) {
    assertUnlocked();
    body->SetMassData(&data);
}

void KZPPhysicsWorld::giveMassWhenMassless(b2Body* body) {
    // Static and kinematic bodies have no mass by design and are left alone, as is a mass that
    // came from fixtures.
    if (!body || body->GetType() != b2_dynamicBody || body->GetMass() > 0) return;
    b2MassData data;
    data.mass = 1;
    data.center.SetZero();
    data.I = 0;
    body->SetMassData(&data);
}
