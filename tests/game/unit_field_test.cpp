/*
 * Checks units, their spawners and a character's gun on a running field, with the factory, the
 * input controller and the physics world at work together. A test builds a model, lets
 * KZPObjectFactory turn it into a unit, then adds the unit to the game layer, hands it that layer
 * and gives it a body, in that order. From there runFrames moves the field on, and copiesOn finds
 * the spawned units by their type bit. Time is counted in frames: a spawn rate of 0.51 s is 30.6
 * frames at 60 a second, so copies come 31 frames apart.
 */
#include <gtest/gtest.h>

#include "game/KZPAnimationObject.h"
#include "game/KZPInputController.h"
#include "game/KZPObjectAssetCharacter.h"
#include "game/KZPObjectAssetUnit.h"
#include "game/KZPObjectFactory.h"
#include "model/attributes/KZPAttributeAnimation.h"
#include "model/classes/KZModelAssetCharacter.h"
#include "model/classes/KZModelAssetObstacle.h"
#include "model/classes/KZModelComponents.h"
#include "model/classes/KZModelObjectAssetCharacter.h"
#include "model/classes/KZModelObjectAssetUnit.h"
#include "model/classes/KZModelObjectImage.h"
#include "model/media/KZModelAnimation.h"
#include "model/media/KZModelPolygon.h"
#include "progress/SettingsController.h"
#include "tests/game/FieldFixture.h"

namespace {

// Units on a game field built as the player builds it.
class UnitFieldTest : public FieldFixture {
protected:
    // A null idle gets a new animation without frames, so the asset has an idle animation either
    // way. The 20 by 20 box fixes the distances at which units meet in the tests below.
    KZModelAssetObstacle* obstacle(KZModelAnimation* idle) {
        auto* asset = create<KZModelAssetObstacle>("KZModelAssetObstacle");
        asset->setIdleAnimation(idle ? idle : create<KZModelAnimation>(KZModelAnimation::kClassName));
        asset->getCollisionShape()->setBox(engine::Size(20, 20), engine::Point());
        return asset;
    }
    KZModelObjectAssetUnit* unitModel(KZModelAnimation* idle = nullptr) {
        auto* model = create<KZModelObjectAssetUnit>("KZModelObjectAssetUnit");
        model->setAsset(obstacle(idle));
        return model;
    }
    // A unit whose idle animation holds another unit.
    KZPObjectAssetUnit* nested() {
        // The factory is called once, for the outer model; the inner unit comes about while the
        // outer unit's idle animation is built from its frame. So it matters whether a field is
        // showing at the time of this call.
        auto* idle = create<KZModelAnimation>(KZModelAnimation::kClassName);
        idle->addFrame(unitModel());
        return dynamic_cast<KZPObjectAssetUnit*>(KZPObjectFactory::createObject(unitModel(idle)));
    }
    // Null when the first child of the idle animation is no unit, so callers assert on the result
    // before they use it.
    static KZPObjectAssetUnit* innerOf(KZPObjectAssetUnit* outer) {
        return dynamic_cast<KZPObjectAssetUnit*>(outer->getIdleAnimation()->getChildNode(0));
    }
    // A spawner of platforms that stay where they are made, placed on the
    // field as the field places its objects.
    KZPObjectAssetUnit* spawner(KZPScreenScene* on, const char* action, float rate, const engine::Point& at) {
        KZModelObjectAssetUnit* model = unitModel();
        // The type is written into the attribute itself, and attributeChanged then lets the model
        // act on it. The spawner settings are made afterwards, so they have the last word.
        model->getObjectTypeAttribute()->setValue("kPlatformObjectType");
        model->attributeChanged(model->getObjectTypeAttribute());
        model->setPosition(at);
        model->setSpawnerEnabled(true);
        model->setSpawnAction(action);
        model->setSpawnRate(rate);
        auto* made = dynamic_cast<KZPObjectAssetUnit*>(KZPObjectFactory::createObject(model));
        // The unit becomes a spawner before it joins the field. Layer and world are taken from the
        // same scene, and the body comes last, when the unit has its parent and its layer.
        made->setSpawner(true);
        on->getGameLayer()->addChild(made, model->getZDepth());
        made->setGameLayer(on->getGameLayer());
        made->createBody(on->getWorld(), true);
        return made;
    }
    // The list is a snapshot of plain pointers and holds no references. A frame that removes a
    // copy can leave an older list dangling, so tests ask again after running frames, or retain
    // the copy they go on using.
    static std::vector<KZPObjectAssetUnit*> copiesOn(KZPScreenScene* on) {
        std::vector<KZPObjectAssetUnit*> found;
        for (engine::Node* child : on->getGameLayer()->getChildren())
            if (auto* unit = dynamic_cast<KZPObjectAssetUnit*>(child); unit && unit->hasType(kObjectTypeSpawnedUnit))
                found.push_back(unit);
        return found;
    }
};

TEST_F(UnitFieldTest, UnitsInsideAnimationsTakeTheFieldsLayerAndABodyOnlyOnAField) {
    // Made before startField, so there is no field for the inner unit to take a layer or a world
    // from.
    KZPObjectAssetUnit* offField = nested();
    ASSERT_NE(innerOf(offField), nullptr);
    EXPECT_EQ(innerOf(offField)->getGameLayer(), nullptr);
    EXPECT_EQ(innerOf(offField)->getBody(), nullptr);

    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    // The same call once the field shows. The test never hands the inner unit a layer or calls
    // createBody for it, so both must have come from the field while the unit was made.
    KZPObjectAssetUnit* onField = nested();
    KZPObjectAssetUnit* inner = innerOf(onField);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getGameLayer(), made->getGameLayer());
    ASSERT_NE(inner->getBody(), nullptr);
    EXPECT_EQ(inner->getPhysicsWorld(), made->getWorld());
}

