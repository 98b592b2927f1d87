/*
 * Checks the obstacle asset and the placed unit that points to it. The first tests cover the asset
 * alone: its attributes, its stored form, and the collision box it derives from an idle image. The
 * PlacedUnitTest ones cover the unit, which presets its other types when an object type is chosen,
 * keeps track of the first wakeup and spawner among its components, and passes animation and sound
 * questions on to its asset. Presets run through attributeChanged, which the tests call after
 * setting a value; loading must not run them, or stored types would be overwritten.
 */
#include <gtest/gtest.h>

#include "model/classes/KZModelAssetCharacter.h"
#include "model/classes/KZModelAssetObstacle.h"
#include "model/classes/KZModelComponents.h"
#include "model/classes/KZModelObjectAssetUnit.h"
#include "model/media/KZModelPolygon.h"
#include "model/media/KZModelSprite.h"
#include "model/media/KZModelSpriteContainer.h"
#include "platform/base/Random.h"
#include "tests/model/classes/AssetFixture.h"

using engine::Point;
using Points = std::vector<Point>;
using Types = std::vector<std::string>;

namespace {

// Adds to the asset fixture what the obstacle tests need: a maker, a way to read the outline, and
// images of a known size.
class UnitTest : public AssetFixture {
protected:
    KZModelAssetObstacle* obstacle() { return create<KZModelAssetObstacle>("KZModelAssetObstacle"); }

    // Gives an empty list both for a missing collision shape and for one without points, so
    // callers need no null check of their own.
    static Points outlinePoints(const KZModelAsset* asset) {
        Points points;
        const KZModelPolygon* shape = asset->getCollisionShape();
        for (int i = 0; shape && i < shape->getPointCount(); ++i) points.push_back(shape->getPoint(i));
        return points;
    }

    // An image of one sprite of that size.
    KZModelSpriteContainer* image(const engine::Size& size) {
        auto* sprite = create<KZModelSprite>(KZModelSprite::kClassName);
        sprite->setSize(size);
        auto* container = create<KZModelSpriteContainer>(KZModelSpriteContainer::kClassName);
        // This one sprite decides the size of the whole image, and so the box the obstacle gets
        // from it.
        container->addSprite(sprite);
        return container;
    }
};

TEST_F(UnitTest, AFreshObstacleHasItsAnimationsAndSounds) {
    KZModelAssetObstacle* made = obstacle();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getClassName(), "KZModelAssetObstacle");
    EXPECT_EQ(made->getName(), "Obstacle");
    EXPECT_EQ(attributeNames(made),
              (AttributeNames{"Name", "Collision Shape", "Animation", "Idle Animation", "Defeated Animation", "Sound",
                              "Idle Sound", "Death Sound", "WakeUp Sound"}));
    EXPECT_TRUE(dynamic_cast<KZPAttributeAnimation*>(made->getAttributeByName("Idle Animation"))->isLooped());
    // Until an idle image is set there is no animation, no container and no outline; the image
    // test below shows all three appearing together.
    EXPECT_EQ(made->getIdleAnimation(), nullptr);
    EXPECT_EQ(made->getSpriteContainer(), nullptr);
    EXPECT_TRUE(outlinePoints(made).empty());
}

TEST_F(UnitTest, EveryObstacleKeyReadsBackAsWritten) {
    KZModelAssetObstacle* made = obstacle();
    // The round trip also fills the source with values: nothing here sets a wake-up sound, yet the
    // next line expects one.
    expectRoundTrip(made, obstacle());
    EXPECT_NE(made->getWakeUpSound(), nullptr);
    EXPECT_NE(made->getConnectionsDictionary()->dictionaryForKey("WakeUp Sound"), nullptr);
}

