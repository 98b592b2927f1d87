/*
 * Drives a single character object through its making, movement, jumps, landing, shooting, death,
 * fixed position play and its gun, and reads the results from the Box2D body, the state, the
 * sounds and the models. The fixture resets the shared controllers and sets neutral world
 * settings, so a test changes just what it is about. Helpers put the character and a floor on the
 * layer, and frame() advances them. Tests with a table of cases that place objects call
 * clearField() before a row, so bodies and steered characters from the row before cannot
 * interfere. CharacterGunTest builds on the same fixture and adds what a gun needs.
 */
#include <gtest/gtest.h>

#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_mouse_joint.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <string>

#include "game/KZComponentSupport.h"
#include "game/KZPAnimationObject.h"
#include "game/KZPFixedStep.h"
#include "game/KZPInputController.h"
#include "game/KZPObjectAssetCharacter.h"
#include "game/KZPObjectAssetUnit.h"
#include "game/KZPObjectFactory.h"
#include "game/KZPWorldSettings.h"
#include "model/attributes/KZPAttributeBoolean.h"
#include "model/classes/KZModelAssetCharacter.h"
#include "model/classes/KZModelAssetObstacle.h"
#include "model/classes/KZModelComponents.h"
#include "model/classes/KZModelObjectAssetCharacter.h"
#include "model/classes/KZModelObjectAssetUnit.h"
#include "model/classes/KZModelObjectImage.h"
#include "platform/audio/AudioEngine.h"
#include "progress/SettingsController.h"
#include "tests/game/GameFixture.h"
#include "platform/base/Log.h"

namespace {

// Expected frame counts rest on this step: a jump of 0.25 s lasts 15 of them.
constexpr float kStep = 1.0f / 60;

// A ground object whose kind the tests choose.
class Ground : public TestObject {
public:
    using TestObject::TestObject;
    using TestObject::objectType;
};

// The selected character (a 1 x 2 m box) placed on a field with gravity,
// its world settings set by each test; frames step the world and then the
// layer, as the field does.
class CharacterObjectTest : public GameFixture {
protected:
    // The neutral values switch effects off one by one: move speed 0 sets no limit, jump counter 0
    // allows jumps without end, a character friction of 1 keeps the whole velocity, and a rotation
    // scale of 1 keeps the spin. Gravity goes straight to the Box2D world, where several tests set
    // it to zero to keep it out of their sums.
    void SetUp() override {
        GameFixture::SetUp();
        engine::AudioEngine::purgeSharedAudioEngine();
        KZPSettingsController::purgeSharedSettingsController();
        KZPWorldSettings::purgeSharedWorldSettings();
        KZPInputController::purgeSharedController();
        physics->getWorld()->SetGravity(b2Vec2(0, -10));
        asset = create<KZModelAssetCharacter>("KZModelAssetCharacter");
        asset->getCollisionShape()->setBox(engine::Size(20, 40), engine::Point());
        KZPWorldSettings& world = settings();
        world.setMoveSpeed(0, 0);
        world.setUpForce(engine::Point(0, 5));
        world.setUpForceDuration(0.25f);
        world.setUpForceCounter(0);
        world.setUpForceFromGround(false);
        world.setBounceForce(engine::Point());
        world.setCharacterFriction(engine::Point(1, 1));
        world.setRotationScale(1);
        world.setFixedRotation(false);
        // In metres: a gap of 0.005 below the box still counts as standing, one of 0.05 does not.
        world.setJumpGroundThreshold(0.01f);
        world.setPlatformFriction(0);
        world.setVelocityScale(1);
        world.setGameSpeed(0);
    }
    // Takes things down in the reverse order of SetUp: the input controller goes before the
    // objects it steers, and the settings and the audio engine go after them.
    void TearDown() override {
        KZPInputController::purgeSharedController();
        GameFixture::TearDown();
        KZPWorldSettings::purgeSharedWorldSettings();
        KZPSettingsController::purgeSharedSettingsController();
        engine::AudioEngine::purgeSharedAudioEngine();
    }

    static KZPWorldSettings& settings() { return *KZPWorldSettings::sharedWorldSettings(); }

    KZModelObjectAssetCharacter* placedCharacter(const engine::Point& position) {
        auto* model = create<KZModelObjectAssetCharacter>("KZModelObjectAssetCharacter");
        model->setPosition(position);
        return model;
    }
    // On the layer with its body; its bottom at y (points).
    KZPObjectAssetCharacter* character(float bottom = 200, float x = 0) {
        // The position is the centre of a box 40 points high, so it lies 20 above the bottom: the
        // default 200 gives a centre of 220 points, which is 11 m at 20 points to the metre.
        auto* made = dynamic_cast<KZPObjectAssetCharacter*>(
            KZPObjectFactory::createObject(placedCharacter({x, bottom + 20})));
        // A fatal assertion needs a function that returns void, so this records the failure and
        // returns null instead.
        EXPECT_NE(made, nullptr);
        if (!made) return nullptr;
        layer->addChild(made, 0);
        made->setGameLayer(layer);
        made->createBody(physics, true);
        return made;
    }
    // A 1000 point wide floor whose top is at y (points).
    Ground* floor(float top = 0) {
        // The floor is a square of 1000 points, so its centre lies 500 below the wanted top; for
        // top 0 it reaches from -1000 to 0.
        auto* model = placed({0, top - 500}, 1000);
        auto* made = engine::autoreleased(new Ground(model));
        made->name = "floor";
        made->collisionMode = 1;
        layer->addChild(made, 0);
        made->setGameLayer(layer);
        made->createBody(physics, true);
        return made;
    }
    // Objects and their bodies go at once.
    void clearField() {
        // The controller lets go of its characters first, then the layer drops its children, and
        // draining the pool releases the autoreleased references that remain. Without the drain,
        // objects and their bodies could still stand in the world when the next case begins.
        KZPInputController::sharedInputController()->reset();
        layer->removeAllChildrenWithCleanup(true);
        engine::AutoreleasePool::sharedPool().drain();
    }
    // The order decides what a test reads afterwards. The world moves the body with the velocity
    // it had, then the character's update changes that velocity, so the value read is fresh from
    // the update and gravity has not yet acted on it again.
    void frame() {
        stepWorld();
        // A new KZPFixedStep is used for each frame, so no remainder of time passes from one frame
        // to the next and one call stands for one step.
        KZPFixedStep().run(layer, kStep);
    }
    // Frames until the character stands, at most a few seconds' worth.
    bool land(KZPObjectAssetCharacter* c) {
        // 300 steps are 5 s. From the default bottom at 200 points, or 10 m, a free fall at 10
        // m/s² takes about 1.4 s, some 85 steps. A character already standing returns at once, so
        // a test that waits for a new landing must first have it off the ground.
        for (int i = 0; i < 300 && !c->isGrounded(); ++i) frame();
        return c->isGrounded();
    }
    static b2Vec2 velocity(KZPObjectAssetCharacter* c) { return c->getBody()->GetLinearVelocity(); }
    static void setVelocity(KZPObjectAssetCharacter* c, float x, float y) {
        c->getBody()->SetLinearVelocity(b2Vec2(x, y));
    }
    // An animation of one image.
    KZModelAnimation* animation() {
        // The single image matters, because an animation without frames is treated as if none were
        // set.
        auto* made = create<KZModelAnimation>(KZModelAnimation::kClassName);
        made->setDuration(1);
        made->addFrame(create<KZModelObjectImage>("KZModelObjectImage"));
        return made;
    }
    // Like the two setters below, this needs an existing attribute of the matching type, as the
    // cast is not checked. Animations have to be set before character(), which builds its
    // animation objects and gun from them.
    void setAnimation(const char* name, KZModelAnimation* value) {
        dynamic_cast<KZPAttributeAnimation*>(asset->getAttributeByName(name))->setValue(value);
    }
    void setSound(const char* name, KZModelSound* value) {
        dynamic_cast<KZPAttributeSound*>(asset->getAttributeByName(name))->setValue(value);
    }
    void setFloat(const char* name, float value) {
        dynamic_cast<KZPAttributeFloat*>(asset->getAttributeByName(name))->setValue(value);
    }

