/*
 * Checks the shared KZPWorldSettings through its whole life: built from the general settings
 * model, overwritten by a scene or a character, then saved and restored around temporary changes.
 * The instance is created on the first request, so a test that changes the general settings must
 * do so before it first calls world(). Tables pair an attribute name with the getter that should
 * return its value, and loops over them compare model and world field by field. The save tests
 * rely on a depth counter that decides which calls store or reload values.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "game/KZPWorldSettings.h"
#include "model/KZModelGeneralSettings.h"
#include "model/classes/KZModelComponents.h"
#include "model/classes/KZModelScreenScene.h"
#include "model/attributes/KZPAttributeBoolean.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributePoint.h"
#include "tests/model/ModelFixture.h"

namespace {

using engine::Point;
using W = KZPWorldSettings;

// A general settings model of the test's own and no shared world settings.
class WorldSettingsTest : public ModelFixture {
protected:
    // The base SetUp comes first because it swaps in the test class table, and the factories added
    // here must land in that table. The purge makes the first world() of the test read the new
    // general model instead of an instance left from before.
    void SetUp() override {
        ModelFixture::SetUp();
        controller->registerFactory("KZModelGeneralSettings", [] { return new KZModelGeneralSettings(); });
        controller->registerFactory("KZModelComponentCharacterGameplaySettings",
                                    [] { return new KZModelComponentCharacterGameplaySettings(); });
        controller->registerFactory("KZModelScreenScene", [] { return new KZModelScreenScene(); });
        controller->registerFactory("KZModelComponentForcedMovement", [] { return new KZModelComponentForcedMovement(); });
        controller->registerFactory("KZModelComponentDeletionThreshold",
                                    [] { return new KZModelComponentDeletionThreshold(); });
        general = create<KZModelGeneralSettings>("KZModelGeneralSettings");
        W::purgeSharedWorldSettings();
    }
    // The instance is shared by the whole process, so it is dropped here to keep one test's values
    // from reaching the next.
    void TearDown() override {
        W::purgeSharedWorldSettings();
        ModelFixture::TearDown();
    }

    // The attribute must exist in the model under this name and be a float, because the result of
    // the cast is used unchecked. The helpers below ask the same for their own types.
    static void setFloat(const char* name, float value, KZModel* in) {
        dynamic_cast<KZPAttributeFloat*>(in->getAttributeByName(name))->setValue(value);
    }
    static void setPoint(const char* name, const Point& value, KZModel* in) {
        dynamic_cast<KZPAttributePoint*>(in->getAttributeByName(name))->setValue(value);
    }
    static bool flagOf(const char* name, const KZModel* in) {
        return dynamic_cast<KZPAttributeBoolean*>(in->getAttributeByName(name))->getValue();
    }
    static void setFlag(const char* name, bool value, KZModel* in) {
        dynamic_cast<KZPAttributeBoolean*>(in->getAttributeByName(name))->setValue(value);
    }

    // Asks for the instance anew on each call, so it stays right across a purge; a pointer kept
    // from before one does not.
    static W* world() { return W::sharedWorldSettings(); }

    KZModelGeneralSettings* general = nullptr;
};

struct FloatField {
    const char* attribute;
    // Holds a pointer to a member getter, which std::function lets the loops call as get(*w).
    std::function<float(const W&)> get;
};
struct PointField {
    const char* attribute;
    std::function<Point(const W&)> get;
};
struct FlagField {
    const char* attribute;
    std::function<bool(const W&)> get;
};

// A value a model gives and the world setting that takes it.
struct FloatValue {
    const char* attribute;
    float value;
    std::function<float(const W&)> get;
};

// The names are those of the general settings model; scenes and characters use others for some of
// the same values, such as "Time Warp" for the simulation time scale. Tests match values to
// entries by position, so the order must not change while a test runs.
const FloatField floatFields[] = {
    {"Jump Timeout", &W::getUpForceDuration},
    {"Jump Counter", &W::getUpForceCounter},
    {"Jump Ground Threshold", &W::getJumpGroundThreshold},
    {"Left Lean Force", &W::getLeftLeanForce},
    {"Right Lean Force", &W::getRightLeanForce},
    {"Simulation Time Scale", &W::getSimulationTimeScale},
    {"Friction", &W::getFriction},
    {"Velocity Scale", &W::getVelocityScale},
    {"Rotation Scale", &W::getRotationScale},
    {"Restitution", &W::getRestitution},
    {"Platform Friction", &W::getPlatformFriction},
    {"Score Multiplier", &W::getScoreMultiplier},
    {"Game Speed Min", &W::getGameSpeedMin},
    {"Game Speed Max", &W::getGameSpeedMax},
    {"Game Speed Current", &W::getGameSpeed},
    {"Game Speed Increase", &W::getGameSpeedIncrease},
    {"Game Angle Direction", &W::getGameplayAngleDirection},
    {"Sides Deletion Threshold", &W::getSidesDeletionThreshold},
    {"Back Deletion Threshold", &W::getBackDeletionThreshold},
};
const PointField pointFields[] = {
    {"Gravity", &W::getGravity},
    {"Move Speed", &W::getMoveSpeed},
    {"Bounce Force", &W::getBounceForce},
    {"Jump", &W::getUpForce},
    {"Character Friction", &W::getCharacterFriction},
};
const FlagField flagFields[] = {
    {"Jump From Ground", &W::isUpForceFromGround}, {"Fixed Position", &W::isFixedPosition},
    {"Forced Movement", &W::isForcedMovement},     {"Fixed Rotation", &W::isFixedRotation},
    {"Auto Image Direction", &W::isAutoImageDirection},
};

// A running counter gives every number its own value, so a getter that reads a neighbour's
// attribute fails. The floats take 2.25 to 20.25, and Gravity, the first point, takes (21.25,
// -22.25).
TEST_F(WorldSettingsTest, StartsAsACopyOfTheGeneralSettings) {
    float value = 1.25f;
    for (const FloatField& field : floatFields) setFloat(field.attribute, value += 1, general);
    for (const PointField& field : pointFields) {
        // The declarators are evaluated from left to right, so x takes the earlier count and y the
        // later one, negated.
        const float x = value += 1, y = -(value += 1);
        setPoint(field.attribute, Point(x, y), general);
    }
    // Each flag the opposite of its default.
    std::vector<bool> defaults;
    // A flag that was not copied might still match its default by chance, so each is flipped and
    // the old value kept for comparison.
    for (const FlagField& field : flagFields) {
        defaults.push_back(flagOf(field.attribute, general));
        setFlag(field.attribute, !defaults.back(), general);
    }

    // The counter starts again from the same number and the tables run in the same order, which
    // reproduces the values without storing them. The first world() call follows here, after the
    // model has been filled.
    value = 1.25f;
    for (const FloatField& field : floatFields) EXPECT_EQ(field.get(*world()), value += 1) << field.attribute;
    for (const PointField& field : pointFields) {
        const float x = value += 1, y = -(value += 1);
        EXPECT_EQ(field.get(*world()), Point(x, y)) << field.attribute;
    }
    for (std::size_t i = 0; i < std::size(flagFields); ++i)
        EXPECT_NE(flagFields[i].get(*world()), defaults[i]) << flagFields[i].attribute;
    EXPECT_EQ(world()->getSaveDepth(), 0);
}

// The general gravity changes while an instance exists and a save is open. After the purge the new
// instance shows that gravity, the model's own game speed instead of 9, and depth 0, so neither
// values nor open saves carry over.
TEST_F(WorldSettingsTest, OneInstanceUntilPurgedThenRebuiltFromTheSettingsThenCurrent) {
    W* first = world();
    EXPECT_EQ(world(), first);
    first->setGravity(Point(3, 4));
    first->setGameSpeed(9);
    first->save();
    setPoint("Gravity", Point(0, -10), general);

    W::purgeSharedWorldSettings();
    EXPECT_EQ(world()->getGravity(), Point(0, -10));
    EXPECT_EQ(world()->getGameSpeed(), general->getGameSpeedCurrent());
    EXPECT_EQ(world()->getSaveDepth(), 0);
}

TEST_F(WorldSettingsTest, WithoutGeneralSettingsTheirDefaultsServe) {
    // Removes the general model that SetUp made, so general must not be used from here on.
    controller->clean();
    ASSERT_EQ(KZModelGeneralSettings::sharedGeneralSettings(), nullptr);
    EXPECT_EQ(world()->getGravity(), Point(0, -50));
    EXPECT_EQ(world()->getVelocityScale(), 1);
    EXPECT_EQ(world()->getBackDeletionThreshold(), 300);
    EXPECT_TRUE(world()->isForcedMovement());
    // Reading the defaults must not leave a general settings model registered, or later code would
    // take it for the project's own.
    EXPECT_EQ(KZModelGeneralSettings::sharedGeneralSettings(), nullptr) << "the stand-in is nobody's to read";
}

// The names on the left are the scene's, for instance "Velocity Drag" for the velocity scale and
// "Bounce" for the restitution.
TEST_F(WorldSettingsTest, AScenesWorldValuesOverwriteTheWorldOnes) {
    auto* scene = create<KZModelScreenScene>("KZModelScreenScene");
    const FloatValue floats[] = {
        {"Time Warp", 0.5f, &W::getSimulationTimeScale},
        {"Friction", 0.25f, &W::getFriction},
        {"Velocity Drag", 0.9f, &W::getVelocityScale},
        {"Bounce", 0.75f, &W::getRestitution},
        {"Score Multiplier", 3, &W::getScoreMultiplier},
        {"Game Direction", 30, &W::getGameplayAngleDirection},
        // The scene's own, while no component carries them.
        {"Game Speed Min", 4, &W::getGameSpeedMin},
        {"Game Speed Max", 8, &W::getGameSpeedMax},
        {"Speed Increase", 0.2f, &W::getGameSpeedIncrease},
        {"Back Deletion Threshold", 250, &W::getBackDeletionThreshold},
        {"Sides Deletion Threshold", 450, &W::getSidesDeletionThreshold},
    };
    for (const auto& f : floats) setFloat(f.attribute, f.value, scene);
    setPoint("Gravity", Point(0, -20), scene);
    W* w = world();
    // The move speed and the current game speed get values of their own first, to show that
    // applying a scene leaves them alone. The speed 6 lies within the scene's limits of 4 and 8.
    w->setMoveSpeed(7, 7);
    w->setGameSpeed(6);

    w->applySceneSettings(*scene);
    for (const auto& f : floats) EXPECT_EQ(f.get(*w), f.value) << f.attribute;
    EXPECT_EQ(w->getGravity(), Point(0, -20));
    EXPECT_EQ(w->getMoveSpeed(), Point(7, 7)) << "a character value";
    EXPECT_EQ(w->getGameSpeed(), 6);
}

// The scene and its components give different numbers for the same settings, and the component's
// must win: 1 over 4 for the minimum speed, -1 over 250 for the back threshold.
TEST_F(WorldSettingsTest, ASceneComponentsCarryItsSpeedsAndThresholds) {
    auto* scene = create<KZModelScreenScene>("KZModelScreenScene");
    setFloat("Game Speed Min", 4, scene);
    setFloat("Back Deletion Threshold", 250, scene);
    auto* forced = create<KZModelComponentForcedMovement>("KZModelComponentForcedMovement");
    forced->setForceMin(1);
    forced->setForceMax(2);
    forced->setForceIncrease(0.5f);
    auto* thresholds = create<KZModelComponentDeletionThreshold>("KZModelComponentDeletionThreshold");
    // A negative threshold is a value like any other here and must arrive as -1, without falling
    // back to the scene's 250.
    thresholds->setBackDeletionThreshold(-1);
    thresholds->setSidesDeletionThreshold(700);
    scene->addComponent(forced);
    scene->addComponent(thresholds);

    world()->applySceneSettings(*scene);
    EXPECT_EQ(world()->getGameSpeedMin(), 1);
    EXPECT_EQ(world()->getGameSpeedMax(), 2);
    EXPECT_EQ(world()->getGameSpeedIncrease(), 0.5f);
    EXPECT_EQ(world()->getBackDeletionThreshold(), -1);
    EXPECT_EQ(world()->getSidesDeletionThreshold(), 700);
}

// Applies a character's component over the world values and checks both sides: the movement values
// change, while gravity, friction, game speed and velocity scale keep what they had.
TEST_F(WorldSettingsTest, ACharactersGameplaySettingsGiveTheMovementValues) {
    auto* settings = create<KZModelComponentCharacterGameplaySettings>("KZModelComponentCharacterGameplaySettings");
    const FloatValue floats[] = {
        {"Jump Timeout", 0.5f, &W::getUpForceDuration},   {"Jump Counter", 2, &W::getUpForceCounter},
        {"Ground Threshold", 0.25f, &W::getJumpGroundThreshold}, {"Left Lean Force", 3, &W::getLeftLeanForce},
        {"Right Lean Force", 4, &W::getRightLeanForce},   {"Platform Friction", 5, &W::getPlatformFriction},
        {"Rotation Drag", 0.75f, &W::getRotationScale},
    };
    const struct {
        const char* attribute;
        Point value;
        std::function<Point(const W&)> get;
    } points[] = {
        {"Max Speed", {11, 12}, &W::getMoveSpeed},
        {"Bounce Force", {13, 14}, &W::getBounceForce},
        {"Jump Force", {15, 16}, &W::getUpForce},
        {"Air Drag", {0.5f, 0.25f}, &W::getCharacterFriction},
    };
    const struct {
        const char* attribute;
        std::function<bool(const W&)> get;
    } flags[] = {
        {"Jump From Ground", &W::isUpForceFromGround}, {"Direct Movement", &W::isFixedPosition},
        {"Forced Movement", &W::isForcedMovement},     {"Fixed Rotation", &W::isFixedRotation},
        {"Image Direction", &W::isAutoImageDirection},
    };
    for (const auto& f : floats) setFloat(f.attribute, f.value, settings);
    for (const auto& p : points) setPoint(p.attribute, p.value, settings);
    // Each flag is moved off the component's default, so the later comparison reads a value set
    // here.
    for (const auto& f : flags) setFlag(f.attribute, !flagOf(f.attribute, settings), settings);
    W* w = world();
    // Read before the settings are applied, since the instance is changed in place and the old
    // values would be gone.
    const Point gravity = w->getGravity();
    const float friction = w->getFriction(), speed = w->getGameSpeed(), velocity = w->getVelocityScale();

    w->applyCharacterSettings(settings);
    for (const auto& f : floats) EXPECT_EQ(f.get(*w), f.value) << f.attribute;
    for (const auto& p : points) EXPECT_EQ(p.get(*w), p.value) << p.attribute;
    for (const auto& f : flags) EXPECT_EQ(f.get(*w), flagOf(f.attribute, settings)) << f.attribute;
    EXPECT_EQ(w->getGravity(), gravity);
    EXPECT_EQ(w->getFriction(), friction);
    EXPECT_EQ(w->getGameSpeed(), speed);
    EXPECT_EQ(w->getVelocityScale(), velocity);

    // Differs from the settings' (11, 12), so the check would notice if the earlier settings were
    // applied again.
    w->setMoveSpeed(1, 1);
    w->applyCharacterSettings(nullptr);
    EXPECT_EQ(w->getMoveSpeed(), Point(1, 1)) << "no settings change nothing";
}

// Each save raises the depth and each restore lowers it. Values are stored only on the step from 0
// to 1 and reloaded only on the step back to 0, so overlapping changes all end at the state before
// the first. A surplus restore neither reloads nor takes the depth below 0.
TEST_F(WorldSettingsTest, OnlyTheOutermostSaveAndRestoreCount) {
    W* w = world();
    w->setFriction(1);
    w->save();  // depth 1: stores 1
    w->setFriction(2);
    w->save();  // depth 2: stores nothing
    w->setFriction(3);
    w->restore();  // depth 1: reloads nothing
    EXPECT_EQ(w->getFriction(), 3);
    EXPECT_EQ(w->getSaveDepth(), 1);
    w->restore();  // depth 0: the first save's values
    EXPECT_EQ(w->getFriction(), 1);
    w->setFriction(4);
    w->restore();  // at depth 0: nothing
    EXPECT_EQ(w->getFriction(), 4);
    EXPECT_EQ(w->getSaveDepth(), 0);
}

// Saved values are kept as text, so a restore returns them rounded: -9.87654 becomes -9.877 and
// 0.0004 becomes 0 in a point, while a plain float keeps six decimals.
TEST_F(WorldSettingsTest, SavedValuesComeBackInTheirTextForms) {
    W* w = world();
    w->setGravity(Point(1.23456f, -9.87654f));
    w->setMoveSpeed(0.0004f, 2.5f);
    w->setRestitution(0.1234567f);
    w->setUpForceFromGround(true);
    w->setFixedRotation(true);
    w->save();
    // Everything is cleared or switched off first, so whatever is read after the restore must come
    // from the saved text.
    w->setGravity(Point());
    w->setMoveSpeed(0, 0);
    w->setRestitution(0);
    w->setUpForceFromGround(false);
    w->setFixedRotation(false);
    w->restore();
    EXPECT_EQ(w->getGravity(), Point(1.235f, -9.877f)) << "three decimals";
    EXPECT_EQ(w->getMoveSpeed(), Point(0, 2.5f));
    EXPECT_EQ(w->getRestitution(), 0.123457f) << "six decimals";
    EXPECT_TRUE(w->isUpForceFromGround());
    EXPECT_TRUE(w->isFixedRotation());
}

// Takes every field's value through the tables, changes what has a setter call below, and expects
// the old values after the restore. The comparison is exact, so the starting values must survive
// the rounding of the text form. Fields that are not changed here, such as the deletion
// thresholds, must simply stay as they were.
TEST_F(WorldSettingsTest, EverySavedFieldComesBackAndTheGameSpeedStays) {
    W* w = world();
    std::vector<float> floats;
    std::vector<Point> points;
    std::vector<bool> flags;
    for (const FloatField& field : floatFields) floats.push_back(field.get(*w));
    for (const PointField& field : pointFields) points.push_back(field.get(*w));
    for (const FlagField& field : flagFields) flags.push_back(field.get(*w));

    w->save();
    // Every setter a powerup may call, and the game speed the field ramps.
    w->setGravity(Point(5, 5));
    w->setMoveSpeed(5, 5);
    w->setBounceForce(Point(5, 5));
    w->setUpForce(Point(5, 5));
    w->setCharacterFriction(Point(5, 5));
    w->setUpForceDuration(5);
    w->setUpForceCounter(5);
    w->setLeftLeanForce(5);
    w->setRightLeanForce(5);
    w->setSimulationTimeScale(5);
    w->setFriction(5);
    w->setVelocityScale(5);
    w->setRotationScale(5);
    w->setRestitution(5);
    w->setPlatformFriction(5);
    w->setScoreMultiplier(5);
    w->setGameSpeedMin(5);
    w->setGameSpeedMax(5);
    w->setGameSpeedIncrease(5);
    w->setGameplayAngleDirection(5);
    w->setUpForceFromGround(!w->isUpForceFromGround());
    w->setFixedRotation(!w->isFixedRotation());
    // Changed inside the save like the others, but restore must leave it at 5, so that speed
    // gained during play is not lost.
    w->setGameSpeed(5);
    w->restore();

    for (std::size_t i = 0; i < std::size(floatFields); ++i) {
        // Finds the one exception by its name in floatFields, so the two strings must stay the
        // same.
        const bool ramped = std::string(floatFields[i].attribute) == "Game Speed Current";
        EXPECT_EQ(floatFields[i].get(*w), ramped ? 5 : floats[i]) << floatFields[i].attribute;
    }
    for (std::size_t i = 0; i < std::size(pointFields); ++i)
        EXPECT_EQ(pointFields[i].get(*w), points[i]) << pointFields[i].attribute;
    for (std::size_t i = 0; i < std::size(flagFields); ++i)
        EXPECT_EQ(flagFields[i].get(*w), flags[i]) << flagFields[i].attribute;
}

// Two saves are open, and one reset closes both and brings back the values of the first, friction
// 1 instead of 2.
TEST_F(WorldSettingsTest, ResettingTheDepthRestoresASaveStillOpen) {
    W* w = world();
    w->setFriction(1);
    w->save();
    w->save();
    w->setFriction(2);  // a powerup active when its field was left
    w->resetSaveDepth();
    EXPECT_EQ(w->getSaveDepth(), 0);
    EXPECT_EQ(w->getFriction(), 1);

    w->setFriction(3);  // what the next scene sets
    w->restore();
    EXPECT_EQ(w->getFriction(), 3) << "nothing is left to restore";
    // The depth is 0 again, so this save stores the friction 3 and does not reuse the 1 stored
    // earlier.
    w->save();
    w->setFriction(4);
    w->restore();
    EXPECT_EQ(w->getFriction(), 3) << "the next save stores fresh values";
}

// The finished save stored a friction of 1. A reset that reloaded without looking at the depth
// would bring that back over the 2.
TEST_F(WorldSettingsTest, ResettingAtDepthZeroLeavesTheValues) {
    W* w = world();
    w->setFriction(1);
    w->save();
    w->restore();
    w->setFriction(2);
    w->resetSaveDepth();
    EXPECT_EQ(w->getFriction(), 2);
}

// The expected vector is (cos, -sin) of the angle, with y pointing up: 90 degrees gives (0, -1),
// straight down, and 45 gives right and down in equal parts.
TEST_F(WorldSettingsTest, TheGameplayDirectionTurnsClockwiseForPositiveAngles) {
    const struct {
        float degrees;
        Point direction;
    } cases[] = {{0, {1, 0}}, {90, {0, -1}}, {-90, {0, 1}}, {180, {-1, 0}}, {45, {0.7071068f, -0.7071068f}}};
    for (const auto& c : cases) {
        world()->setGameplayAngleDirection(c.degrees);
        const Point direction = world()->getGameplayDirection();
        // Compared with a tolerance because the cosine of 90 degrees does not come out as exactly
        // 0 in floating point.
        EXPECT_NEAR(direction.x, c.direction.x, 1e-6) << c.degrees;
        EXPECT_NEAR(direction.y, c.direction.y, 1e-6) << c.degrees;
    }
}

}  // namespace
