/*
 * Checks the component that shows a turning body by picking an animation frame instead of turning
 * the node. The first test covers the arithmetic from angle to frame alone. The others place a
 * unit whose mapper plays eight atlas frames, turn its body directly, call update() and read which
 * frame is shown from the size of its texture rectangle. They also cover a plain object, whose
 * node keeps turning, and the cases where the mapper switches itself off.
 */
#include <gtest/gtest.h>

#include <box2d/b2_body.h>

#include "game/KZComponentRotationMapper.h"
#include "game/KZPAnimationObject.h"
#include "game/KZPObjectAssetUnit.h"
#include "game/KZPObjectFactory.h"
#include "model/attributes/KZPAttributeAnimation.h"
#include "model/attributes/KZPAttributeSprite.h"
#include "model/classes/KZModelAssetObstacle.h"
#include "model/classes/KZModelComponents.h"
#include "model/classes/KZModelObjectAssetUnit.h"
#include "model/classes/KZModelObjectImage.h"
#include "model/media/KZModelAnimation.h"
#include "model/media/KZModelPolygon.h"
#include "platform/graphics/Sprite.h"
#include "tests/game/FieldFixture.h"

namespace {

// With 8 frames a slice is 45 degrees and the fraction is cut off, so 44.9 is still frame 0, and
// 405 wraps round to 1. Negative angles count back from the frame count: -90 is two slices back, 8
// - 2 = 6, while -1 is less than one slice back and stays at 8. Zero frames give 0.
TEST(RotationMapperFrames, TheAngleChoosesASliceOfTheTurn) {
    const struct {
        double degrees;
        int frames;
        int frame;
    } cases[] = {
        {0, 8, 0},      {90, 8, 2},   {-90, 8, 6},  {44.9, 8, 0},   {45, 8, 1},  {359.9, 8, 7},
        {360, 8, 0},    {405, 8, 1},  {-45, 8, 7},  {-360, 8, 8},  {-405, 8, 7}, {-1, 8, 8},
        {180, 1, 0},    {-180, 1, 1}, {90, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KZComponentRotationMapper::frameForAngle(c.degrees, c.frames), c.frame)
            << c.degrees << " degrees, " << c.frames << " frames";
}

// A unit whose rotation mapper shows eight frames of the test atlas, on a
// field: frames 0 to 7 are 16 x 16, 8 x 16, 16 x 8, 4 x 4, then again.
class RotationMapperTest : public FieldFixture {
protected:
    KZModelAnimation* eightFrames() {
        auto* image = create<KZModelObjectImage>("KZModelObjectImage");
        // The four sizes repeat, so frames 0 and 4 look the same. The cases below use frames 1, 7,
        // 6 and 0, whose sizes all differ.
        image->getImageAttribute()->setValue(atlasImage({11, 12, 13, 14, 11, 12, 13, 14}));
        auto* made = create<KZModelAnimation>(KZModelAnimation::kClassName);
        // Eight frames at 30 a second; the first field test asserts that the mapper's animation
        // counts eight.
        made->setDuration(8.0f / 30);
        made->addFrame(image);
        return made;
    }
    KZModelAssetObstacle* mappedAsset() {
        auto* mapper = create<KZModelComponentRotationMapper>("KZModelComponentRotationMapper");
        dynamic_cast<KZPAttributeAnimation*>(mapper->getAttributeByName("Animation"))->setValue(eightFrames());
        auto* asset = create<KZModelAssetObstacle>("KZModelAssetObstacle");
        // The idle animation is a separate, empty one, so the tests can tell it from the mapper's
        // when they ask which is current.
        asset->setIdleAnimation(create<KZModelAnimation>(KZModelAnimation::kClassName));
        asset->getCollisionShape()->setBox(engine::Size(20, 20), engine::Point());
        asset->addComponent(mapper);
        return asset;
    }
    KZPObjectAssetUnit* ball(KZPScreenScene* on) {
        auto* model = create<KZModelObjectAssetUnit>("KZModelObjectAssetUnit");
        model->setAsset(mappedAsset());
        model->setPosition(engine::Point(200, 200));
        return dynamic_cast<KZPObjectAssetUnit*>(placeOnField(on, model));
    }
    // Searches by type, so it does not depend on the position of the mapper among the components,
    // and gives null when there is none.
    static KZComponentRotationMapper* mapperOf(KZPObject* object) {
        for (KZComponent* component : object->getComponents())
            if (auto* mapper = dynamic_cast<KZComponentRotationMapper*>(component)) return mapper;
        return nullptr;
    }
    // The size of the frame the mapper's image shows.
    static engine::Size shownFrame(KZComponentRotationMapper* mapper) {
        engine::Node* image = mapper->getAnimation()->getChildNode(0);
        // An image without a sprite yields an empty size, which matches none of the expected
        // frames and so fails the comparison.
        if (!image || image->getChildren().empty()) return engine::Size();
        auto* sprite = dynamic_cast<engine::Sprite*>(image->getChildren().front());
        return sprite ? sprite->getTextureRect().size : engine::Size();
    }
    // Turns the body in place. Box2D angles are counterclockwise, so a positive angle here would
    // be a negative node rotation. The change is direct, so it belongs outside a step.
    static void turn(KZPObject* object, float degrees) {
        object->getPhysicsWorld()->setTransform(object->getBody(), object->getBody()->GetPosition(),
                                                degrees * kRadiansPerDegree);
    }
};

TEST_F(RotationMapperTest, TheFrameFollowsTheBodyAndTheUnitStaysUpright) {
    KZPScreenScene* on = startField();
    ASSERT_NE(on, nullptr);
    KZPObjectAssetUnit* unit = ball(on);
    ASSERT_NE(unit, nullptr);
    KZComponentRotationMapper* mapper = mapperOf(unit);
    ASSERT_NE(mapper, nullptr);
    ASSERT_EQ(mapper->getAnimation()->getTotalFrames(), 8);
    EXPECT_TRUE(mapper->isEnabled());
    EXPECT_EQ(unit->getCurrentStateAnimation(), mapper->getAnimation()) << "shown as the jump-state animation";

    // Neighbouring rows differ in frame, so a frame left over from the row before cannot pass.
    const struct {
        float degrees;
        engine::Size frame;
    } cases[] = {
        {45, engine::Size(8, 16)},   // frame 1
        {-45, engine::Size(4, 4)},   // frame 7
        {-90, engine::Size(16, 8)},  // frame 6
        {0, engine::Size(16, 16)},   // frame 0
    };
    for (const auto& c : cases) {
        turn(unit, c.degrees);
        // Only the unit is updated and the world is not stepped, so the body keeps exactly the
        // angle set above.
        unit->update(1.0f / 60);
        EXPECT_EQ(shownFrame(mapper), c.frame) << c.degrees;
        EXPECT_EQ(unit->getRotation(), 0) << "the frame shows the angle, not the node";
    }
}

TEST_F(RotationMapperTest, ObjectsOtherThanUnitsKeepTheirNodeTurned) {
    KZPScreenScene* on = startField();
    // A plain asset object: it places its node from the body and reports no
    // transform to its components.
    auto* placed = create<KZModelObjectAsset>("KZModelObjectAsset");
    placed->setAsset(mappedAsset());
    auto* plain = engine::autoreleased(new KZPObjectAsset(placed));
    on->getGameLayer()->addChild(plain, 0);
    plain->setGameLayer(on->getGameLayer());
    // The object is put on the layer and given its body by hand instead of through placeOnField,
    // and false asks for the body without the check for need.
    plain->createBody(on->getWorld(), false);
    ASSERT_NE(plain->getBody(), nullptr);
    ASSERT_NE(mapperOf(plain), nullptr);
    turn(plain, 30);
    plain->update(1.0f / 60);
    // The mapper is present, yet the node takes the body's angle with its sign flipped: 30 becomes
    // -30.
    EXPECT_FLOAT_EQ(plain->getRotation(), -30);
}

TEST_F(RotationMapperTest, ASpawnerTemplateAndADyingOwnerTurnItOff) {
    KZPScreenScene* on = startField();
    // Each round places a fresh unit, so the second one does not start with a mapper that is
    // already off.
    for (bool spawner : {true, false}) {
        SCOPED_TRACE(spawner ? "spawner" : "dying");
        KZPObjectAssetUnit* unit = ball(on);
        KZComponentRotationMapper* mapper = mapperOf(unit);
        if (spawner)
            unit->setSpawner(true);
        else
            unit->setState(kObjectStateDying);
        // The mapper's state is checked after an update, which gives the unit and its components a
        // chance to act on the change.
        unit->update(1.0f / 60);
        EXPECT_FALSE(mapper->isEnabled());
        EXPECT_NE(unit->getCurrentStateAnimation(), mapper->getAnimation());
        EXPECT_FALSE(mapper->getAnimation()->isVisible());
        // Switching off also takes the animation out of the node tree, beyond just hiding it.
        EXPECT_EQ(mapper->getAnimation()->getParent(), nullptr);
    }
}

}  // namespace
