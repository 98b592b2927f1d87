// The input controller's characters: which of them an action reaches, what
// it answers about them, and the camera's kill, push and the checkpoint's
// placing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/KZComponentSupport.h"
#include "game/KZPInputController.h"
#include "game/KZPObjectAssetCharacter.h"
#include "game/KZPWorldSettings.h"
#include "model/attributes/KZPAttributeAnimation.h"
#include "model/classes/KZModelAssetCharacter.h"
#include "model/classes/KZModelComponents.h"
#include "model/classes/KZModelObjectAssetCharacter.h"
#include "model/classes/KZModelObjectImage.h"
#include "model/media/KZModelAnimation.h"
#include "progress/SettingsController.h"
#include "tests/game/GameFixture.h"

namespace {

using Flag = KZPObjectAssetCharacter::InputFlag;

// Gives each test controlled characters on a game layer. The input controller, the world settings
// and the player's settings are shared singletons, so they are purged around the tests; otherwise
// characters or a play mode set in one test would show up in the next.
class InputCharacterTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        KZPSettingsController::purgeSharedSettingsController();
        asset = characterAsset(true);
    }
    // The controller holds references to its characters, so it goes first, while the layer and the
    // physics world of the base fixture still exist.
    void TearDown() override {
        KZPInputController::purgeSharedController();
        KZPWorldSettings::purgeSharedWorldSettings();
        KZPSettingsController::purgeSharedSettingsController();
        GameFixture::TearDown();
    }

    static KZPInputController* input() { return KZPInputController::sharedInputController(); }

    // A 20 x 40 box; with a defeated animation, a dying character shows it
    // and stays dying, else it is removed at once.
    KZModelAssetCharacter* characterAsset(bool defeatedAnimation) {
        auto* made = create<KZModelAssetCharacter>("KZModelAssetCharacter");
        made->getCollisionShape()->setBox(engine::Size(20, 40), engine::Point());
        if (defeatedAnimation) {
            auto* defeated = create<KZModelAnimation>(KZModelAnimation::kClassName);
            defeated->setDuration(1);
            defeated->addFrame(create<KZModelObjectImage>("KZModelObjectImage"));
            dynamic_cast<KZPAttributeAnimation*>(made->getAttributeByName("Defeated Animation"))->setValue(defeated);
        }
        return made;
    }
    KZModelObjectAssetCharacter* placedCharacter(const engine::Point& position, KZModelAssetCharacter* of) {
        auto* model = create<KZModelObjectAssetCharacter>("KZModelObjectAssetCharacter");
        model->setAsset(of);
        model->setPosition(position);
        return model;
    }
    // A controlled character on the game layer.
    KZPObjectAssetCharacter* character(const engine::Point& position, int zOrder = 0,
                                       KZModelAssetCharacter* of = nullptr) {
        // The caller does not own the result: the layer and the controller keep it alive once the
        // autorelease pool is drained. Without an asset of its own, a character shares the
        // fixture's, which has a defeated animation.
        auto* made = engine::autoreleased(new KZPObjectAssetCharacter(placedCharacter(position, of ? of : asset)));
        layer->addChild(made, zOrder);
        made->setGameLayer(layer);
        input()->addCharacter(made);
        return made;
    }
    static void dying(KZPObjectAssetCharacter* who) { who->setState(kObjectStateDying); }

    KZModelAssetCharacter* asset = nullptr;
};

