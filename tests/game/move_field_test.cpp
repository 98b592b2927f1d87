/*
 * Puts platform units that carry a move component on a running field and steps it frame by frame,
 * to see when the component turns on and what it then moves. The helper lift() wires obstacle,
 * component and unit model together and places the unit, character() adds a rider, and moveOf()
 * reads the component back from the placed object. One test starts the lift by a touch, the other
 * by the start event. Heights are in points and body velocities in metres per second, at 20 points
 * to the metre.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/KZComponentMove.h"
#include "game/KZPObjectAssetCharacter.h"
#include "game/KZPObjectAssetUnit.h"
#include "model/attributes/KZPAttributeEnum.h"
#include "model/attributes/KZPAttributePoint.h"
#include "model/classes/KZModelAssetCharacter.h"
#include "model/classes/KZModelAssetObstacle.h"
#include "model/classes/KZModelComponentsInput.h"
#include "model/classes/KZModelObjectAssetCharacter.h"
#include "model/classes/KZModelObjectAssetUnit.h"
#include "model/media/KZModelAnimation.h"
#include "model/media/KZModelPolygon.h"
#include "progress/SettingsController.h"
#include "tests/game/FieldFixture.h"

namespace {

// Lifts on a running field: platform units whose obstacle carries a move
// component.
class MoveFieldTest : public FieldFixture {
protected:
    void SetUp() override {
        FieldFixture::SetUp();
        // The settings controller is shared across tests, so it is purged before and after each
        // one to keep settings from leaking between them.
        KZPSettingsController::purgeSharedSettingsController();
        auto* character = create<KZModelAssetCharacter>("KZModelAssetCharacter");
        character->getCollisionShape()->setBox(engine::Size(20, 40), engine::Point());
    }
    void TearDown() override {
        FieldFixture::TearDown();
        KZPSettingsController::purgeSharedSettingsController();
    }

    // A 200 x 20 platform at the position, moving up at 2 m/s once its
    // move component starts on the event.
    KZPObjectAssetUnit* lift(KZPScreenScene* on, const engine::Point& position, const std::string& event,
                             const std::string& movement = "") {
        auto* obstacle = create<KZModelAssetObstacle>("KZModelAssetObstacle");
        obstacle->setIdleAnimation(create<KZModelAnimation>(KZModelAnimation::kClassName));
        obstacle->getCollisionShape()->setBox(engine::Size(200, 20), engine::Point());
        auto* move = create<KZModelComponentMove>("KZModelComponentMove");
        dynamic_cast<KZPAttributeEnum*>(move->getAttributeByName("Event"))->setValue(event);
        // The affected asset is named by its id in string form; here it is the very obstacle that
        // carries the component.
        dynamic_cast<KZPAttributeEnum*>(move->getAttributeByName("Affected asset"))
            ->setValue(std::to_string(obstacle->getId()));
        auto* velocity = dynamic_cast<KZPAttributePoint*>(move->getAttributeByName("Linear Velocity"));
        velocity->setValue(engine::Point(0, 2));
        // Each axis has its own empty flag. Clearing both makes the x of 0 a given value, just
        // like the y of 2.
        velocity->setXEmpty(false);
        velocity->setYEmpty(false);
        obstacle->addComponent(move);

        auto* model = create<KZModelObjectAssetUnit>("KZModelObjectAssetUnit");
        model->getObjectTypeAttribute()->setValue("kPlatformObjectType");
        // The model is told of the new object type by hand, before a movement type is written. An
        // empty movement argument leaves that attribute as it is.
        model->attributeChanged(model->getObjectTypeAttribute());
        if (!movement.empty()) model->getMovementTypeAttribute()->setValue(movement);
        model->setAsset(obstacle);
        model->setPosition(position);
        return dynamic_cast<KZPObjectAssetUnit*>(placeOnField(on, model));
    }
    KZPObjectAssetCharacter* character(KZPScreenScene* on, const engine::Point& position) {
        auto* model = create<KZModelObjectAssetCharacter>("KZModelObjectAssetCharacter");
        model->setPosition(position);
        return dynamic_cast<KZPObjectAssetCharacter*>(placeOnField(on, model));
    }
    // Relies on lift() adding exactly one component; with another one ahead of it the cast would
    // give null.
    static KZComponentMove* moveOf(KZPObject* object) {
        return dynamic_cast<KZComponentMove*>(object->getComponents().at(0));
    }
};

TEST_F(MoveFieldTest, ACharacterLandingOnALiftStartsItAndRidesUp) {
    KZPScreenScene* on = startField();
    ASSERT_NE(on, nullptr);
    KZPObjectAssetUnit* platform = lift(on, {300, 100}, "kEventCollision");
    ASSERT_NE(platform, nullptr);
    ASSERT_NE(platform->getBody(), nullptr);
    KZPObjectAssetCharacter* rider = character(on, {300, 160});
    ASSERT_NE(rider, nullptr);
    runFrames(10);
    EXPECT_FALSE(moveOf(platform)->isEnabled()) << "not before the touch";
    // Waits at most 300 frames, five seconds, for the landing. The assertion after the loop tells
    // a landing from a timeout.
    for (int i = 0; i < 300 && !rider->isGrounded(); ++i) runFrames(1);
    ASSERT_TRUE(rider->isGrounded());
    runFrames(2);
    EXPECT_TRUE(moveOf(platform)->isEnabled());
    // Both heights are read after the lift has started, so the fall of the rider does not count.
    // The bound of 15 leaves 5 points to spare.
    const float start = platform->getPositionY(), riderStart = rider->getPositionY();
    runFrames(30);
    // Half a second at 2 m/s: 20 points.
    EXPECT_GT(platform->getPositionY(), start + 15);
    EXPECT_GT(rider->getPositionY(), riderStart + 15);
}

// A start leaves the owner's own motion on: a body that physics moves
// takes the velocity (a linear unit's own motion would set its own).
TEST_F(MoveFieldTest, AStartComponentMovesAPhysicsUnitFromTheFirstUpdate) {
    KZPScreenScene* on = startField();
    ASSERT_NE(on, nullptr);
    KZPObjectAssetUnit* platform = lift(on, {300, 100}, "kEventStart", "kMovementPhysics");
    ASSERT_NE(platform, nullptr);
    runFrames(31);
    EXPECT_TRUE(moveOf(platform)->isEnabled());
    // Against gravity, damped by the world's velocity scale.
    EXPECT_GT(platform->getPositionY(), 105);
    // Half of the 2 m/s asked for is enough here, since gravity and damping both take their share.
    EXPECT_GT(platform->getBody()->GetLinearVelocity().y, 1);
}

}  // namespace