TEST_F(UnitFieldTest, APermanentSpawnerStaysHiddenAndSpawnsEverySpawnRate) {
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    // Not on a frame's edge: copies at frames 1, 32 and 63.
    KZPObjectAssetUnit* source = spawner(made, "kPermanentSpawning", 0.51f, {300, 300});
    // 40 frames take in the copies of frames 1 and 32; the 30 after them reach frame 70 and add
    // the one of frame 63. At a rate of 0.5 s the next copy would be due on exactly the 30th
    // frame, and rounding would decide the counts.
    runFrames(40);
    EXPECT_EQ(copiesOn(made).size(), 2u);
    runFrames(30);
    EXPECT_EQ(copiesOn(made).size(), 3u);
    EXPECT_EQ(source->getState(), kObjectStateIdle);
    EXPECT_FALSE(source->getIdleAnimation()->isVisible());
    // A copy must not inherit the spawner role or the hidden idle animation. If it did, copies
    // would spawn copies and the counts above would grow with them.
    for (KZPObjectAssetUnit* copy : copiesOn(made)) {
        EXPECT_FALSE(copy->isSpawner());
        EXPECT_TRUE(copy->isAwake());
        EXPECT_NE(copy->getBody(), nullptr);
        EXPECT_TRUE(copy->getIdleAnimation()->isVisible());
    }
}

TEST_F(UnitFieldTest, CopiesStartAtTheSpawnersPlaceAndGoOnceTheyLeaveTheVisibleArea) {
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    // The holder is moved and turned, so a copy that merely took over the spawner's own position
    // and rotation would land at (200, 0) unturned and fail the checks.
    engine::Node* holder = engine::Node::create();
    holder->setPosition(engine::Point(100, 50));
    holder->setRotation(30);
    made->getGameLayer()->addChild(holder, 0);
    KZPObjectAssetUnit* source = spawner(made, "", 1, {200, 0});
    // No cleanup, because the spawner goes straight on to another parent and is still used.
    source->removeFromParentAndCleanup(false);
    holder->addChild(source, 0);
    // An update of no length after the change of parent. It makes no copy itself, or the count
    // after spawnObject would be more than one.
    source->update(0);
    source->spawnObject();
    ASSERT_EQ(copiesOn(made).size(), 1u);
    KZPObjectAssetUnit* copy = copiesOn(made).front();
    // Going through world space and back gives the spawner's place in the layer: (200, 0) turned
    // 30 degrees clockwise is about (173.2, -100), and the holder's (100, 50) makes it (273.2,
    // -50).
    const engine::Point expected = made->getGameLayer()->convertToNodeSpace(holder->convertToWorldSpace({200, 0}));
    EXPECT_NEAR(copy->getPositionX(), expected.x, 1e-3);
    EXPECT_NEAR(copy->getPositionY(), expected.y, 1e-3);
    EXPECT_NEAR(copy->getRotation(), 30, 1e-3);

    // Leaving the layer drops the parent's reference, so the test holds its own until it has read
    // the state and the parent.
    copy->retain();
    // Bodies are placed in metres, at 0.05 to a point: 5000 points to the left is -250 m, far
    // outside the visible area. The body is moved and not the node, since the unit follows its
    // body.
    copy->getBody()->SetTransform(b2Vec2(-5000 * 0.05f, 0), 0);
    runFrames(2);
    EXPECT_EQ(copy->getState(), kObjectStateRemoved);
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_TRUE(copiesOn(made).empty());
    copy->release();
}