    KZModelAssetCharacter* asset = nullptr;
    // Members are initialised before SetUp() runs, so SDL's dummy driver is chosen before the
    // tests first use the audio engine, and no sound device is needed.
    testsupport::ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
};

// The placed model gets no asset from the test, so the one found on the character must come from
// the selection, here the fixture's single character asset.
TEST_F(CharacterObjectTest, TheFactoryMakesACharacterFromAPlacedCharacter) {
    KZPObject* made = KZPObjectFactory::createObject(placedCharacter({30, 40}));
    auto* c = dynamic_cast<KZPObjectAssetCharacter*>(made);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getAssetModel()->getAsset(), asset);
    EXPECT_EQ(c->getPosition(), engine::Point(30, 40));
    EXPECT_TRUE(c->hasType(kObjectTypeCharacter));
    EXPECT_EQ(c->getCollisionMode(), 1);
    EXPECT_EQ(c->getDestroyMode(), 2);
    // Steered from its making until its removal.
    const auto& steered = KZPInputController::sharedInputController()->getCharacters();
    // The list is held by reference, so the last check sees the live list after the removal and
    // not a copy taken before it.
    ASSERT_EQ(steered.size(), 1u);
    EXPECT_EQ(steered.front(), c);
    c->setState(kObjectStateRemoved);
    EXPECT_TRUE(steered.empty());
}

TEST_F(CharacterObjectTest, TheFactoryMakesNoCharacterWhoseOutlineGivesNoBody) {
    asset->getCollisionShape()->clearPoints();
    EXPECT_EQ(KZPObjectFactory::createObject(placedCharacter({0, 0})), nullptr);
}

TEST_F(CharacterObjectTest, TheBodyIsDynamicAndCollidesWithTheFieldOnly) {
    KZPObjectAssetCharacter* c = character();
    ASSERT_NE(c->getBody(), nullptr);
    EXPECT_EQ(c->getBody()->GetType(), b2_dynamicBody);
    // Box2D lets two fixtures with the same negative group pass through each other. Otherwise they
    // collide if the category of one is in the mask of the other, both ways, so this body needs a
    // partner with category bit 1 whose mask includes 2.
    const b2Filter filter = c->getBody()->GetFixtureList()->GetFilterData();
    EXPECT_EQ(filter.categoryBits, 2);
    EXPECT_EQ(filter.maskBits, 1);
    EXPECT_EQ(filter.groupIndex, -1);
    EXPECT_FALSE(c->getBody()->GetFixtureList()->IsSensor());
    EXPECT_EQ(c->getTargetPosition(), c->getPosition());
    // It falls onto a floor and stands there.
    floor(0);
    EXPECT_TRUE(land(c));
    for (int i = 0; i < 30; ++i) frame();
    // On a floor at 0 the centre of the 40 point box rests at 20. The 30 extra frames show that it
    // stays there and does not sink or bounce away.
    EXPECT_NEAR(c->getPosition().y, 20, 1);
}

// The update adds the direction times 1.25 times the move speed and then applies the limit. With
// move speed 4 and a start of -2 that gives -2 + 5 = 3, within the limit; from 0 it gives 5, cut
// to 4. Air drag multiplies instead, 5 x 0.8 = 4, and is left out on the ground.
TEST_F(CharacterObjectTest, RunningAddsTheDirectionAndKeepsWithinTheMoveSpeed) {
    struct Case {
        const char* what;
        engine::Point moveSpeed;
        float direction;
        float startX;
        bool onFloor;
        engine::Point airDrag;
        float velocityScale;
        float expectedX;
    } cases[] = {
        {"faster than the move speed", {5, 0}, 0, 7, false, {1, 1}, 1, 5},
        {"faster backwards", {5, 0}, 0, -7, false, {1, 1}, 1, -5},
        {"no limit with move speed 0", {0, 0}, 0, 7, false, {1, 1}, 1, 7},
        {"the direction adds 1.25 x the move speed", {4, 0}, 1, -2, false, {1, 1}, 1, 3},
        {"then the limit", {4, 0}, 1, 0, false, {1, 1}, 1, 4},
        {"air drag while airborne", {0, 0}, 0, 5, false, {0.8f, 1}, 1, 4},
        {"no air drag on the ground", {0, 0}, 0, 5, true, {0.8f, 1}, 1, 5},
        {"the world's velocity scale is not the character's", {0, 0}, 0, 5, false, {1, 1}, 0.5f, 5},
    };
    physics->getWorld()->SetGravity(b2Vec2(0, 0));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        clearField();
        settings().setMoveSpeed(k.moveSpeed.x, k.moveSpeed.y);
        settings().setCharacterFriction(k.airDrag);
        settings().setVelocityScale(k.velocityScale);
        // Standing 0.005 m above the floor, or high in the air.
        if (k.onFloor) floor(0);
        KZPObjectAssetCharacter* c = character(k.onFloor ? 0.1f : 500);
        if (k.direction != 0) c->setMoveDirection(k.direction, 0);
        setVelocity(c, k.startX, 0);
        frame();
        // Guards the case itself: a drag result means nothing if the character was not on the
        // ground, or in the air, as the row says.
        EXPECT_EQ(c->isGrounded(), k.onFloor);
        EXPECT_NEAR(velocity(c).x, k.expectedX, 1e-4);
    }
}