TEST_F(InputCharacterTest, ActionsReachEveryCharacterThatIsNotDying) {
    KZPObjectAssetCharacter* first = character({0, 0});
    KZPObjectAssetCharacter* second = character({50, 0});
    KZPObjectAssetCharacter* gone = character({100, 0});
    dying(gone);
    // Each of these actions sets one flag while it is held; the release must clear the same flag
    // on every character that got it.
    const struct {
        int action;
        Flag flag;
    } cases[] = {
        {kInputActionRotateLeft, KZPObjectAssetCharacter::kRotateLeft},
        {kInputActionRotateRight, KZPObjectAssetCharacter::kRotateRight},
        {kInputActionShoot, KZPObjectAssetCharacter::kShooting},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        input()->actionBegan(c.action, nullptr);
        EXPECT_TRUE(first->hasInputFlag(c.flag));
        EXPECT_TRUE(second->hasInputFlag(c.flag));
        EXPECT_FALSE(gone->hasInputFlag(c.flag));
        input()->actionEnded(c.action, nullptr);
        EXPECT_FALSE(first->hasInputFlag(c.flag));
        EXPECT_FALSE(second->hasInputFlag(c.flag));
    }

    // Directions add up per axis: left gives x = -1 and up gives y = 1. Releasing left sets only x
    // back to 0, so (-1, 1) becomes (0, 1).
    input()->actionBegan(kInputActionLeft, nullptr);
    input()->actionBegan(kInputActionUp, nullptr);
    EXPECT_EQ(first->getMoveDirection(), engine::Point(-1, 1));
    EXPECT_EQ(second->getMoveDirection(), engine::Point(-1, 1));
    EXPECT_EQ(gone->getMoveDirection(), engine::Point());
    input()->actionEnded(kInputActionLeft, nullptr);
    EXPECT_EQ(first->getMoveDirection(), engine::Point(0, 1));

    // Up is still held here, and adding the character to the controller is enough to pass it on,
    // with no new key press.
    KZPObjectAssetCharacter* late = character({200, 0});
    EXPECT_EQ(late->getMoveDirection(), engine::Point(0, 1)) << "a new character takes the held direction at once";
}

// With no characters yet, the answer is true, so a field whose characters are still to come does
// not count as lost. Once one was added, only a living one keeps it true, and an emptied list
// stays false until the reset.
TEST_F(InputCharacterTest, ACharacterLivesUntilEveryAddedOneIsDying) {
    EXPECT_TRUE(input()->hasLiveCharacter()) << "before any was added";
    KZPObjectAssetCharacter* first = character({0, 0});
    KZPObjectAssetCharacter* second = character({50, 0});
    EXPECT_TRUE(input()->hasLiveCharacter());
    dying(first);
    EXPECT_TRUE(input()->hasLiveCharacter());
    dying(second);
    EXPECT_FALSE(input()->hasLiveCharacter());
    input()->removeCharacter(first);
    input()->removeCharacter(second);
    EXPECT_FALSE(input()->hasLiveCharacter()) << "removing them does not make the field new again";
    input()->reset();
    EXPECT_TRUE(input()->hasLiveCharacter());
    EXPECT_TRUE(input()->getCharacters().empty());
}

// The average runs over the characters that are neither dying nor removed: (0, 0), (100, 50) and
// (200, 100) give (100, 50), and without the third (50, 25).
TEST_F(InputCharacterTest, TheCentreIsTheAverageOfTheLivingAndStaysWhenNoneLives) {
    EXPECT_EQ(input()->getCharactersCenter(), engine::Point());
    KZPObjectAssetCharacter* first = character({0, 0});
    KZPObjectAssetCharacter* second = character({100, 50});
    KZPObjectAssetCharacter* third = character({200, 100});
    EXPECT_EQ(input()->getCharactersCenter(), engine::Point(100, 50));
    dying(third);
    EXPECT_EQ(input()->getCharactersCenter(), engine::Point(50, 25));
    // No centre is asked for between these two changes, so the (0, 0) of the first character alone
    // never becomes the remembered one.
    second->setState(kObjectStateRemoved);
    dying(first);
    EXPECT_EQ(input()->getCharactersCenter(), engine::Point(50, 25)) << "the last centre that counted";
    input()->reset();
    EXPECT_EQ(input()->getCharactersCenter(), engine::Point());
}

// In this mode a character's target position stands for it: the centre, the push and the placing
// work on the targets, and no bodies are needed.
TEST_F(InputCharacterTest, InFixedPositionPlayTheTargetsCountAndThePushMovesThem) {
    auto* gameplay = create<KZModelComponentCharacterGameplaySettings>("KZModelComponentCharacterGameplaySettings");
    dynamic_cast<KZPAttributeBoolean*>(gameplay->getAttributeByName("Direct Movement"))->setValue(true);
    // The setting must be applied before the characters are used, as the controller's answers
    // depend on it; the attribute "Direct Movement" is what switches to fixed positions.
    KZPWorldSettings::sharedWorldSettings()->applyCharacterSettings(gameplay);
    ASSERT_TRUE(KZPWorldSettings::sharedWorldSettings()->isFixedPosition());

    KZPObjectAssetCharacter* first = character({0, 0});
    KZPObjectAssetCharacter* second = character({10, 10});
    KZPObjectAssetCharacter* gone = character({20, 20});
    first->setTargetPosition(engine::Point(100, 0));
    second->setTargetPosition(engine::Point(300, 40));
    dying(gone);
    // The targets (100, 0) and (300, 40) average to (200, 20). The nodes' own positions would give
    // (5, 5), and the dying one's target is left out.
    EXPECT_EQ(input()->getCharactersCenter(), engine::Point(200, 20));

    input()->pushCharacters(5, -5, true);
    EXPECT_EQ(first->getTargetPosition(), engine::Point(105, -5));
    EXPECT_EQ(second->getTargetPosition(), engine::Point(305, 35));
    EXPECT_EQ(gone->getTargetPosition(), engine::Point()) << "the dying are not pushed";

    // Unlike the push, the placing reaches the dying as well.
    input()->placeCharacters(engine::Point(40, 60));
    for (KZPObjectAssetCharacter* each : {first, second, gone})
        EXPECT_EQ(each->getTargetPosition(), engine::Point(40, 60));
}