TEST_F(UnitFieldTest, NoCopiesOffAGameFieldOrWhileTheWorldSteps) {
    // No field shows.
    KZPObjectAssetUnit* lone = dynamic_cast<KZPObjectAssetUnit*>(KZPObjectFactory::createObject(unitModel()));
    lone->setSpawner(true);
    lone->spawnObject();
    // The timer still at 0 shows that the call had no effect on the countdown either.
    EXPECT_EQ(lone->getSpawnTimer(), 0);

    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    KZPObjectAssetUnit* source = spawner(made, "", 1, {300, 300});
    // A box falls onto a floor; while their contact is reported the world
    // is locked.
    KZModelObjectAssetUnit* floorModel = unitModel();
    // The boxes are 20 high and their centres 25 apart, which leaves a gap of 5 points. The
    // contact therefore comes from the fall during a step, and not from units that overlap when
    // they are made.
    floorModel->setPosition(engine::Point(600, 200));
    KZModelObjectAssetUnit* boxModel = unitModel();
    boxModel->setPosition(engine::Point(600, 225));
    boxModel->getMovementTypeAttribute()->setValue("kMovementPhysics");
    int tries = 0;
    for (KZModelObjectAssetUnit* model : {floorModel, boxModel}) {
        auto* unit = dynamic_cast<KZPObjectAssetUnit*>(KZPObjectFactory::createObject(model));
        made->getGameLayer()->addChild(unit, 0);
        unit->setGameLayer(made->getGameLayer());
        unit->createBody(made->getWorld(), true);
        // Box2D allows no new bodies while its world is locked, so spawnObject must do nothing
        // here. Both units get the listener, so one contact may count more than once.
        unit->addEventListener(kObjectEventCollision, [&](KZPObjectAsset*, KZPObjectAsset*) {
            EXPECT_TRUE(made->getWorld()->isLocked());
            source->spawnObject();
            ++tries;
        });
    }
    // Stops after the frame that brought the first contact, or after 120 frames. Without the check
    // on tries the empty list below would also pass when no contact happened at all.
    for (int i = 0; i < 120 && tries == 0; ++i) runFrames(1);
    EXPECT_GT(tries, 0);
    EXPECT_TRUE(copiesOn(made).empty());
    // Unlocked, the same call spawns.
    source->spawnObject();
    EXPECT_EQ(copiesOn(made).size(), 1u);
}