// The character starts at rest without gravity or a speed limit, so one frame leaves just the
// added game speed. Angles turn clockwise while y points up, so speed 2 at 90 degrees becomes (0,
// -2).
TEST_F(CharacterObjectTest, ForcedMovementAddsTheGameSpeedAlongTheGameplayDirection) {
    struct Case {
        const char* what;
        bool forced;
        float angle;
        engine::Point expected;
    } cases[] = {
        {"forward", true, 0, {2, 0}},
        {"turned clockwise", true, 90, {0, -2}},
        {"not forced", false, 0, {0, 0}},
    };
    physics->getWorld()->SetGravity(b2Vec2(0, 0));
    settings().setGameSpeed(2);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        clearField();
        settings().setForcedMovement(k.forced);
        settings().setGameplayAngleDirection(k.angle);
        KZPObjectAssetCharacter* c = character(500);
        frame();
        EXPECT_NEAR(velocity(c).x, k.expected.x, 1e-4);
        EXPECT_NEAR(velocity(c).y, k.expected.y, 1e-4);
    }
}

// A direction of -0.05 is too small to mirror the image, yet it still puts the character into the
// move state, as that check holds for all three rows. Turning back to 1 restores the scale, and a
// zero direction ends the movement and clears its flag. These changes come at once, without a
// frame.
TEST_F(CharacterObjectTest, TheImageTurnsWithTheDirectionWhenAsked) {
    struct Case {
        const char* what;
        bool automatic;
        float x;
        float scaleX;
    } cases[] = {
        {"left turns it", true, -1, -1},
        {"a small push does not", true, -0.05f, 1},
        {"not without the setting", false, -1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        clearField();
        settings().setAutoImageDirection(k.automatic);
        KZPObjectAssetCharacter* c = character();
        c->setMoveDirection(k.x, 0);
        EXPECT_FLOAT_EQ(c->getScaleX(), k.scaleX);
        EXPECT_EQ(c->getState(), kObjectStateMove);
        c->setMoveDirection(1, 0);
        EXPECT_FLOAT_EQ(c->getScaleX(), 1);
        c->setMoveDirection(0, 0);
        EXPECT_EQ(c->getState(), kObjectStateIdle);
        EXPECT_FALSE(c->hasInputFlag(KZPObjectAssetCharacter::kMoving));
    }
}

TEST_F(CharacterObjectTest, WorldSettingsChangedMidPlayReachTheBody) {
    physics->getWorld()->SetGravity(b2Vec2(0, 0));
    settings().setBounceForce(engine::Point(0, 0));
    floor(0);
    KZPObjectAssetCharacter* c = character(0.1f);
    // The angle is changed on the placement after the body was made, so the turn back below has to
    // read it from the model at that moment.
    c->getAssetModel()->setRotation(30);
    frame();
    ASSERT_TRUE(c->isGrounded());
    EXPECT_FALSE(c->getBody()->IsFixedRotation());
    // A new bounce force takes the character off the ground until the rays
    // find it again.
    settings().setBounceForce(engine::Point(0, 2));
    // update() is called without a world step, so the body stays within reach of the rays. The
    // first update sees the changed force and drops the ground, the second looks again and finds
    // it.
    c->update(kStep);
    EXPECT_FALSE(c->isGrounded());
    c->update(kStep);
    EXPECT_TRUE(c->isGrounded());
    // Fixed rotation turns the body back to the placement's angle.
    c->getBody()->SetTransform(c->getBody()->GetPosition(), 1);
    settings().setFixedRotation(true);
    frame();
    EXPECT_TRUE(c->getBody()->IsFixedRotation());
    // Placement angles are in degrees clockwise and Box2D angles in radians counter-clockwise, so
    // 30 becomes about -0.524, replacing the 1 radian set by hand.
    EXPECT_NEAR(c->getBody()->GetAngle(), -30 * kRadiansPerDegree, 1e-4);
}

TEST_F(CharacterObjectTest, AirDragTakesItsShareEveryStep) {
    physics->getWorld()->SetGravity(b2Vec2(0, 0));
    settings().setCharacterFriction(engine::Point(0.8f, 1));
    KZPObjectAssetCharacter* c = character(500);
    setVelocity(c, 5, 0);
    frame();
    frame();
    // Drag is a factor per step and not per second: 5 becomes 4 after the first frame and 3.2
    // after the second.
    EXPECT_NEAR(velocity(c).x, 5 * 0.8f * 0.8f, 1e-4);
}

// By the end of the first frame an upward force of 3 has been added twice, which gives 6. With a
// vertical limit of 4 the result is 4, so the limit comes after both additions. The two characters
// can share the field because their common negative group keeps them from colliding.
TEST_F(CharacterObjectTest, TheJumpVelocityIsAppliedTwiceBeforeTheLimit) {
    physics->getWorld()->SetGravity(b2Vec2(0, 0));
    settings().setUpForce(engine::Point(0, 3));
    KZPObjectAssetCharacter* free = character(500);
    free->jump();
    frame();
    EXPECT_NEAR(velocity(free).y, 6, 1e-4);
    settings().setMoveSpeed(0, 4);
    KZPObjectAssetCharacter* limited = character(800, 200);
    limited->jump();
    frame();
    EXPECT_NEAR(velocity(limited).y, 4, 1e-4);
}

// With the ground rule on, the first jump must start from the ground, but later ones may start in
// the air while the counter lasts. So counter 2 gives two jumps out of three tries from the floor
// and none for a character that starts in the air. Without the rule just the counter decides, and
// a zero force starts no jump at all.
TEST_F(CharacterObjectTest, TheJumpCounterAndTheGroundRuleDecideWhichJumpsStart) {
    struct Case {
        const char* what;
        bool fromGround;
        float counter;
        engine::Point force;
        bool startOnFloor;
        int tries;
        int accepted;
    } cases[] = {
        {"counter 2 in the air", false, 2, {0, 5}, false, 3, 2},
        {"no counter", false, 0, {0, 5}, false, 5, 5},
        {"from the ground, in the air", true, 2, {0, 5}, false, 2, 0},
        {"from the ground, then once more in the air", true, 2, {0, 5}, true, 3, 2},
        {"from the ground, counter 1", true, 1, {0, 5}, true, 3, 1},
        {"no force", false, 0, {0, 0}, true, 2, 0},
    };
    KZModelSound* jumpSound = soundModel();
    setSound("Jump Sound", jumpSound);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        clearField();
        settings().setUpForceFromGround(k.fromGround);
        settings().setUpForceCounter(k.counter);
        settings().setUpForce(k.force);
        KZPObjectAssetCharacter* c;
        if (k.startOnFloor) {
            floor(0);
            // Half a point is 0.025 m, more than the ground threshold of 0.01, so the character
            // has to fall and land before it can jump.
            c = character(0.5f);
            ASSERT_TRUE(land(c));
        } else {
            physics->getWorld()->SetGravity(b2Vec2(0, 0));
            c = character(500);
        }
        int accepted = 0;
        for (int i = 0; i < k.tries; ++i) {
            const int before = c->getJumpCount();
            c->jump();
            // A refused jump leaves the count alone, so a try counts as accepted if the count grew
            // by exactly one and the jump is marked as held.
            if (c->getJumpCount() == before + 1 && c->hasInputFlag(KZPObjectAssetCharacter::kJumpHeld)) ++accepted;
            // Up and off the ground, the button let go.
            for (int f = 0; f < 3; ++f) frame();
            c->releaseJump();
        }
        EXPECT_EQ(accepted, k.accepted);
        // The id stays at -1 until a jump has sounded, so a row with no accepted jump must also be
        // silent.
        EXPECT_EQ(c->getJumpSoundId() != -1, k.accepted > 0);
        // Rows in the air switch gravity off, and the next row may need it to land.
        physics->getWorld()->SetGravity(b2Vec2(0, -10));
    }
}

