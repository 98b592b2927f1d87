/*
 * Steps a Box2D world over overlapping bodies and checks what the contact callbacks pass on to the
 * objects that own them. Each test sets up its bodies first, calls stepWorld, and then reads the
 * calls an object recorded in heard, the contact's enabled flag or the state left behind. The last
 * tests act from inside a callback, while Box2D has the world locked, so they check that changes
 * to bodies wait until the step is over.
 */
#include <gtest/gtest.h>

#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <string>
#include <vector>

#include "game/KZPCameraBorder.h"
#include "tests/game/BoxBody.h"
#include "tests/game/GameFixture.h"

namespace {

// Frames the field; says whether a fixture is inside as the test wants.
class TestCamera : public KZPCameraBorder {
public:
    // The method is const, so the counter is mutable; it lets a test prove that the camera was
    // consulted at all.
    bool isFixtureInside(b2Fixture*) const override {
        ++asked;
        return inside;
    }
    bool inside = true;
    mutable int asked = 0;
};

class ContactListenerTest : public GameFixture {
protected:
    // A dynamic object overlapping a static one, so that the next step
    // touches them.
    void touchingPair() {
        mover = object("mover", {0, 18});
        ground = object("ground", {0, 0});
        // Box2D makes no contact between two bodies unless at least one is dynamic, so without
        // this the pair would overlap in silence.
        physics->setType(mover->getBody(), b2_dynamicBody);
    }
    // A static body framing the field with fixture mask bits 2, whose user
    // data is the owner given.
    b2Body* border(KZPBodyOwner* owner, uint16_t maskBits = 2) {
        // With mask bits 2 the border meets only fixtures whose category includes that bit, which
        // is why a test calls onBorderCategory on its object first.
        BoxBody frame;
        frame.halfSide = 5;
        frame.density = 0;
        frame.maskBits = maskBits;
        frame.owner = owner;
        return frame.createIn(*physics);
    }
    void onBorderCategory(TestObject* object) {
        // The filter is edited as a copy and set back, because SetFilterData is what makes Box2D
        // filter the fixture's contacts anew. Only the first fixture in the body's list changes.
        b2Filter filter = object->getBody()->GetFixtureList()->GetFilterData();
        filter.categoryBits = 2;
        object->getBody()->GetFixtureList()->SetFilterData(filter);
    }