TEST_F(UnitFieldTest, SpawnersOnAnActionSpawnWhileItIsHeld) {
    const struct {
        const char* spawnAction;
        int action;
    } cases[] = {
        {"kShootingSpawning", kInputActionShoot},
        {"kNonResetShootingSpawning", kInputActionShoot},
        {"kJumpingSpawning", kInputActionJump},
    };
    for (const auto& c : cases) {
        KZPScreenScene* made = startField();
        ASSERT_NE(made, nullptr);
        KZPInputController* input = made->getInputController();
        spawner(made, c.spawnAction, 0.51f, {300, 300});
        // The spawner is on the field and updated, but the action has not begun, so no countdown
        // may produce a copy.
        runFrames(5);
        EXPECT_TRUE(copiesOn(made).empty()) << c.spawnAction;
        // The first copy at the next update, then every spawn rate.
        input->actionBegan(c.action, nullptr);
        runFrames(1);
        EXPECT_EQ(copiesOn(made).size(), 1u) << c.spawnAction;
        // Counted from the start of the action this ends at frame 40, past the second copy at
        // frame 32 and well before the third at 63.
        runFrames(39);
        EXPECT_EQ(copiesOn(made).size(), 2u) << c.spawnAction;
        input->actionEnded(c.action, nullptr);
        // Sixty frames are nearly two spawn rates, so a countdown that ran on after the action
        // ended would show up as an extra copy.
        runFrames(60);
        EXPECT_EQ(copiesOn(made).size(), 2u) << c.spawnAction;
        // Another action does nothing.
        input->actionBegan(c.action == kInputActionJump ? kInputActionShoot : kInputActionJump, nullptr);
        runFrames(40);
        EXPECT_EQ(copiesOn(made).size(), 2u) << c.spawnAction;
        // The next case starts a field of its own, so the old scene has to go first. The pool is
        // drained last, to free what the reset and the purge let go.
        navigator()->reset();
        engine::Director::sharedDirector()->purgeScenes();
        engine::AutoreleasePool::sharedPool().drain();
    }
}

TEST_F(UnitFieldTest, OnlyTheResettingShootSpawnerRestartsItsCountdownWhenShootingAgain) {
    const struct {
        const char* spawnAction;
        std::size_t copiesRightAfter;
    } cases[] = {{"kShootingSpawning", 2}, {"kNonResetShootingSpawning", 1}};
    for (const auto& c : cases) {
        KZPScreenScene* made = startField();
        ASSERT_NE(made, nullptr);
        KZPInputController* input = made->getInputController();
        spawner(made, c.spawnAction, 0.51f, {300, 300});
        input->actionBegan(kInputActionShoot, nullptr);
        // The first copy comes at frame 1 and the next is due at frame 32. Letting go after 10
        // frames leaves the countdown well short of its end.
        runFrames(10);
        input->actionEnded(kInputActionShoot, nullptr);
        ASSERT_EQ(copiesOn(made).size(), 1u) << c.spawnAction;
        input->actionBegan(kInputActionShoot, nullptr);
        // This is frame 11. The resetting spawner starts over and makes its second copy at once,
        // while the other one still waits out the rest of its countdown and stays at one.
        runFrames(1);
        EXPECT_EQ(copiesOn(made).size(), c.copiesRightAfter) << c.spawnAction;
        navigator()->reset();
        engine::Director::sharedDirector()->purgeScenes();
        engine::AutoreleasePool::sharedPool().drain();
    }
}

TEST_F(UnitFieldTest, ASpawnerThatGoesLeavesTheInputController) {
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    KZPObjectAssetUnit* source = spawner(made, "kShootingSpawning", 0.51f, {300, 300});
    // After the removal and the drain the spawner is gone and source must not be used, so the rest
    // of the test asks the field alone.
    source->removeFromParentAndCleanup(true);
    engine::AutoreleasePool::sharedPool().drain();
    // Under the sanitizer a trigger set on a freed spawner would fail here.
    made->getInputController()->actionBegan(kInputActionShoot, nullptr);
    runFrames(2);
    EXPECT_TRUE(copiesOn(made).empty());
}

TEST_F(UnitFieldTest, TurnedOffASpawnerNoLongerFollowsTheAction) {
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    KZPObjectAssetUnit* source = spawner(made, "kShootingSpawning", 0.51f, {300, 300});
    // Turning it off has to show the idle animation again and also end its interest in the action;
    // the trigger that stays false proves the second part.
    source->setSpawner(false);
    EXPECT_TRUE(source->getIdleAnimation()->isVisible());
    made->getInputController()->actionBegan(kInputActionShoot, nullptr);
    EXPECT_FALSE(source->getSpawnTrigger());
    // On twice, it hears the action once: one end clears it.
    source->setSpawner(true);
    source->setSpawner(true);
    made->getInputController()->actionBegan(kInputActionShoot, nullptr);
    EXPECT_TRUE(source->getSpawnTrigger());
    made->getInputController()->actionEnded(kInputActionShoot, nullptr);
    EXPECT_FALSE(source->getSpawnTrigger());
    // After being switched on twice the spawner must leave the controller completely. An entry
    // left over from the second call would be reached by the last actionBegan, which has no
    // expectation of its own and just has to run through.
    source->removeFromParentAndCleanup(true);
    engine::AutoreleasePool::sharedPool().drain();
    made->getInputController()->actionBegan(kInputActionShoot, nullptr);
}