// The ground rule is off here, so the counter of 2 alone refuses the third jump of the flight.
// Once the character lands the count is back at 0 and the next jump makes it 1.
TEST_F(CharacterObjectTest, LandingStartsTheCountAgain) {
    settings().setUpForceCounter(2);
    floor(0);
    KZPObjectAssetCharacter* c = character(0.5f);
    ASSERT_TRUE(land(c));
    c->jump();
    frame();
    c->releaseJump();
    c->jump();
    c->releaseJump();
    EXPECT_EQ(c->getJumpCount(), 2);
    c->jump();
    EXPECT_EQ(c->getJumpCount(), 2);
    ASSERT_TRUE(land(c));
    EXPECT_EQ(c->getJumpCount(), 0);
    c->jump();
    EXPECT_EQ(c->getJumpCount(), 1);
}

// The timeout is 0.25 s, which is 15 steps of 1/60 s. In the second case the release comes before
// frame 5, counted from 0, so frames 0 to 4 carry the velocity. Running on to 60 frames shows that
// it does not return.
TEST_F(CharacterObjectTest, TheJumpVelocityLastsItsTimeoutUnlessReleased) {
    struct Case {
        const char* what;
        int releaseAfter;  // frames; -1: held
        int applied;
    } cases[] = {
        {"held", -1, 15},
        {"released after 5 steps", 5, 5},
    };
    physics->getWorld()->SetGravity(b2Vec2(0, 0));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        clearField();
        KZPObjectAssetCharacter* c = character(500);
        c->jump();
        int applied = 0;
        for (int i = 0; i < 60; ++i) {
            if (i == k.releaseAfter) c->releaseJump();
            frame();
            if (c->getExtraVelocity().y == 5) ++applied;
        }
        EXPECT_EQ(applied, k.applied);
    }
}

TEST_F(CharacterObjectTest, LandingSoundsUnlessDying) {
    struct Case {
        const char* what;
        bool dying;
        bool sounds;
    } cases[] = {
        {"alive", false, true},
        {"dying", true, false},
    };
    // Without frames to show, dying would end in removal at once, and the dying case would have no
    // character left to land.
    setAnimation("Defeated Animation", animation());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        clearField();
        // A new sound for each case starts without an audio id, so an id afterwards means that
        // this landing played it.
        KZModelSound* ground = soundModel();
        setSound("Ground Collision", ground);
        floor(0);
        KZPObjectAssetCharacter* c = character(5);
        if (k.dying) c->setState(kObjectStateDying);
        ASSERT_TRUE(land(c));
        EXPECT_EQ(c->getJumpCount(), 0);
        EXPECT_EQ(ground->getAudioId() != -1, k.sounds);
    }
}

// Landing does not bounce by itself; it sets a flag that the next update turns into the bounce
// velocity and clears. The 10 is read right after that update, before gravity takes its first
// sixth of a metre per second in the next world step.
TEST_F(CharacterObjectTest, LandingWithABounceForceBouncesInTheNextStep) {
    settings().setBounceForce(engine::Point(0, 10));
    floor(0);
    KZPObjectAssetCharacter* c = character(0.5f);
    ASSERT_TRUE(land(c));
    EXPECT_TRUE(c->hasInputFlag(KZPObjectAssetCharacter::kBouncePending));
    frame();
    EXPECT_FALSE(c->hasInputFlag(KZPObjectAssetCharacter::kBouncePending));
    EXPECT_NEAR(velocity(c).x, 0, 1e-4);
    EXPECT_NEAR(velocity(c).y, 10, 1e-4);
}

// The rays take the nearest thing below as ground only within the threshold and only if it can
// carry a character. Object type 3, destroy modes 1 and 3, collision mode 0 and sensors are passed
// over, while destroy mode 2 still counts.
TEST_F(CharacterObjectTest, TheGroundIsWhatTheRaysFindJustBelow) {
    struct Case {
        const char* what;
        float gap;  // metres between the box and the platform
        int objectType;
        int destroyMode;
        int collisionMode;
        bool sensor;
        bool grounded;
    } cases[] = {
        {"0.005 m above", 0.005f, 0, 0, 1, false, true},
        {"0.05 m above", 0.05f, 0, 0, 1, false, false},
        {"a decoration", 0.005f, 3, 0, 1, false, false},
        {"a platform destroyed by collision", 0.005f, 0, 1, 1, false, false},
        {"a platform destroyed by any collision", 0.005f, 0, 3, 1, false, false},
        {"a platform destroyed by enemies", 0.005f, 0, 2, 1, false, true},
        {"a platform that does not collide", 0.005f, 0, 0, 0, false, false},
        {"a sensor fixture", 0.005f, 0, 0, 1, true, false},
    };
    physics->getWorld()->SetGravity(b2Vec2(0, 0));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        clearField();
        Ground* platform = floor(0);
        platform->objectType = k.objectType;
        platform->destroyMode = k.destroyMode;
        // Box2D ray casts report sensor fixtures too, so the ground test has to leave them out
        // itself.
        platform->getBody()->GetFixtureList()->SetSensor(k.sensor);
        platform->collisionMode = k.collisionMode;
        // The gap is converted to points: 0.005 m is 0.1 point and 0.05 m is 1 point. Calling
        // update() without a world step keeps the gap exactly as set.
        KZPObjectAssetCharacter* c = character(k.gap / kMetresPerPoint);
        c->update(kStep);
        EXPECT_EQ(c->isGrounded(), k.grounded);
    }
}