    TestObject* mover = nullptr;
    TestObject* ground = nullptr;
};

TEST_F(ContactListenerTest, BeginPreSolveAndEndReachBothObjects) {
    touchingPair();
    stepWorld();
    // The lists are compared whole, so this also proves the order, begin before presolve, and that
    // one step sends each of them once.
    EXPECT_EQ(mover->heard, (std::vector<std::string>{"begin ground", "presolve ground"}));
    EXPECT_EQ(ground->heard, (std::vector<std::string>{"begin mover", "presolve mover"}));

    mover->heard.clear();
    ground->heard.clear();
    // Moved well clear, the pair stops touching in the next step. The lists were cleared before,
    // so only the end call is left in them.
    physics->setTransform(mover->getBody(), b2Vec2(10, 10), 0);
    stepWorld();
    EXPECT_EQ(mover->heard, std::vector<std::string>{"end ground"});
    EXPECT_EQ(ground->heard, std::vector<std::string>{"end mover"});
}

TEST_F(ContactListenerTest, AContactWithAFixtureWithoutAnObjectReachesNobody) {
    mover = object("mover", {0, 0});
    physics->setType(mover->getBody(), b2_dynamicBody);
    // The full mask lets the border collide with the mover's ordinary category. The contact count
    // below shows that the two did meet, so the silence comes from the null owner and not from
    // filtering.
    border(nullptr, 0xFFFF);
    stepWorld();
    EXPECT_TRUE(mover->heard.empty());
    EXPECT_EQ(physics->getWorld()->GetContactCount(), 1);
}

TEST_F(ContactListenerTest, ACameraBorderHoldsBackOnlyWhatIsWhollyInside) {
    for (bool inside : {true, false}) {
        TestCamera camera;
        camera.inside = inside;
        mover = object("mover", {0, 0});
        physics->setType(mover->getBody(), b2_dynamicBody);
        onBorderCategory(mover);
        b2Body* frame = border(&camera);
        stepWorld();
        EXPECT_GT(camera.asked, 0);
        b2Contact* contact = physics->getWorld()->GetContactList();
        ASSERT_NE(contact, nullptr);
        // Box2D enables a contact again at each update before it calls PreSolve, so the flag read
        // after the step is the one the listener left: on when the fixture is inside, off when it
        // is not.
        EXPECT_EQ(contact->IsEnabled(), inside) << inside;
        // The frame's user data points at camera, which dies at the end of this round, so the body
        // has to go first. Removing the mover and draining the pool then leaves the second round a
        // contact list of its own.
        physics->destroyBody(frame);
        layer->removeChild(mover, true);
        engine::AutoreleasePool::sharedPool().drain();
    }
}

TEST_F(ContactListenerTest, BorderBitsOnAnObjectsBodyMakeNoCameraBorder) {
    touchingPair();
    b2Filter filter = ground->getBody()->GetFixtureList()->GetFilterData();
    // Ground and mover now carry the same mask and category bits as the border test, but the
    // ground's owner is a game object, so the contact must stay enabled and be heard as usual.
    filter.maskBits = 2;
    ground->getBody()->GetFixtureList()->SetFilterData(filter);
    onBorderCategory(mover);
    stepWorld();
    b2Contact* contact = physics->getWorld()->GetContactList();
    ASSERT_NE(contact, nullptr);
    EXPECT_TRUE(contact->IsEnabled());
    EXPECT_EQ(mover->heard, (std::vector<std::string>{"begin ground", "presolve ground"}));
}

TEST_F(ContactListenerTest, CollisionListenersHearTheOtherObject) {
    touchingPair();
    std::vector<std::string> heard;
    mover->addEventListener(kObjectEventCollision, [&](KZPObjectAsset* self, KZPObjectAsset* other) {
        heard.push_back(mover->nameOf(self) + " hit " + mover->nameOf(other));
    });
    // Listens for another event, to show that a collision does not set it off.
    const auto removal =
        mover->addEventListener(kObjectEventRemoved, [&](KZPObjectAsset*, KZPObjectAsset*) { heard.push_back("removed"); });
    stepWorld();
    EXPECT_EQ(heard, std::vector<std::string>{"mover hit ground"});
    // The listener holds heard by reference and the mover outlives this function, so it must come
    // off before the vector goes.
    mover->removeEventListener(removal);
}

TEST_F(ContactListenerTest, AnObjectDroppedInsideAContactLeavesItsBodyToAfterTheStep) {
    touchingPair();
    // The ground goes as soon as the mover touches it.
    ground->retain();
    // After this and the drain, the reference retained above is the last one, and the release in
    // the listener really deletes the ground.
    layer->removeChild(ground, true);
    engine::AutoreleasePool::sharedPool().drain();
    TestObject* dropped = ground;
    mover->addEventListener(kObjectEventCollision, [&](KZPObjectAsset*, KZPObjectAsset* other) {
        // Clearing dropped before the release keeps it to one release. The second condition
        // matters once dropped is null, when a null other would match the first.
        if (other == dropped && dropped) {
            dropped = nullptr;
            other->release();
        }
    });
    stepWorld();
    EXPECT_EQ(dropped, nullptr);
    // Only the mover's body is left and no change is pending: the ground's body went once the step
    // had ended.
    EXPECT_EQ(physics->getWorld()->GetBodyCount(), 1);
    EXPECT_EQ(physics->pendingChangeCount(), 0u);
}

// Damages on touch, like a unit of destroy mode 3, and wakes a sleeping
// static victim into a dynamic body, as waking by touch does.
class Striker : public TestObject {
public:
    using TestObject::TestObject;
    void beginContact(KZPObjectAsset* other, b2Contact* contact, bool known) override {
        TestObject::beginContact(other, contact, known);
        KZPObjectAsset::resolveDamage(this, other);
        b2Body* body = other->getBody();
        // Box2D does not allow a body's type to change while a step has the world locked, so the
        // change is handed over to run afterwards.
        getPhysicsWorld()->whenUnlocked(
            body, [body](KZPPhysicsWorld& world) { world.setType(body, b2_dynamicBody); }, other);
    }
};

TEST_F(ContactListenerTest, AContactThatDamagesAndWakesActsAfterTheStep) {
    auto* striker = engine::autoreleased(new Striker(placed({0, 18})));
    striker->name = "striker";
    striker->collisionMode = 1;
    striker->destroyMode = 3;
    layer->addChild(striker, 0);
    striker->setGameLayer(layer);
    striker->createBody(physics, true);
    physics->setType(striker->getBody(), b2_dynamicBody);
    ground = object("ground", {0, 0});
    // The type matters: an attacker of destroy mode 3 hits units and characters but spares other
    // kinds such as powerups.
    ground->setType(kObjectTypeUnit);

    stepWorld();
    EXPECT_EQ(ground->getBody()->GetType(), b2_dynamicBody);
    EXPECT_TRUE(ground->isDestroyRequested());
    // The contact leaves a destroy request on the victim, and the dying state is checked only
    // after the object's own update has run.
    ground->update(1.0f / 60);
    EXPECT_EQ(ground->getState(), kObjectStateDying);
}

}  // namespace