TEST_F(UnitTest, AnIdleImageGivesTheObstacleItsAnimationAndABoxOfItsSize) {
    KZModelAssetObstacle* made = obstacle();
    KZModelSpriteContainer* container = image({40, 20});
    made->setIdleAnimationSprite(container);
    EXPECT_EQ(made->getSpriteContainer(), container);
    ASSERT_NE(made->getIdleAnimation(), nullptr);
    // The box is centred on the origin: a 40 x 20 image gives half sizes of 20 and 10. The corners
    // start at the lowest x and y and run along the lower edge first, and the comparison depends
    // on that order.
    EXPECT_EQ(outlinePoints(made), (Points{{-20, -10}, {20, -10}, {20, 10}, {-20, 10}}));
    EXPECT_TRUE(made->hasValidCollisionShape(1, 1));

    // Without an image: a 10 x 10 box around the centre.
    KZModelAssetObstacle* plain = obstacle();
    plain->setIdleAnimationSprite(nullptr);
    EXPECT_EQ(outlinePoints(plain), (Points{{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}));
    // Null is accepted and still gives an outline, but no container.
    EXPECT_EQ(plain->getSpriteContainer(), nullptr);
}

// Adds makers for the placed unit and its two tracked kinds of component. They all register what
// they make, which matters because components are linked by id.
class PlacedUnitTest : public UnitTest {
protected:
    KZModelObjectAssetUnit* unit() { return create<KZModelObjectAssetUnit>("KZModelObjectAssetUnit"); }
    KZModelComponentWakeup* wakeup() { return create<KZModelComponentWakeup>("KZModelComponentWakeup"); }
    KZModelComponentSpawner* spawner() { return create<KZModelComponentSpawner>("KZModelComponentSpawner"); }
    // Counts spawners in the registry and not in a unit's list, so it reveals any that outlive the
    // unit they were made for.
    std::size_t registeredSpawners() const { return controller->getModelsOfClass("KZModelComponentSpawner").size(); }

    // Turns models into the text of a connections record. Only the ids go in, so the reader has to
    // find the models in the registry again.
    static std::string components(const std::vector<KZModel*>& models) {
        std::vector<unsigned> ids;
        for (const KZModel* model : models) ids.push_back(model->getId());
        return idList("components", ids);
    }

    // Collision, destroy and movement type.
    static Types types(const KZModelObjectAssetUnit* made) {
        return {made->getCollisionType(), made->getDestroyType(), made->getMovementType()};
    }
};

TEST_F(PlacedUnitTest, AUnitListsItsTypesFirstAndAnswersForAbsentComponents) {
    KZModelObjectAssetUnit* made = unit();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getClassName(), "KZModelObjectAssetUnit");
    // The object and movement types come before the attributes shared with other placed objects,
    // and the collision and destroy types come last. The order is part of the check.
    EXPECT_EQ(attributeNames(made),
              (AttributeNames{"Object Type", "Movement Type", "Name", "Transform", "Position", "Rotation", "Scale",
                              "Hidden", "Locked", "Opacity", "Asset", "Movement", "Linear Velocity", "Angular Velocity",
                              "Properties", "Collision Type", "Destroy Type"}));
    EXPECT_EQ(made->getObjectType(), "kPlatformObjectType");
    // The collision type is set after its items: not the first one.
    EXPECT_EQ(types(made), (Types{"kCharacterCollision", "kDestroyNo", "kMovementLinear"}));
    EXPECT_EQ(made->getLinearVelocity(), Point(0, 0));
    EXPECT_EQ(made->getAngularVelocity(), 0);

    // With no component to ask, the unit answers with fixed values: the two "no" keys, zero
    // distances, an empty action, and a spawn rate of 1 instead of 0.
    EXPECT_EQ(made->getWakeUp(), "kNoWakeup");
    EXPECT_EQ(made->getSleep(), "kNoSleep");
    EXPECT_EQ(made->getWakeupDistance(), 0);
    EXPECT_EQ(made->getSleepDistance(), 0);
    EXPECT_EQ(made->getSpawnAction(), "");
    EXPECT_EQ(made->getSpawnRate(), 1.0f);
    EXPECT_FALSE(made->hasSpawner());
}