// Left adds its force and right subtracts it, with no upper bound in that direction: 10 + 1 = 11
// and -10 - 1 = -11. A negative force turns the other way and stops at 5. The bound is tested
// before the force is applied, so -4.5 may still go to -5.5, while -5 stays. Without leaning the
// spin is multiplied by the rotation scale, 2 x 0.5 = 1; with leaning it is not.
TEST_F(CharacterObjectTest, LeaningLimitsBindOnlyAgainstTheirOwnTurn) {
    struct Case {
        const char* what;
        bool left, right;
        float force;
        float start;
        float expected;
    } cases[] = {
        {"left adds its force", true, false, 1, 0, 1},
        {"left keeps adding beyond 5", true, false, 1, 10, 11},
        {"a negative left force stops at -5", true, false, -1, -5, -5},
        {"a negative left force above -5", true, false, -1, -4.5f, -5.5f},
        {"right takes its force", false, true, 1, 0, -1},
        {"right keeps taking beyond -5", false, true, 1, -10, -11},
        {"a negative right force stops at 5", false, true, -1, 5, 5},
        {"neither scales the spin", false, false, 1, 2, 1},
    };
    physics->getWorld()->SetGravity(b2Vec2(0, 0));
    settings().setRotationScale(0.5f);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        clearField();
        settings().setLeftLeanForce(k.force);
        settings().setRightLeanForce(k.force);
        KZPObjectAssetCharacter* c = character(500);
        if (k.left) c->startRotateLeft();
        if (k.right) c->startRotateRight();
        c->getBody()->SetAngularVelocity(k.start);
        frame();
        EXPECT_NEAR(c->getBody()->GetAngularVelocity(), k.expected, 1e-4);
    }
}

TEST_F(CharacterObjectTest, ShootingIsStateTwoWithALoopingSound) {
    KZModelSound* shoot = soundModel();
    setSound("Shoot Sound", shoot);
    KZPObjectAssetCharacter* c = character();
    engine::AudioEngine& audio = engine::AudioEngine::sharedAudioEngine();
    c->setShooting(true);
    EXPECT_EQ(c->getState(), kObjectStateShooting);
    EXPECT_TRUE(c->isShooting());
    // The id is kept from before the stop, because the last check asks about this same sound after
    // shooting has ended.
    const int id = c->getShootSoundId();
    ASSERT_NE(id, -1);
    EXPECT_TRUE(audio.isEffectPlaying(id));
    EXPECT_TRUE(audio.isLoop(id));
    c->setShooting(false);
    EXPECT_EQ(c->getState(), kObjectStateIdle);
    EXPECT_FALSE(c->isShooting());
    // The loop ends after its pass.
    EXPECT_FALSE(audio.isLoop(id));
}

TEST_F(CharacterObjectTest, OneOfTheFiveAnimationsShowsByState) {
    // Giving all five their own frames keeps the fallback to the idle animation out of this test,
    // so a wrong choice cannot hide behind it.
    for (const char* name : {"Default Animation", "Shooting Animation", "Jump Animation", "Move Animation",
                             "Defeated Animation"})
        setAnimation(name, animation());
    // The actions are lambdas without captures, which convert to plain function pointers and so
    // fit in the table. Moving takes precedence over shooting: a character that does both shows
    // its move animation, not the shooting one.
    struct Case {
        const char* what;
        void (*act)(KZPObjectAssetCharacter*);
        const char* shown;
    } cases[] = {
        {"idle", [](KZPObjectAssetCharacter*) {}, "idle"},
        {"moving", [](KZPObjectAssetCharacter* c) { c->setMoveDirection(1, 0); }, "move"},
        {"shooting", [](KZPObjectAssetCharacter* c) { c->setShooting(true); }, "shooting"},
        {"shooting on the move",
         [](KZPObjectAssetCharacter* c) {
             c->setMoveDirection(1, 0);
             c->setVisible(true);
             c->setShooting(true);
         },
         "move"},
        {"jumping", [](KZPObjectAssetCharacter* c) { c->jump(); }, "jump"},
        {"dying", [](KZPObjectAssetCharacter* c) { c->setState(kObjectStateDying); }, "defeated"},
        {"hidden", [](KZPObjectAssetCharacter* c) { c->setVisible(false); }, "none"},
    };
    physics->getWorld()->SetGravity(b2Vec2(0, 0));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        clearField();
        KZPObjectAssetCharacter* c = character(500);
        k.act(c);
        // This follows the action, so the check reads what a visible character shows in its new
        // state. The hidden case is left out because the call would undo it.
        if (std::string(k.what) != "hidden") c->setVisible(true);
        const struct {
            const char* name;
            KZPAnimationObject* animation;
        } all[] = {{"idle", c->getIdleAnimation()},
                   {"shooting", c->getShootingAnimation()},
                   {"jump", c->getJumpAnimation()},
                   {"move", c->getMoveAnimation()},
                   {"defeated", c->getDefeatedAnimation()}};
        // Names are joined with a plus sign, so two animations showing at once give, for example,
        // "idle+move", which matches no row and names both in the failure.
        std::string shown = "none";
        for (const auto& each : all)
            if (each.animation && each.animation->isVisible()) shown = shown == "none" ? each.name : shown + "+" + each.name;
        EXPECT_EQ(shown, k.shown);
    }
}

TEST_F(CharacterObjectTest, WithoutItsOwnAnimationAStateShowsTheIdleOne) {
    setAnimation("Default Animation", animation());
    auto* empty = create<KZModelAnimation>(KZModelAnimation::kClassName);
    setAnimation("Jump Animation", empty);
    setAnimation("Move Animation", empty);
    KZPObjectAssetCharacter* c = character();
    // A jump animation without frames is not made.
    EXPECT_EQ(c->getJumpAnimation(), nullptr);
    // Unlike the jump animation, the move animation object exists even without frames, so testing
    // the pointer for null does not tell whether it can be shown.
    ASSERT_NE(c->getMoveAnimation(), nullptr);
    c->setMoveDirection(1, 0);
    c->setVisible(true);
    EXPECT_TRUE(c->getIdleAnimation()->isVisible());
    EXPECT_FALSE(c->getMoveAnimation()->isVisible());
}

