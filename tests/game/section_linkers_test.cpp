/*
 * Joins the linkers of a section and checks what comes of them: a revolute joint, an attachment to
 * the other object, a removal or nothing. A test makes objects with made(), ties their asset
 * models with link(), calls join() and then reads the physics world, the node tree and motors. The
 * order matters, because join() works on what section and created hold at that moment. Joints
 * meant for the player's input arrive through the callback in join() and are kept in motors.
 */
#include <gtest/gtest.h>

#include <box2d/b2_revolute_joint.h>

#include <cmath>
#include <vector>

#include "game/KZPSectionLinkers.h"
#include "model/KZModelLinker.h"
#include "model/attributes/KZPAttributeBoolean.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/classes/KZModelLevelSection.h"
#include "model/classes/KZModelObjectAssetPowerup.h"
#include "platform/base/Containers.h"
#include "platform/base/Log.h"
#include "tests/game/GameFixture.h"

namespace {

class SectionLinkersTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        section = create<KZModelLevelSection>("KZModelLevelSection");
        created = engine::Array::create();
        // This reference is given back in TearDown, so the array outlives a drain of the
        // autorelease pool during a test.
        created->retain();
    }
    void TearDown() override {
        created->release();
        GameFixture::TearDown();
    }

    // An object of the section on the game layer, tagged as the field tags
    // what it makes; without a body unless asked.
    TestObject* made(const engine::Point& position, bool withBody = false) {
        auto* object = engine::autoreleased(new TestObject(placed(position)));
        object->setTag(static_cast<int>(object->getAssetModel()->getId()));
        layer->addChild(object, 0);
        object->setGameLayer(layer);
        if (withBody) object->createBody(physics, false);
        // Being in this array is what makes an object count as made. A model without an entry here
        // stands for something that did not appear in the section.
        created->addObject(object);
        return object;
    }
    // The defaults describe a linker without a motor: speed 0 and no button. An end may be null,
    // which the missing-end test uses. The static casts rely on the three names existing with
    // exactly these attribute types.
    KZModelLinker* link(KZModel* a, KZModel* b, float speed = 0, float torque = 200, bool button = false) {
        auto* linker = create<KZModelLinker>("KZModelLinker");
        linker->setObjectA(a);
        linker->setObjectB(b);
        static_cast<KZPAttributeFloat*>(linker->getAttributeByName("Speed"))->setValue(speed);
        static_cast<KZPAttributeFloat*>(linker->getAttributeByName("Torque"))->setValue(torque);
        static_cast<KZPAttributeBoolean*>(linker->getAttributeByName("Button Activated"))->setValue(button);
        section->appendChildLinker(linker);
        return linker;
    }
    // Entries are appended to motors and not cleared first, so a test that joins more than once
    // has to empty it in between.
    void join() {
        joinSectionLinkers(*section, *created, physics, [this](b2RevoluteJoint* joint, KZModelLinker* linker) {
            motors.push_back({joint, linker});
        });
    }
    // A function that returns a value cannot use ASSERT, so a wrong count is recorded here and the
    // null result lets the caller's own ASSERT stop the test.
    b2RevoluteJoint* onlyJoint() const {
        b2World* world = physics->getWorld();
        EXPECT_EQ(world->GetJointCount(), 1);
        return world->GetJointCount() == 1 ? static_cast<b2RevoluteJoint*>(world->GetJointList()) : nullptr;
    }

    struct Motor {
        b2RevoluteJoint* joint;
        KZModelLinker* linker;
    };
    KZModelLevelSection* section = nullptr;
    engine::Array* created = nullptr;
    std::vector<Motor> motors;
};

TEST_F(SectionLinkersTest, ObjectsWithoutBodiesGetThemAndAJointAtTheSecondObject) {
    TestObject* a = made({100, 100});
    TestObject* b = made({140, 60});
    link(a->getAssetModel(), b->getAssetModel(), 0, 321);
    // The capture has to be in place before join(), which writes the message looked for below.
    engine::ScopedLogCapture log;
    join();
    ASSERT_NE(a->getBody(), nullptr);
    ASSERT_NE(b->getBody(), nullptr);
    b2RevoluteJoint* joint = onlyJoint();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->GetBodyA(), a->getBody());
    EXPECT_EQ(joint->GetBodyB(), b->getBody());
    // The anchor is the second object's position in metres at 0.05 metres a point: 140 gives 7 and
    // 60 gives 3.
    EXPECT_NEAR(joint->GetAnchorA().x, 7, 1e-4);
    EXPECT_NEAR(joint->GetAnchorA().y, 3, 1e-4);
    EXPECT_FLOAT_EQ(joint->GetMaxMotorTorque(), 321);
    EXPECT_FALSE(joint->IsMotorEnabled());
    EXPECT_TRUE(motors.empty());
    EXPECT_TRUE(log.contains("Created motor at: 140.000000 60.000000"));
}