TEST_F(PlacedUnitTest, ChoosingAnObjectTypePresetsTheOtherTypes) {
    // Each row starts from "kOther" for the three types, (7, 8) and 9. No preset uses these, so
    // every expected value shows whether the preset wrote it or left it alone. Only the two bullet
    // types touch the velocities: they set the linear one to 20 along x, in opposite directions,
    // and stop the rotation.
    const struct {
        const char* objectType;
        Types types;
        Point velocity;  // (7, 8) and 9 stay unless the type sets them
        float angular;
    } cases[] = {
        {"kDecorationObjectType", {"kNoCollision", "kDestroyNo", "kMovementLinear"}, {7, 8}, 9},
        {"kPlatformObjectType", {"kCharacterCollision", "kDestroyNo", "kMovementLinear"}, {7, 8}, 9},
        {"kPhysicsObjectType", {"kCharacterCollision", "kDestroyNo", "kMovementPhysics"}, {7, 8}, 9},
        {"kEnemyObjectType", {"kCharacterCollision", "kDestroyCollision", "kMovementLinear"}, {7, 8}, 9},
        {"kBulletObjectType", {"kNoCollision", "kDestroyCollision", "kMovementLinear"}, {-20, 0}, 0},
        {"kBulletCharacterObjectType", {"kNoCollision", "kDestroyEnemyCollision", "kMovementLinear"}, {20, 0}, 0},
        {"kWheelObjectType", {"kCharacterCollision", "kDestroyNo", "kMovementPhysics"}, {7, 8}, 9},
        // Any other key changes nothing.
        {"kCloudObjectType", {"kOther", "kOther", "kOther"}, {7, 8}, 9},
    };
    for (const auto& c : cases) {
        // A new unit per row, so no preset carries over into the next.
        KZModelObjectAssetUnit* made = unit();
        made->setCollisionType("kOther");
        made->setDestroyType("kOther");
        made->getMovementTypeAttribute()->setValue("kOther");
        made->setLinearVelocity({7, 8});
        made->getAngularVelocityAttribute()->setValue(9);
        made->getObjectTypeAttribute()->setValue(c.objectType);
        // The value is stored before the change is announced, because the preset depends on the
        // object type the unit has at that moment.
        made->attributeChanged(made->getObjectTypeAttribute());
        EXPECT_EQ(types(made), c.types) << c.objectType;
        EXPECT_EQ(made->getLinearVelocity(), c.velocity) << c.objectType;
        EXPECT_EQ(made->getAngularVelocity(), c.angular) << c.objectType;
    }
}

TEST_F(PlacedUnitTest, ChoosingAMovementTypeShowsTheVelocities) {
    KZModelObjectAssetUnit* made = unit();
    made->getLinearVelocityAttribute()->hide();
    made->getAngularVelocityAttribute()->hide();
    // A change of the object type leaves the velocities hidden, so it is the movement type below
    // that brings them back.
    made->attributeChanged(made->getObjectTypeAttribute());
    EXPECT_FALSE(made->getLinearVelocityAttribute()->isVisible());
    made->getMovementTypeAttribute()->setValue("kMovementPhysics");
    made->attributeChanged(made->getMovementTypeAttribute());
    EXPECT_TRUE(made->getLinearVelocityAttribute()->isVisible());
    EXPECT_TRUE(made->getAngularVelocityAttribute()->isVisible());
    // Choosing a movement type presets nothing else: collision and destroy keep the values of a
    // fresh unit.
    EXPECT_EQ(types(made), (Types{"kCharacterCollision", "kDestroyNo", "kMovementPhysics"}));
}

TEST_F(PlacedUnitTest, LoadingKeepsTheStoredTypesWhateverTheObjectType) {
    // The stored values contradict what choosing kBulletObjectType would preset: no collision,
    // destroyed on collision, linear movement and a velocity of (-20, 0). If loading ran the
    // preset, all four would be lost.
    const std::string stored = entry("Object Type", key("selectedStringValue", "kBulletObjectType")) +
                               entry("Movement Type", key("selectedStringValue", "kMovementPhysics")) +
                               entry("Collision Type", key("selectedStringValue", "kCharacterCollision")) +
                               entry("Destroy Type", key("selectedStringValue", "kDestroyNo")) +
                               entry("Linear Velocity", key("value", "{3.000,4.000}"));
    writeData("KZModelObjectAssetUnit.0.attributes.xml", modelFile({record(40, "KZModelObjectAssetUnit", stored)}));
    ASSERT_EQ(controller->loadData(data.path() + "/data/KZModelObjectAssetUnit.0.attributes.xml", 0), 0);
    // Found under 40, the id given in the record above.
    auto* loaded = dynamic_cast<KZModelObjectAssetUnit*>(controller->getModelById(40));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getObjectType(), "kBulletObjectType");
    EXPECT_EQ(types(loaded), (Types{"kCharacterCollision", "kDestroyNo", "kMovementPhysics"}));
    EXPECT_EQ(loaded->getLinearVelocity(), Point(3, 4));
}