// With a defeated animation the character stays in the dying state; without one it passes straight
// through to removal and logs the end. Invincibility stops damage and leaves the character idle
// and silent. The defeated sound plays in both kinds of death, including the one that ends at
// once.
TEST_F(CharacterObjectTest, DyingByDamageOrTheKillEdge) {
    struct Case {
        const char* what;
        bool defeatedAnimation;
        bool invincible;
        bool byDamage;
        int state;
        bool ended;
    } cases[] = {
        {"damage, a defeated animation", true, false, true, kObjectStateDying, false},
        {"damage, none", false, false, true, kObjectStateRemoved, true},
        {"kill edge, a defeated animation", true, false, false, kObjectStateDying, false},
        {"kill edge, none", false, false, false, kObjectStateRemoved, true},
        {"damage while invincible", true, true, true, kObjectStateIdle, false},
    };
    KZModelSound* defeatedSound = soundModel();
    setSound("Defeated Sound", defeatedSound);
    physics->getWorld()->SetGravity(b2Vec2(0, 0));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        clearField();
        // None: one without frames.
        setAnimation("Defeated Animation",
                     k.defeatedAnimation ? animation() : create<KZModelAnimation>(KZModelAnimation::kClassName));
        KZPObjectAssetCharacter* c = character(500);
        // Removal can take the character off the layer, so the test holds a reference until the
        // last check of the row has read it.
        c->retain();
        c->setInvincible(k.invincible);
        // Opened inside the loop, so the end of a death logged for an earlier row cannot count for
        // this one.
        engine::ScopedLogCapture log;
        if (k.byDamage) {
            TestObject* enemy = object("enemy", {300, 300});
            enemy->destroyMode = 1;
            // The enemy comes first and the character it hits second. The result is read after a
            // frame, by which time the damage has to have taken effect.
            KZPObjectAsset::resolveDamage(enemy, c);
            frame();
        } else {
            // As the camera's kill edge does it.
            c->setInvincible(false);
            c->setState(kObjectStateDying);
        }
        EXPECT_EQ(c->getState(), k.state);
        EXPECT_EQ(log.contains("deathAnimationDidEnd --- "), k.ended);
        EXPECT_EQ(c->getDefeatedSoundId() != -1, k.state != kObjectStateIdle);
        if (k.state == kObjectStateDying) {
            ASSERT_NE(c->getDefeatedAnimation(), nullptr);
            EXPECT_EQ(c->getDefeatedAnimation()->getParent(), c);
        }
        c->release();
    }
}

// No defeated animation is set on the asset here, as opposed to one without frames. The single
// setState() call goes through dying to removed, so code after such a call cannot rely on still
// finding the dying state.
TEST_F(CharacterObjectTest, WithoutADefeatedAnimationDyingEndsAtOnce) {
    KZPObjectAssetCharacter* c = character();
    engine::ScopedLogCapture log;
    c->setState(kObjectStateDying);
    EXPECT_EQ(c->getState(), kObjectStateRemoved);
    EXPECT_TRUE(log.contains("deathAnimationDidEnd --- "));
    EXPECT_EQ(c->getDefeatedAnimation(), nullptr);
}

// States move one way here: dying gives way to removal alone, and removal to none of the states
// tried. Shooting and jumping go through their own methods, so they are tried apart from the plain
// setState() calls and must leave the state alone as well.
TEST_F(CharacterObjectTest, ADyingCharacterOnlyGoesOnToRemoval) {
    setAnimation("Defeated Animation", animation());
    KZPObjectAssetCharacter* c = character();
    c->setState(kObjectStateDying);
    for (int other : {kObjectStateIdle, kObjectStateMove, kObjectStateShooting, kObjectStateJump}) {
        c->setState(other);
        EXPECT_EQ(c->getState(), kObjectStateDying) << other;
    }
    c->setShooting(true);
    c->jump();
    EXPECT_EQ(c->getState(), kObjectStateDying);
    c->setState(kObjectStateRemoved);
    EXPECT_EQ(c->getState(), kObjectStateRemoved);
    c->setState(kObjectStateIdle);
    EXPECT_EQ(c->getState(), kObjectStateRemoved);
}

// Dying marks the fall as pending, and the body is changed in the following step: its fixture
// becomes a sensor, so it no longer rests on anything, and its vertical velocity is set. A fall
// attribute of 10 gives 200, twenty times its value.
TEST_F(CharacterObjectTest, TheFallStartsInTheStepAfterDying) {
    setAnimation("Defeated Animation", animation());
    setFloat("Fall Attribute", 10);
    physics->getWorld()->SetGravity(b2Vec2(0, 0));
    KZPObjectAssetCharacter* c = character(500);
    c->setState(kObjectStateDying);
    EXPECT_TRUE(c->isFallPending());
    EXPECT_FALSE(c->getBody()->GetFixtureList()->IsSensor());
    frame();
    EXPECT_FALSE(c->isFallPending());
    EXPECT_TRUE(c->getBody()->GetFixtureList()->IsSensor());
    EXPECT_NEAR(velocity(c).y, 200, 1e-3);
    // Once: the next step leaves the velocity to the world.
    setVelocity(c, 0, 7);
    frame();
    EXPECT_NEAR(velocity(c).y, 7, 1e-3);
}

// Swapping in a null shape leaves the body without a fixture. The box is then zero instead of
// being read from a missing shape, the last ground result is kept because there is nothing to cast
// rays from, and a death still sets the fall velocity although there is no fixture to turn into a
// sensor.
TEST_F(CharacterObjectTest, ABodyLeftWithoutAShapeHasNoBoxStandsOnNothingAndFallsAsItIs) {
    setAnimation("Defeated Animation", animation());
    setFloat("Fall Attribute", 10);
    floor(0);
    KZPObjectAssetCharacter* c = character(0.5f);
    ASSERT_TRUE(land(c));
    KZPShapeSwap none;
    ASSERT_TRUE(KZPSwapShapeFixture(c, nullptr, none, true));
    const b2AABB box = c->getBodyAabb();
    EXPECT_EQ(box.lowerBound, b2Vec2(0, 0));
    EXPECT_EQ(box.upperBound, b2Vec2(0, 0));
    frame();
    EXPECT_TRUE(c->isGrounded()) << "no ground test without a shape";
    c->setState(kObjectStateDying);
    frame();
    EXPECT_FALSE(c->isFallPending());
    EXPECT_NEAR(velocity(c).y, 200, 1e-3);
}