// Without the fixed position setting the physics bodies move, so each character needs one before
// the push.
TEST_F(InputCharacterTest, InNormalPlayThePushAndThePlacingMoveTheBodies) {
    KZPObjectAssetCharacter* first = character({100, 100});
    KZPObjectAssetCharacter* gone = character({300, 100});
    for (KZPObjectAssetCharacter* each : {first, gone}) each->createBody(physics, false);
    dying(gone);
    // Box2D keeps positions in metres; dividing by the metres per point gives back the points that
    // the controller takes.
    const auto bodyAt = [](const KZPObjectAssetCharacter* c) {
        const b2Vec2 p = c->getBody()->GetPosition();
        return engine::Point(p.x / kMetresPerPoint, p.y / kMetresPerPoint);
    };

    // From (100, 100) the push leads to (110, 80).
    input()->pushCharacters(10, -20, false);
    EXPECT_NEAR(bodyAt(first).x, 110, 0.01);
    EXPECT_NEAR(bodyAt(first).y, 80, 0.01);
    EXPECT_NEAR(bodyAt(gone).x, 300, 0.01) << "the dying are not pushed";

    // The placing sets the body and the target together, so that a character does not head back to
    // an old target afterwards.
    input()->placeCharacters(engine::Point(40, 60));
    for (KZPObjectAssetCharacter* each : {first, gone}) {
        EXPECT_NEAR(bodyAt(each).x, 40, 0.01);
        EXPECT_NEAR(bodyAt(each).y, 60, 0.01);
        EXPECT_EQ(each->getTargetPosition(), engine::Point(40, 60));
    }
    // The test calls no update itself: the node must already follow its body when the placing
    // returns.
    EXPECT_NEAR(first->getPositionX(), 40, 0.01) << "one update puts the node on its body";
    EXPECT_NEAR(first->getPositionY(), 60, 0.01);
}

// Killing a character can shorten the controller's list during the walk over it. The second stands
// right behind the first, so a walk over the live list would skip it once the first has left.
TEST_F(InputCharacterTest, TheKillEdgeKillsEveryCharacterEvenOnesThatLeaveAtOnce) {
    KZModelAssetCharacter* noDefeat = characterAsset(false);
    // Without a defeated animation a dying character is removed at once and
    // leaves the controller.
    KZPObjectAssetCharacter* first = character({0, 0}, 0, noDefeat);
    KZPObjectAssetCharacter* second = character({50, 0}, 0, noDefeat);
    KZPObjectAssetCharacter* stays = character({100, 0});
    KZPObjectAssetCharacter* third = character({150, 0}, 0, noDefeat);
    // The kill edge has to get through invincibility, and it clears it too.
    for (KZPObjectAssetCharacter* each : {first, second, stays, third}) each->setInvincible(true);
    // Nothing else holds the leaving ones: they go with the controller's
    // reference unless the walk keeps them.
    for (KZPObjectAssetCharacter* each : {first, second, third}) each->removeFromParentAndCleanup(true);
    engine::AutoreleasePool::sharedPool().drain();

    // After this call the pointers to the first, second and third may be dangling; only the one
    // that stays, held by the layer, may be used.
    input()->killCharacters();
    EXPECT_EQ(stays->getState(), kObjectStateDying);
    EXPECT_FALSE(stays->isInvincible());
    EXPECT_EQ(input()->getCharacters(), std::vector<KZPObjectAssetCharacter*>{stays});
    EXPECT_FALSE(input()->hasLiveCharacter());
}