TEST_F(SectionLinkersTest, MotorsTurnAtTheLinkersSpeedOrByThePlayersKeys) {
    struct Case {
        float speed;
        bool button;
        bool enabled;
        float motorSpeed;
        bool handedToInput;
    };
    // The joint gets the linker's speed with its sign turned, so 2.5 becomes -2.5 and -1 becomes
    // 1. With the button set the motor is enabled but starts at 0, even for a linker speed of 3,
    // and the joint goes to the callback.
    const Case cases[] = {
        {2.5f, false, true, -2.5f, false},
        {-1, false, true, 1, false},
        {0, false, false, 0, false},
        {0, true, true, 0, true},
        {3, true, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << (c.button ? " button" : ""));
        // Both bodies exist before the join here, unlike in the test above, where join() has to
        // make them.
        TestObject* a = made({0, 0}, true);
        TestObject* b = made({30, 0}, true);
        KZModelLinker* linker = link(a->getAssetModel(), b->getAssetModel(), c.speed, 200, c.button);
        join();
        b2RevoluteJoint* joint = onlyJoint();
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(joint->IsMotorEnabled(), c.enabled);
        EXPECT_FLOAT_EQ(joint->GetMotorSpeed(), c.motorSpeed);
        ASSERT_EQ(motors.size(), c.handedToInput ? 1u : 0u);
        if (c.handedToInput) {
            EXPECT_EQ(motors[0].joint, joint);
            EXPECT_EQ(motors[0].linker, linker);
        }
        // The next case starts from an empty section and world.
        physics->destroyJoint(joint);
        // The recorded pointer refers to the joint just destroyed, and a leftover entry would
        // upset the size check of the next case.
        motors.clear();
        section = create<KZModelLevelSection>("KZModelLevelSection");
        created->removeAllObjects();
        layer->removeAllChildrenWithCleanup(true);
    }
}

// The speed of 1 would give two separate objects a running motor. With one object at both ends it
// has no effect, and the object stays on the layer.
TEST_F(SectionLinkersTest, OneObjectAtBothEndsMakesNoJoint) {
    TestObject* a = made({0, 0});
    link(a->getAssetModel(), a->getAssetModel(), 1);
    join();
    EXPECT_EQ(physics->getWorld()->GetJointCount(), 0);
    EXPECT_EQ(a->getParent(), layer);
}

TEST_F(SectionLinkersTest, AnObjectThatMovesByItselfRidesOnTheOtherKeepingItsPlace) {
    TestObject* a = made({100, 50});
    a->setRotation(30);
    TestObject* b = made({160, 80});
    b->selfMoving = true;
    // Taken before join(), which changes the parent and the position of b.
    const engine::Point before = b->convertToWorldSpace(engine::Point());
    link(a->getAssetModel(), b->getAssetModel(), 1);
    join();
    EXPECT_EQ(physics->getWorld()->GetJointCount(), 0);
    EXPECT_EQ(b->getParent(), a);
    EXPECT_TRUE(b->isFollowingParent());
    // The local position is zero although b started 60 to the right of a and 30 above it, so that
    // offset has to be held by something other than the position. The carrier's rotation of 30
    // makes sure it is turned into the carrier's space as well.
    EXPECT_EQ(b->getPosition(), engine::Point());
    const engine::Point after = b->convertToWorldSpace(engine::Point());
    EXPECT_NEAR(after.x, before.x, 1e-3);
    EXPECT_NEAR(after.y, before.y, 1e-3);
    // Moving the carrier moves the rider.
    a->setPosition(engine::Point(200, 50));
    EXPECT_NEAR(b->convertToWorldSpace(engine::Point()).x, before.x + 100, 1e-3);
}

TEST_F(SectionLinkersTest, ASpawnerRidesToo) {
    TestObject* a = made({0, 0});
    TestObject* b = made({10, 0});
    b->setSpawner(true);
    link(a->getAssetModel(), b->getAssetModel());
    join();
    EXPECT_EQ(b->getParent(), a);
    EXPECT_EQ(physics->getWorld()->GetJointCount(), 0);
}

// Both linkers lack their first object, and the kind of the missing model decides: the powerup
// takes its partner off the layer, the plain asset leaves its partner there.
TEST_F(SectionLinkersTest, ThePartnerOfAPowerupThatDidNotAppearGoes) {
    auto* powerup = create<KZModelObjectAssetPowerup>("KZModelObjectAssetPowerup");
    TestObject* b = made({10, 0});
    TestObject* kept = made({40, 0});
    auto* plain = create<KZModelObjectAsset>("KZModelObjectAsset");  // not made either
    link(powerup, b->getAssetModel());
    link(plain, kept->getAssetModel());
    join();
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(kept->getParent(), layer);
}

TEST_F(SectionLinkersTest, ALinkerWithAMissingEndDoesNothing) {
    TestObject* a = made({0, 0});
    link(a->getAssetModel(), nullptr, 1);
    join();
    // The end that does exist gets no body either, so a half-complete linker leaves no trace on
    // it.
    EXPECT_EQ(a->getBody(), nullptr);
    EXPECT_EQ(physics->getWorld()->GetJointCount(), 0);
}

}  // namespace