TEST_F(CharacterObjectTest, PlatformFrictionIsFullOnLevelGroundAndNoneAgainstAWall) {
    settings().setPlatformFriction(0.6f);
    Ground* ground = floor(0);
    KZPObjectAssetCharacter* c = character(0.5f);
    ASSERT_TRUE(land(c));
    // The rays report ground from a small distance, which can be before Box2D has a touching
    // contact. One more frame gives the contact time to form and receive its friction.
    frame();
    b2ContactEdge* edge = c->getBody()->GetContactList();
    ASSERT_NE(edge, nullptr);
    ASSERT_TRUE(edge->contact->IsTouching());
    EXPECT_NEAR(edge->contact->GetFriction(), 0.6f, 1e-5);
    (void)ground;

    clearField();
    // Gravity now points left, so it presses the character against the wall as it pressed it onto
    // the floor before.
    physics->getWorld()->SetGravity(b2Vec2(-10, 0));
    // A wall whose right face is at x = 0, the character to its right.
    auto* wallModel = placed({-500, 500}, 1000);
    auto* wall = engine::autoreleased(new Ground(wallModel));
    wall->collisionMode = 1;
    layer->addChild(wall, 0);
    wall->setGameLayer(layer);
    wall->createBody(physics, true);
    // With its centre at 11 and a half width of 10, the character starts 1 point away from the
    // wall and falls against it well within the 60 frames. Its height of 500 to 540 lies inside
    // the wall's 0 to 1000.
    KZPObjectAssetCharacter* leaning = character(500, 11);
    for (int i = 0; i < 60; ++i) frame();
    edge = leaning->getBody()->GetContactList();
    ASSERT_NE(edge, nullptr);
    ASSERT_TRUE(edge->contact->IsTouching());
    EXPECT_NEAR(edge->contact->GetFriction(), 0, 1e-5);
}

TEST_F(CharacterObjectTest, InFixedPositionPlayAMouseJointPullsTheBodyToItsTarget) {
    physics->getWorld()->SetGravity(b2Vec2(0, 0));
    settings().setFixedPosition(true);
    settings().setMoveSpeed(2, 2);
    KZPObjectAssetCharacter* c = character(500);
    b2MouseJoint* joint = c->getTargetJoint();
    ASSERT_NE(joint, nullptr);
    // Stiffness and damping from the dynamic body's own mass.
    const float mass = c->getBody()->GetMass();
    // A body without mass would make the expected stiffness and damping zero, and the comparison
    // below would prove nothing.
    ASSERT_GT(mass, 0);
    // A spring of 10 Hz has an angular frequency of about 62.8 rad/s. Stiffness is mass times its
    // square, and damping of 2 x mass x omega is the critical value, at which the body settles on
    // the target without swinging past it.
    const float omega = 2 * b2_pi * 10;
    EXPECT_NEAR(joint->GetStiffness(), mass * omega * omega, 1e-3);
    EXPECT_NEAR(joint->GetDamping(), 2 * mass * omega, 1e-3);
    EXPECT_FLOAT_EQ(joint->GetMaxForce(), 10000);

    // The joystick moves the target by the move speed; the body follows.
    const engine::Point start = c->getPosition();
    // One call moves the target by 5 x 2 = 10 points, so ten calls make 100. The target jumps
    // there at once, while the body needs the frames below to be pulled after it.
    for (int i = 0; i < 10; ++i) c->move(5, 0);
    EXPECT_EQ(c->getTargetPosition(), start + engine::Point(100, 0));
    EXPECT_EQ(c->getState(), kObjectStateMove);
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_NEAR(c->getPosition().x, start.x + 100, 1);
    EXPECT_NEAR(c->getPosition().y, start.y, 1);
    // Its box stands at the target.
    const b2AABB box = c->getBodyAabb();
    // The box is in metres and the positions are in points, so from a start at 0 its centre is
    // expected at 100 x 0.05 = 5 m.
    EXPECT_NEAR((box.lowerBound.x + box.upperBound.x) / 2, (start.x + 100) * kMetresPerPoint, 0.05f);
    c->move(0, 0);
    EXPECT_EQ(c->getState(), kObjectStateIdle);

    // Carried by something else, the joint lets go.
    c->setMotionControl(false);
    EXPECT_FLOAT_EQ(joint->GetMaxForce(), 0);
    // Taking control back also moves the target to where the body is now. With the old target, the
    // returning force would pull the body back to a place it has left.
    c->setMotionControl(true);
    EXPECT_FLOAT_EQ(joint->GetMaxForce(), 10000);
    EXPECT_EQ(c->getTargetPosition(), c->getPosition());
}

// A single update() without a world step is enough, since both the new target and the spin are set
// there. The body is still upright, so the spin is 20 times the wanted tilt: -0.942 x 20, or about
// -18.8 rad/s. The minus sign is a clockwise lean, towards the right.
TEST_F(CharacterObjectTest, InFixedPositionPlayTheTargetScrollsAndTheBodyTilts) {
    physics->getWorld()->SetGravity(b2Vec2(0, 0));
    settings().setFixedPosition(true);
    settings().setForcedMovement(true);
    settings().setGameSpeed(3);
    settings().setMoveSpeed(2, 2);
    dynamic_cast<KZPAttributeBoolean*>(asset->getAttributeByName("Auto Tilt"))->setValue(true);
    KZPObjectAssetCharacter* c = character(500);
    c->setAxisX(1);
    const engine::Point start = c->getTargetPosition();
    setVelocity(c, 20, 0);
    c->update(kStep);
    // Direction x move speed and the game speed per 1/60 s, in points.
    EXPECT_NEAR(c->getTargetPosition().x, start.x + 2 + 3, 1e-3);
    EXPECT_NEAR(c->getTargetPosition().y, start.y, 1e-3);
    // Full speed right leans it by 0.6 of a right angle, against the motion.
    const float tilt = -1.5707964f * 0.6f;
    EXPECT_NEAR(c->getBody()->GetAngularVelocity(), tilt * 20, 1e-3);
}