TEST_F(UnitFieldTest, HoldingShootFiresTheGunAndABulletTakesAnEnemyThatDiesOnCollisionWithIt) {
    // Starts from new settings, so none kept by an earlier test take part.
    KZPSettingsController::purgeSharedSettingsController();
    auto* hero = create<KZModelAssetCharacter>("KZModelAssetCharacter");
    hero->getCollisionShape()->setBox(engine::Size(20, 40), engine::Point());
    auto* bullet = create<KZModelAnimation>(KZModelAnimation::kClassName);
    bullet->setDuration(1);
    bullet->addFrame(create<KZModelObjectImage>("KZModelObjectImage"));
    // The attribute is found by its display name, so the text must match the asset's exactly; the
    // cast result is used without a check.
    dynamic_cast<KZPAttributeAnimation*>(hero->getAttributeByName("Bullet Animation"))->setValue(bullet);

    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    // Without gravity shooter, bullet and enemy keep the height of 300, so the bullet can meet the
    // enemy and its height can be checked.
    made->getWorld()->getWorld()->SetGravity(b2Vec2(0, 0));
    auto* placement = create<KZModelObjectAssetCharacter>("KZModelObjectAssetCharacter");
    placement->setPosition(engine::Point(300, 300));
    auto* shooter = dynamic_cast<KZPObjectAssetCharacter*>(KZPObjectFactory::createObject(placement));
    ASSERT_NE(shooter, nullptr);
    made->getGameLayer()->addChild(shooter, 0);
    shooter->setGameLayer(made->getGameLayer());
    shooter->createBody(made->getWorld(), true);
    ASSERT_NE(shooter->getGun(), nullptr);

    KZModelObjectAssetUnit* enemyModel = unitModel();
    enemyModel->getObjectTypeAttribute()->setValue("kEnemyObjectType");
    enemyModel->attributeChanged(enemyModel->getObjectTypeAttribute());
    // The enemy stands 120 points ahead on the shooter's line. Its 20 point box has its near side
    // at x = 410.
    enemyModel->setPosition(engine::Point(420, 300));
    auto* enemy = dynamic_cast<KZPObjectAssetUnit*>(KZPObjectFactory::createObject(enemyModel));
    made->getGameLayer()->addChild(enemy, 0);
    enemy->setGameLayer(made->getGameLayer());
    enemy->createBody(made->getWorld(), true);
    // The hit takes the enemy out of the layer, and the test still asks for its parent afterwards.
    enemy->retain();
    runFrames(2);

    made->getInputController()->actionBegan(kInputActionShoot, nullptr);
    // The action is held for a single frame, so exactly one bullet is expected. Bullets carry the
    // spawned unit's type bit, which is why copiesOn finds them.
    runFrames(1);
    made->getInputController()->actionEnded(kInputActionShoot, nullptr);
    ASSERT_EQ(copiesOn(made).size(), 1u);
    KZPObjectAssetUnit* shot = copiesOn(made).front();
    shot->retain();
    EXPECT_NEAR(shot->getPositionY(), 300, 1);
    // One more frame lets the shot be updated before its body is examined. Box2D checks a bullet
    // body continuously against moving bodies too, so a fast one does not pass through them
    // between steps.
    runFrames(1);
    ASSERT_NE(shot->getBody(), nullptr);
    EXPECT_TRUE(shot->getBody()->IsBullet());
    // At most 60 frames, so a bullet that misses makes the test fail and not hang.
    for (int i = 0; i < 60 && enemy->getParent(); ++i) runFrames(1);
    EXPECT_EQ(enemy->getParent(), nullptr) << "the enemy is gone";
    EXPECT_EQ(shot->getState(), kObjectStateRemoved);
    // It flew ahead and went by the hit, far inside the visible area.
    EXPECT_GT(shot->getPositionX(), 350);
    EXPECT_LT(shot->getPositionX(), 600);
    shot->release();
    enemy->release();
}

}  // namespace
