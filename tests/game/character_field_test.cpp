/*
 * Tests a selected character on a running field scene: the camera effects of its death, steering
 * through the field's input controller, removal at the kill edge, and firing its gun. The fixture
 * makes a fresh character asset, and the helpers put a character or a floor into the scene that
 * startField() returns. Asset attributes are set before the character is placed, since its gun is
 * built from them along with it, while world settings may change afterwards. Input then goes to
 * the controller, runFrames() lets the field act on it, and the tests read the character or the
 * layer's children.
 */
#include <gtest/gtest.h>

#include "game/KZPInputController.h"
#include "game/KZPObjectAssetCharacter.h"
#include "game/KZPObjectFactory.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/classes/KZModelAssetCharacter.h"
#include "model/classes/KZModelAssetObstacle.h"
#include "model/classes/KZModelObjectAssetUnit.h"
#include "model/classes/KZModelObjectImage.h"
#include "model/attributes/KZPAttributeAnimation.h"
#include "model/media/KZModelAnimation.h"
#include "model/classes/KZModelObjectAssetCharacter.h"
#include "model/media/KZModelPolygon.h"
#include "progress/SettingsController.h"
#include "tests/game/FieldFixture.h"
#include "tests/game/GameFixture.h"
#include "ui/KZPInputActions.h"

namespace {

// The selected character on a running field.
class CharacterFieldTest : public FieldFixture {
protected:
    void SetUp() override {
        FieldFixture::SetUp();
        KZPSettingsController::purgeSharedSettingsController();
        asset = create<KZModelAssetCharacter>("KZModelAssetCharacter");
        asset->getCollisionShape()->setBox(engine::Size(20, 40), engine::Point());
    }
    void TearDown() override {
        FieldFixture::TearDown();
        KZPSettingsController::purgeSharedSettingsController();
    }
    // The name has to belong to a float attribute of the asset, because the cast result is used
    // unchecked.
    void setFloat(const char* name, float value) {
        dynamic_cast<KZPAttributeFloat*>(asset->getAttributeByName(name))->setValue(value);
    }
    KZPObjectAssetCharacter* character(KZPScreenScene* on, const engine::Point& position) {
        auto* model = create<KZModelObjectAssetCharacter>("KZModelObjectAssetCharacter");
        model->setPosition(position);
        return dynamic_cast<KZPObjectAssetCharacter*>(placeOnField(on, model));
    }

    // A 2000 point wide floor whose top is at y.
    TestObject* floor(KZPScreenScene* on, float top) {
        // The box is centred on the object's position and 100 points high, so placing it 50 below
        // the wanted top puts its upper edge there: for top 100 the centre is at 50 and the box
        // spans 0 to 100.
        auto* obstacle = create<KZModelAssetObstacle>("KZModelAssetObstacle");
        obstacle->getCollisionShape()->setBox(engine::Size(2000, 100), engine::Point());
        auto* model = create<KZModelObjectAssetUnit>("KZModelObjectAssetUnit");
        model->setAsset(obstacle);
        model->setPosition({0, top - 50});
        auto* made = engine::autoreleased(new TestObject(model));
        // Mode 1 makes the floor count as ground; an object that does not collide is no ground to
        // the character.
        made->collisionMode = 1;
        on->getGameLayer()->addChild(made, 0);
        made->setGameLayer(on->getGameLayer());
        made->createBody(on->getWorld(), true);
        return made;
    }
    // Frames until the character stands, a few seconds' worth at most.
    static bool land(KZPObjectAssetCharacter* c) {
        for (int i = 0; i < 300 && !c->isGrounded(); ++i) runFrames(1);
        return c->isGrounded();
    }

    // The bullets on the field: spawned units.
    static std::vector<KZPObject*> bullets(KZPScreenScene* on) {
        std::vector<KZPObject*> found;
        for (engine::Node* child : on->getGameLayer()->getChildren())
            if (auto* object = dynamic_cast<KZPObject*>(child); object && object->hasType(kObjectTypeSpawnedUnit))
                found.push_back(object);
        return found;
    }