TEST_F(PlacedUnitTest, TheFirstWakeupAndSpawnerAreTrackedAfterLoading) {
    KZModelComponentWakeup* firstWakeup = wakeup();
    KZModelComponentWakeup* secondWakeup = wakeup();
    KZModelComponentSpawner* firstSpawner = spawner();
    KZModelComponentSpawner* secondSpawner = spawner();
    KZModel* other = create<TestComponent>("TestComponent");
    // The tracked component is the first of its class in the listed order, not the one made first:
    // the second row names secondSpawner before firstSpawner and expects the former. Components of
    // other classes may stand in between.
    const struct {
        std::vector<KZModel*> listed;
        KZModelComponentWakeup* wakeup;
        KZModelComponentSpawner* spawner;
    } cases[] = {
        {{firstSpawner, secondSpawner}, nullptr, firstSpawner},
        {{other, firstWakeup, secondSpawner, secondWakeup, firstSpawner}, firstWakeup, secondSpawner},
        {{other}, nullptr, nullptr},
        {{}, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        KZModelObjectAssetUnit* made = unit();
        // The rows share their components, so a later unit can list ones that an earlier unit had.
        // Each unit is therefore checked right after its own read.
        made->initConnectionsWithDictionary(parse(components(c.listed)));
        // Tracking takes nothing out of the list; second ones and other classes stay in it.
        EXPECT_EQ(made->getComponents().size(), c.listed.size());
        EXPECT_EQ(made->getWakeUpComponent(), c.wakeup);
        EXPECT_EQ(made->getSpawner(), c.spawner);
        EXPECT_EQ(made->hasSpawner(), c.spawner != nullptr);
    }
}

TEST_F(PlacedUnitTest, TheTrackedComponentsAnswerAndFollowTheList) {
    KZModelObjectAssetUnit* made = unit();
    KZModelComponentWakeup* waking = wakeup();
    // The values are read into the component, not the unit. The unit's getters below fetch them
    // from there, so it keeps no copy that could go stale.
    read(waking, entry("Wake Up", key("selectedStringValue", "kTimeBasedWakeup")) +
                     entry("Wakeup Distance", key("value", "120")) +
                     entry("Sleep", key("selectedStringValue", "kDistanceBasedSleep")) +
                     entry("Sleep Distance", key("value", "40")));
    KZModelComponentSpawner* spawning = spawner();
    read(spawning, entry("Spawn Action", key("selectedStringValue", "kJumpingSpawning")));
    made->addComponent(waking);
    made->addComponent(spawning);
    EXPECT_EQ(made->getWakeUp(), "kTimeBasedWakeup");
    EXPECT_EQ(made->getWakeupDistance(), 120);
    EXPECT_EQ(made->getSleep(), "kDistanceBasedSleep");
    EXPECT_EQ(made->getSleepDistance(), 40);
    EXPECT_EQ(made->getSpawnAction(), "kJumpingSpawning");
    EXPECT_TRUE(made->hasSpawner());

    made->removeComponent(spawning);
    EXPECT_FALSE(made->hasSpawner());
    // With the spawner gone, the answer is the same as for a unit that never had one.
    EXPECT_EQ(made->getSpawnAction(), "");
    // A second one of the class leaving keeps the tracked one.
    KZModelComponentWakeup* spare = wakeup();
    // This record names only the spare one, yet the wakeup tracked already stays in place: a read
    // fills an empty place but does not replace.
    made->initConnectionsWithDictionary(parse(components({spare})));
    ASSERT_EQ(made->getWakeUpComponent(), waking);
    made->removeComponent(spare);
    EXPECT_EQ(made->getWakeUpComponent(), waking);
    EXPECT_EQ(made->getWakeUp(), "kTimeBasedWakeup");
    // Taken over by another compound: no longer this unit's.
    create<TestCompound>("TestCompound")->addComponent(waking);
    // A component has one owner, so the unit has to let go of it here. Otherwise it would go on
    // answering with values that belong to another compound.
    EXPECT_EQ(made->getWakeUpComponent(), nullptr);
    EXPECT_EQ(made->getWakeUp(), "kNoWakeup");
}

TEST_F(PlacedUnitTest, TheSpawnRateIsTheSpawnersRandomValue) {
    KZModelObjectAssetUnit* made = unit();
    KZModelComponentSpawner* spawning = spawner();
    // The value is the middle of the range and the variable value is how far the rate may stray
    // from it, here 1.5 to 2.5.
    read(spawning, entry("Spawn Rate", key("value", "2") + key("variableValue", "0.5")));
    made->addComponent(spawning);
    engine::randomSeed(11);
    // Scales the draw to the range -1 to 1 and then by 0.5 around 2: a draw of 0 gives 1.5, and
    // one of 32767 gives 2.5.
    const float expected = 2 + 0.5f * (2.0f * static_cast<float>(engine::randomNext()) / 32767 - 1);
    // Seeding again makes the unit's draw the same number that was used for the expected value.
    engine::randomSeed(11);
    EXPECT_NEAR(made->getSpawnRate(), expected, 1e-5);
    for (int i = 0; i < 50; ++i) {
        // Each call draws anew, so two reads can differ; a caller that needs a steady rate has to
        // keep the value.
        const float rate = made->getSpawnRate();
        EXPECT_GE(rate, 1.5f);
        EXPECT_LE(rate, 2.5f);
    }
}

TEST_F(PlacedUnitTest, ACloneTracksItsOwnComponents) {
    KZModelObjectAssetUnit* made = unit();
    made->setAsset(obstacle());
    KZModelComponentWakeup* waking = wakeup();
    read(waking, entry("Wake Up", key("selectedStringValue", "kCollisionBasedWakeup")));
    made->addComponent(waking);
    // The spawner has to exist before the action is set, since the action is stored in it.
    made->setSpawnerEnabled(true);
    made->setSpawnAction("kShootingSpawning");

    auto* copy = dynamic_cast<KZModelObjectAssetUnit*>(made->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(controller->getModelById(copy->getId()), copy);
    // The asset is shared between the two units, while the components are copied.
    EXPECT_EQ(copy->getAsset(), made->getAsset());
    ASSERT_NE(copy->getWakeUpComponent(), nullptr);
    ASSERT_NE(copy->getSpawner(), nullptr);
    EXPECT_NE(copy->getWakeUpComponent(), waking);
    EXPECT_NE(copy->getSpawner(), made->getSpawner());
    // The copied component belongs to the copy, so removing the original's later cannot affect it.
    EXPECT_EQ(copy->getWakeUpComponent()->getOwner(), copy);
    EXPECT_EQ(copy->getWakeUp(), "kCollisionBasedWakeup");
    EXPECT_EQ(copy->getSpawnAction(), "kShootingSpawning");
    // The copies are the clone's own.
    made->setSpawnAction("kJumpingSpawning");
    // Both kinds of change are made to the original, a new value and a removal, and neither may
    // reach the clone.
    made->removeComponent(waking);
    EXPECT_EQ(copy->getSpawnAction(), "kShootingSpawning");
    EXPECT_EQ(copy->getWakeUp(), "kCollisionBasedWakeup");
}

TEST_F(PlacedUnitTest, EnablingASpawnerMakesOneAndDisablingTakesItAway) {
    KZModelObjectAssetUnit* made = unit();
    // Neither setter makes a spawner when there is none; only setSpawnerEnabled does.
    made->setSpawnAction("kJumpingSpawning");
    made->setSpawnRate(3);
    EXPECT_FALSE(made->hasSpawner());

    made->setSpawnerEnabled(true);
    ASSERT_TRUE(made->hasSpawner());
    EXPECT_EQ(made->getComponents(), (std::vector<KZModelComponent*>{made->getSpawner()}));
    // A spawner made by the unit is registered under its own id, like one read from a file.
    EXPECT_EQ(controller->getModelById(made->getSpawner()->getId()), made->getSpawner());
    made->setSpawnAction("kShootingSpawning");
    made->setSpawnRate(0.25f);
    EXPECT_EQ(made->getSpawnAction(), "kShootingSpawning");
    // Comes back as it was set, so a newly made spawner has no random spread around its rate.
    EXPECT_FLOAT_EQ(made->getSpawnRate(), 0.25f);

    made->setSpawnerEnabled(false);
    EXPECT_FALSE(made->hasSpawner());
    EXPECT_TRUE(made->getComponents().empty());
    // Disabling clears the registry entry too, not just the unit's list.
    EXPECT_EQ(registeredSpawners(), 0u);

    // Twice makes two; disabling takes the tracked one.
    made->setSpawnerEnabled(true);
    made->setSpawnerEnabled(true);
    EXPECT_EQ(made->getComponents().size(), 2u);
    made->setSpawnerEnabled(false);
    EXPECT_EQ(made->getComponents().size(), 1u);
    // The spawner left over is not moved up to be the tracked one, so the unit still has a
    // component but reports no spawner.
    EXPECT_FALSE(made->hasSpawner());
}

TEST_F(PlacedUnitTest, SpawnersAUnitMadeLeaveWithTheUnit) {
    // A placement made at run time, as the character's gun is, is owned by
    // its maker rather than the registry.
    auto* made = new KZModelObjectAssetUnit();
    made->setSpawnerEnabled(true);
    made->setSpawnerEnabled(true);
    // The spawners register even though their unit is not in the registry itself.
    ASSERT_EQ(registeredSpawners(), 2u);
    // The only reference goes, and the unit takes both of its spawners along, the untracked second
    // one included.
    made->release();
    EXPECT_EQ(registeredSpawners(), 0u);

    // A spawner read from the files stays, and a registered unit's made
    // spawners go with the registry's clean-up.
    KZModelComponentSpawner* stored = spawner();
    auto* owner = new KZModelObjectAssetUnit();
    owner->addComponent(stored);
    owner->setSpawnerEnabled(true);
    owner->release();
    EXPECT_EQ(controller->getModelsOfClass("KZModelComponentSpawner"), (std::vector<KZModel*>{stored}));
    // The stored spawner outlives its unit, so its owner must be cleared or it would point to a
    // destroyed object.
    EXPECT_EQ(stored->getOwner(), nullptr);
    unit()->setSpawnerEnabled(true);
    // The clean-up takes the stored spawner as well, hence zero; the pointer to it must not be
    // used after this.
    controller->clean();
    EXPECT_EQ(registeredSpawners(), 0u);
}

TEST_F(PlacedUnitTest, TheUnitForwardsToItsObstacleOnly) {
    KZModelAssetObstacle* asset = obstacle();
    // Without values on the asset, every comparison below would match null with null and prove
    // nothing.
    setEveryValue(asset);
    KZModelObjectAssetUnit* made = unit();
    made->setAsset(asset);
    EXPECT_EQ(made->getIdleAnimation(), asset->getIdleAnimation());
    EXPECT_NE(made->getIdleAnimation(), nullptr);
    EXPECT_EQ(made->getDefeatedAnimation(), asset->getDefeatedAnimation());
    EXPECT_EQ(made->getIdleSound(), asset->getIdleSound());
    EXPECT_EQ(made->getDeathSound(), asset->getDeathSound());
    EXPECT_EQ(made->getWakeUpSound(), asset->getWakeUpSound());
    // The two sounds are different objects, so a getter that returned the wrong one would be
    // caught.
    EXPECT_NE(made->getWakeUpSound(), made->getDeathSound());

    // The casts give both elements one type, which a braced list in a range loop needs. No asset
    // and an asset of another class are treated alike: the unit answers null for each animation
    // and sound.
    for (KZModelAsset* other : {static_cast<KZModelAsset*>(nullptr),
                                static_cast<KZModelAsset*>(create<KZModelAssetCharacter>("KZModelAssetCharacter"))}) {
        made->setAsset(other);
        EXPECT_EQ(made->getIdleAnimation(), nullptr);
        EXPECT_EQ(made->getDefeatedAnimation(), nullptr);
        EXPECT_EQ(made->getIdleSound(), nullptr);
        EXPECT_EQ(made->getDeathSound(), nullptr);
        EXPECT_EQ(made->getWakeUpSound(), nullptr);
    }
}

TEST_F(PlacedUnitTest, EveryUnitKeyReadsBackAsWritten) {
    KZModelObjectAssetUnit* made = unit();
    // The asset and both components are set first, so the round trip has links to write and not
    // only plain values.
    made->setAsset(obstacle());
    made->addComponent(wakeup());
    made->addComponent(spawner());
    engine::Dictionary* written = expectRoundTrip(made, unit());
    // Looks into the written dictionary itself for the types and velocities, besides comparing the
    // two units.
    for (const char* name :
         {"Object Type", "Movement Type", "Linear Velocity", "Angular Velocity", "Collision Type", "Destroy Type"})
        EXPECT_NE(written->dictionaryForKey(name), nullptr) << name;
}

}  // namespace