TEST_F(InputCharacterTest, TheBoundsUniteTheBodiesInPoints) {
    // A width of 0 is the answer for no bounds, both without characters and with characters that
    // have no body yet.
    EXPECT_EQ(input()->getCharactersBounds().size.width, 0);
    KZPObjectAssetCharacter* first = character({30, 40});
    KZPObjectAssetCharacter* second = character({100, 0});
    EXPECT_EQ(input()->getCharactersBounds().size.width, 0) << "no bodies yet";
    first->createBody(physics, false);
    second->createBody(physics, false);
    dying(second);
    // The first box spans 20 to 40 by 20 to 60, the second 90 to 110 by -20 to 20. Together that
    // is 20 to 110 by -20 to 60, a size of 90 x 80.
    const engine::Rect bounds = input()->getCharactersBounds();
    // Boxes of 20 x 40 around (30, 40) and (100, 0), dying ones included,
    // and Box2D's polygon skin.
    EXPECT_NEAR(bounds.origin.x, 20, 0.5);
    EXPECT_NEAR(bounds.origin.y, -20, 0.5);
    EXPECT_NEAR(bounds.size.width, 90, 1);
    EXPECT_NEAR(bounds.size.height, 80, 1);
}

// A body may lose its fixture and stay in the world. Its position alone must not count, or the
// bounds would stretch to (300, 300).
TEST_F(InputCharacterTest, ABodyWithoutAShapeAddsNothingToTheBounds) {
    KZPObjectAssetCharacter* shaped = character({30, 40});
    KZPObjectAssetCharacter* shapeless = character({300, 300});
    shaped->createBody(physics, false);
    shapeless->createBody(physics, false);
    KZPShapeSwap none;
    // Swapping in a null shape takes the fixture off and puts none in its place.
    ASSERT_TRUE(KZPSwapShapeFixture(shapeless, nullptr, none, true));
    ASSERT_EQ(shapeless->getBody()->GetFixtureList(), nullptr);
    const engine::Rect bounds = input()->getCharactersBounds();
    EXPECT_NEAR(bounds.origin.x, 20, 0.5);
    EXPECT_NEAR(bounds.origin.y, 20, 0.5);
    EXPECT_NEAR(bounds.size.width, 20, 1);
    EXPECT_NEAR(bounds.size.height, 40, 1);
}

// The first is the one added first, whatever its z order. With no characters the z order is 0 and
// the health null.
TEST_F(InputCharacterTest, TheFirstCharacterGivesTheZOrderAndTheHealth) {
    EXPECT_EQ(input()->getFirstCharacterZOrder(), 0);
    EXPECT_EQ(input()->getFirstCharacterHealth(), nullptr);
    character({0, 0}, 7);
    character({0, 0}, 9);
    EXPECT_EQ(input()->getFirstCharacterZOrder(), 7);
    EXPECT_EQ(input()->getFirstCharacterHealth(), nullptr) << "an asset without health";
    auto* health = create<KZModelComponentHealth>("KZModelComponentHealth");
    // The characters already exist when their asset gets the health, and it is found all the same:
    // the answer is the model's component, looked up at each call, not the one running in the
    // character.
    asset->addComponent(health);
    EXPECT_EQ(input()->getFirstCharacterHealth(), health);
}

TEST_F(InputCharacterTest, GamePadAxesSteerEveryCharacter) {
    KZPObjectAssetCharacter* first = character({0, 0});
    KZPObjectAssetCharacter* gone = character({0, 0});
    dying(gone);
    // Axis 1 steers x and axis 0 steers y with its sign turned, scaled by 32768: 16384 on axis 0
    // gives -0.5, and -8192 gives 0.25. At -8191 the value falls into the dead zone and counts as
    // 0. Axis 2 changes nothing.
    const struct {
        int axis, value;
        engine::Point direction;
    } steps[] = {
        {1, 16384, {0.5f, 0}},   {0, 16384, {0.5f, -0.5f}}, {0, -8192, {0.5f, 0.25f}},
        {1, -8191, {0, 0.25f}},  {2, 32767, {0, 0.25f}},
    };
    // The steps build on each other: each event changes its own axis and leaves the other at its
    // last value.
    for (const auto& step : steps) {
        input()->gamepadAxisMoved(step.value, step.axis);
        EXPECT_EQ(first->getMoveDirection(), step.direction) << step.axis << " " << step.value;
        // The dying get the stick's direction too, unlike that of the direction actions.
        EXPECT_EQ(gone->getMoveDirection(), step.direction);
    }
}

}  // namespace