    KZModelAssetCharacter* asset = nullptr;
};

TEST_F(CharacterFieldTest, DyingFlashesAndShakesTheField) {
    setFloat("Camera Flash", 0.5f);
    setFloat("Camera Shake", 0.25f);
    KZPScreenScene* on = startField();
    ASSERT_NE(on, nullptr);
    KZPObjectAssetCharacter* c = character(on, {300, 300});
    ASSERT_NE(c, nullptr);
    // Zero before the death shows that the flash below comes from the state change and not from
    // starting the field.
    EXPECT_FLOAT_EQ(on->getFlashLeft(), 0);
    c->setState(kObjectStateDying);
    EXPECT_FLOAT_EQ(on->getFlashLeft(), 0.5f);
    EXPECT_FLOAT_EQ(on->getShake(), 0.25f);
}

TEST_F(CharacterFieldTest, KeysAndTheGamePadSteerTheCharacterThroughTheFieldsController) {
    KZPScreenScene* on = startField();
    ASSERT_NE(on, nullptr);
    settings()->setGravity(engine::Point(0, -10));
    on->getWorld()->getWorld()->SetGravity(b2Vec2(0, -10));
    floor(on, 100);
    // The character is 40 points high, so a centre at 125 puts its bottom at 105, just above the
    // floor's top at 100, and the landing is short.
    KZPObjectAssetCharacter* c = character(on, {300, 125});
    ASSERT_NE(c, nullptr);
    settings()->setMoveSpeed(5, 0);
    settings()->setUpForce(engine::Point(0, 5));
    settings()->setUpForceDuration(0.25f);
    settings()->setUpForceCounter(1);
    settings()->setUpForceFromGround(true);
    KZPInputController* input = on->getInputController();
    ASSERT_EQ(input->getCharacters().size(), 1u);
    ASSERT_TRUE(land(c));

    // Right held: it runs right at the move speed.
    const float startX = c->getPosition().x;
    input->actionBegan(kInputActionRight, nullptr);
    EXPECT_EQ(c->getState(), kObjectStateMove);
    runFrames(30);
    // 5 m/s for half a second is 2.5 m, or 50 points at 20 points to the metre; asking for 40
    // leaves slack.
    EXPECT_GT(c->getPosition().x, startX + 40);
    EXPECT_NEAR(c->getBody()->GetLinearVelocity().x, 5, 0.01f);
    input->actionEnded(kInputActionRight, nullptr);
    EXPECT_EQ(c->getState(), kObjectStateIdle);

    // Pad button 0 jumps, once, from the ground.
    const float groundY = c->getPosition().y;
    input->gamepadButtonPressed(0);
    EXPECT_EQ(c->getState(), kObjectStateJump);
    runFrames(10);
    EXPECT_GT(c->getPosition().y, groundY + 10);
    input->gamepadButtonReleased(0);
    // Pressed again in mid-air, the button starts no second jump: the counter of 1 is used up and
    // the ground rule is on.
    input->gamepadButtonPressed(0);
    EXPECT_EQ(c->getJumpCount(), 1);
    input->gamepadButtonReleased(0);
    ASSERT_TRUE(land(c));

    // Axis 1 steers left; button 1 shoots.
    const float beforeLeft = c->getPosition().x;
    // The lowest signed 16-bit value is full deflection and maps to a direction of -1.
    input->gamepadAxisMoved(-32768, 1);
    EXPECT_FLOAT_EQ(c->getMoveDirection().x, -1);
    runFrames(30);
    EXPECT_LT(c->getPosition().x, beforeLeft - 40);
    // Centring the stick first ends the movement, so that letting go of the shoot button leads
    // back to idle.
    input->gamepadAxisMoved(0, 1);
    input->gamepadButtonPressed(1);
    EXPECT_EQ(c->getState(), kObjectStateShooting);
    input->gamepadButtonReleased(1);
    EXPECT_EQ(c->getState(), kObjectStateIdle);
}

TEST_F(CharacterFieldTest, TheKillEdgeRemovesCharactersWithoutADefeatedAnimation) {
    KZPScreenScene* on = startField();
    ASSERT_NE(on, nullptr);
    KZPObjectAssetCharacter* first = character(on, {300, 300});
    KZPObjectAssetCharacter* second = character(on, {500, 300});
    ASSERT_TRUE(first && second);
    KZPInputController* input = on->getInputController();
    ASSERT_EQ(input->getCharacters().size(), 2u);
    // Removal can take a character off the field, so the test holds its own references to read the
    // states afterwards.
    first->retain();
    second->retain();
    input->killCharacters();
    EXPECT_EQ(first->getState(), kObjectStateRemoved);
    EXPECT_EQ(second->getState(), kObjectStateRemoved);
    EXPECT_TRUE(input->getCharacters().empty());
    EXPECT_FALSE(input->hasLiveCharacter());
    first->release();
    second->release();
}

TEST_F(CharacterFieldTest, HoldingShootFiresTheGunAhead) {
    auto* bullet = create<KZModelAnimation>(KZModelAnimation::kClassName);
    bullet->setDuration(1);
    bullet->addFrame(create<KZModelObjectImage>("KZModelObjectImage"));
    dynamic_cast<KZPAttributeAnimation*>(asset->getAttributeByName("Bullet Animation"))->setValue(bullet);
    KZPScreenScene* on = startField();
    ASSERT_NE(on, nullptr);
    on->getWorld()->getWorld()->SetGravity(b2Vec2(0, 0));
    KZPObjectAssetCharacter* c = character(on, {300, 300});
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->getGun(), nullptr);
    KZPInputController* input = on->getInputController();
    runFrames(2);
    EXPECT_TRUE(bullets(on).empty());

    input->actionBegan(kInputActionShoot, nullptr);
    EXPECT_EQ(c->getState(), kObjectStateShooting);
    runFrames(2);
    std::vector<KZPObject*> fired = bullets(on);
    ASSERT_FALSE(fired.empty());
    KZPObject* first = fired.front();
    // The bullet may leave the field while frames run, so a reference keeps it readable.
    first->retain();
    EXPECT_NEAR(first->getPosition().x, c->getPosition().x, 1);
    EXPECT_NEAR(first->getPosition().y, c->getPosition().y, 1);
    runFrames(5);
    EXPECT_GT(first->getPosition().x, c->getPosition().x + 20);
    first->release();
    // Held, it fires every quarter of a second.
    runFrames(20);
    // 27 frames have run since the button went down, more than the 15 that make a quarter of a
    // second, so a second bullet must have followed while the first is still in flight.
    EXPECT_GE(bullets(on).size(), 2u);

    // Released, the gun stops: the bullets fly off and none follow.
    input->actionEnded(kInputActionShoot, nullptr);
    for (int i = 0; i < 600 && !bullets(on).empty(); ++i) runFrames(1);
    EXPECT_TRUE(bullets(on).empty());
    // Half a second is longer than the firing interval, so a gun still running would show a new
    // bullet.
    runFrames(30);
    EXPECT_TRUE(bullets(on).empty());
}

}  // namespace