// The mouse joint ties the body to an anchor body, which has to shift by the same distance or the
// joint would be stretched by the move. The centre starts at (0, 520) points, or (0, 26) m, and
// goes to (10, 15) m, so the anchor must move by (10, -11).
TEST_F(CharacterObjectTest, MovingTheBodyTakesWhatIsJoinedToIt) {
    physics->getWorld()->SetGravity(b2Vec2(0, 0));
    settings().setFixedPosition(true);
    KZPObjectAssetCharacter* c = character(500);
    ASSERT_NE(c->getTargetJoint(), nullptr);
    b2Body* anchor = c->getTargetJoint()->GetBodyA();
    const b2Vec2 anchorBefore = anchor->GetPosition();
    const b2Vec2 before = c->getBody()->GetPosition();
    c->moveBodyTo(200, 300);
    EXPECT_NEAR(c->getBody()->GetPosition().x, 10, 1e-5);
    EXPECT_NEAR(c->getBody()->GetPosition().y, 15, 1e-5);
    const b2Vec2 moved = anchor->GetPosition() - anchorBefore;
    EXPECT_NEAR(moved.x, 10 - before.x, 1e-5);
    EXPECT_NEAR(moved.y, 15 - before.y, 1e-5);
}

// The models the gun is made of, by class, in the registry.
std::string registeredGunModels(KZModelController* controller) {
    // The counts are joined into one text, so comparing two of them covers the five classes at
    // once and a mismatch shows which class has models left over.
    std::string counts;
    for (const char* name : {"KZModelAssetObstacle", "KZModelAnimation", "KZModelObjectImage", "KZModelComponentDamage",
                             "KZModelComponentSpawner"})
        counts += std::string(name) + " " + std::to_string(controller->getModelsOfClass(name).size()) + "; ";
    return counts;
}

// Gives the asset a bullet animation and a damage component before a character is made, because
// the gun is put together from both during the making. The base SetUp() has to run first, as it
// creates the asset.
class CharacterGunTest : public CharacterObjectTest {
protected:
    void SetUp() override {
        CharacterObjectTest::SetUp();
        bullet = animation();
        setAnimation("Bullet Animation", bullet);
        auto* damage = create<KZModelComponentDamage>("KZModelComponentDamage");
        damage->setDamage(3);
        damage->setDamageDelay(0.5f);
        asset->addComponent(damage);
    }
    // The model behind the gun, from which its bullets are made too; null if it is not a unit
    // placement.
    static KZModelObjectAssetUnit* placementOf(KZPObjectAsset* gun) {
        return dynamic_cast<KZModelObjectAssetUnit*>(gun->getAssetModel());
    }

    KZModelAnimation* bullet = nullptr;
};

TEST_F(CharacterGunTest, ABulletAnimationGivesTheCharacterAHiddenGun) {
    KZPObjectAssetCharacter* c = character();
    auto* gun = dynamic_cast<KZPObjectAssetUnit*>(c->getGun());
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->getParent(), c);
    EXPECT_TRUE(gun->isSpawner());
    EXPECT_FALSE(gun->isVisible());
    EXPECT_EQ(gun->getType(), kObjectTypeCharacter);
    ASSERT_NE(gun->getBody(), nullptr);
    // A sensor reports overlaps but pushes nothing, so the gun can sit on the character without
    // disturbing its movement.
    EXPECT_TRUE(gun->getBody()->GetFixtureList()->IsSensor());

    KZModelObjectAssetUnit* placement = placementOf(gun);
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(placement->getClassName(), "KZModelObjectAssetUnit");
    EXPECT_EQ(placement->getLinearVelocity(), engine::Point(60, 0));
    EXPECT_EQ(placement->getCollisionType(), "kNoCollision");
    EXPECT_EQ(placement->getDestroyType(), "kDestroyEnemyCollision");
    EXPECT_EQ(placement->getSpawnAction(), "kShootingSpawning");
    // One step below the character, so that what uses this placement is drawn behind it.
    EXPECT_EQ(placement->getZDepth(), c->getZOrder() - 1);
    auto* obstacle = dynamic_cast<KZModelAssetObstacle*>(placement->getAsset());
    ASSERT_NE(obstacle, nullptr);
    EXPECT_EQ(obstacle->getName(), c->getAssetModel()->getName());
    ASSERT_NE(obstacle->getIdleAnimation(), nullptr);
    EXPECT_EQ(obstacle->getIdleAnimation()->getFrameCount(), 1);
    // The damage values on the gun's own obstacle must equal those given to the character asset, 3
    // and 0.5, since the bullets get their damage from this obstacle.
    auto* damage = dynamic_cast<KZModelComponentDamage*>(obstacle->getComponentOfClass("KZModelComponentDamage"));
    ASSERT_NE(damage, nullptr);
    EXPECT_EQ(damage->getDamage(), 3);
    EXPECT_FLOAT_EQ(damage->getDamageDelay(), 0.5f);
    // The character's own bullet animation stays as it was.
    EXPECT_EQ(bullet->getFrameCount(), 1);
    EXPECT_EQ(controller->getModelById(bullet->getId()), bullet);
}

TEST_F(CharacterGunTest, NoGunWithoutFramesToShoot) {
    // Replaces the bullet animation from SetUp() with one that has no frames; the damage component
    // alone does not make a gun.
    setAnimation("Bullet Animation", create<KZModelAnimation>(KZModelAnimation::kClassName));
    EXPECT_EQ(character()->getGun(), nullptr);
}

TEST_F(CharacterGunTest, TheGunsModelsGoWithTheCharacterAndABulletKeepsThemWhileItFlies) {
    // Taken before a gun exists, this already counts the fixture's own bullet animation and image,
    // so the later comparisons look for a return to this state and not for zero. Repeating the
    // making three times would show models that pile up.
    const std::string before = registeredGunModels(controller);
    for (int i = 0; i < 3; ++i) {
        character();
        clearField();
        EXPECT_EQ(registeredGunModels(controller), before) << "character " << i;
    }
    // A bullet, as the gun spawns one, outlives the character.
    KZPObjectAssetCharacter* c = character();
    KZPObject* bulletObject = KZPObjectFactory::createObject(placementOf(c->getGun()));
    ASSERT_NE(bulletObject, nullptr);
    // The bullet is not put on the layer, so this reference is what keeps it through clearField(),
    // which removes the character and drains the pool.
    bulletObject->retain();
    clearField();
    auto* flying = dynamic_cast<KZPObjectAsset*>(bulletObject);
    ASSERT_NE(flying, nullptr);
    KZModelAsset* kept = flying->getAssetModel()->getAsset();
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept->getComponentOfClass("KZModelComponentDamage"), nullptr);
    // From here on the bullet and the asset read from it must not be used: with the last reference
    // gone, the models it kept leave the registry. The pool is drained before counting so that
    // autoreleased references do not hold them longer.
    bulletObject->release();
    engine::AutoreleasePool::sharedPool().drain();
    EXPECT_EQ(registeredGunModels(controller), before);
}

}  // namespace
