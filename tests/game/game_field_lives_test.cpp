/*
 * Plays out how characters die on a running field and what the field makes of it: a life taken and
 * a restart, or the end of the game. Characters are placed through the field's own path and join
 * its input controller, whose list the field's death check and the camera edges work on. Tests set
 * a character to dying or call setGameOver, then run frames and read the field's flags. A health
 * component on the shared asset holds the life count, so it outlasts the characters that a restart
 * clears away. Two tests go further, to the frame edges acting on bodies and to idle sounds fading
 * after the end.
 */
#include <vector>

#include "game/KZPInputController.h"
#include "game/KZPObjectAssetCharacter.h"
#include "game/KZPObjectFactory.h"
#include "model/attributes/KZPAttributeAnimation.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/classes/KZModelAssetCharacter.h"
#include "model/classes/KZModelObjectAssetCharacter.h"
#include "model/classes/KZModelObjectImage.h"
#include "model/media/KZModelAnimation.h"
#include "model/media/KZModelPolygon.h"
#include "model/classes/KZModelObjectAsset.h"
#include "model/media/KZModelSound.h"
#include "platform/audio/AudioEngine.h"
#include "tests/support/TestSupport.h"
#include "tests/game/FieldFixture.h"
#include "tests/game/SoundingPlacement.h"

namespace {

class SoundingObject : public KZPObjectAsset {
public:
    // The kind is set directly because the fade after the game's end chooses objects by their
    // type.
    SoundingObject(KZModelObjectAsset* model, int kind) : KZPObjectAsset(model) { type = kind; }
};

// Characters of a 20 x 40 asset on the field, which join its controller
// when made; a dying one shows its defeated animation and stays dying.
class FieldLivesTest : public FieldFixture {
protected:
    void SetUp() override {
        FieldFixture::SetUp();
        asset = create<KZModelAssetCharacter>("KZModelAssetCharacter");
        asset->getCollisionShape()->setBox(engine::Size(20, 40), engine::Point());
        auto* defeated = create<KZModelAnimation>(KZModelAnimation::kClassName);
        // A single frame lasting 1 second gives a dying character something to play.
        defeated->setDuration(1);
        defeated->addFrame(create<KZModelObjectImage>("KZModelObjectImage"));
        dynamic_cast<KZPAttributeAnimation*>(asset->getAttributeByName("Defeated Animation"))->setValue(defeated);
    }

    // Returns null after a noted failure, because EXPECT does not stop the test; callers assert on
    // the result before they use it.
    KZPObjectAssetCharacter* character(KZPScreenScene* on, const engine::Point& position) {
        auto* model = create<KZModelObjectAssetCharacter>("KZModelObjectAssetCharacter");
        model->setAsset(asset);
        model->setPosition(position);
        auto* made = dynamic_cast<KZPObjectAssetCharacter*>(placeOnField(on, model));
        EXPECT_NE(made, nullptr);
        if (!made) return nullptr;
        // The newest character is the last in the list, so this holds however many came before.
        EXPECT_EQ(on->getInputController()->getCharacters().back(), made) << "it joined the field's controller";
        return made;
    }
    KZModelComponentHealth* health(float lives) {
        auto* made = create<KZModelComponentHealth>("KZModelComponentHealth");
        dynamic_cast<KZPAttributeFloat*>(made->getAttributeByName("Lives"))->setValue(lives);
        // The component goes on the asset, not on one character, so every character made from this
        // asset shares the count.
        asset->addComponent(made);
        return made;
    }
    KZModelAssetCharacter* asset = nullptr;
};

// The lives rule runs at a death once the game-over delay has passed, and
// when the game is ended from outside (setGameOver); the first character's
// health model counts the lives.
TEST_F(FieldLivesTest, EachEndTakesALifeAndTheLastOneEndsTheGame) {
    enum Outcome { restarts, ends };
    const struct Case {
        const char* name;
        float lives;  // below 0: no health model
        std::vector<std::pair<Outcome, int>> ends;
    } cases[] = {
        {"lives 3", 3, {{restarts, 2}, {restarts, 1}, {ends, 0}}},
        {"lives 1", 1, {{ends, 0}}},
        {"lives 0", 0, {{ends, 0}}},
        {"lives -2", -2, {{ends, 0}}},
    };
    // With 3 lives the calls leave 2, 1 and 0; the first two ask for a restart and only the third
    // ends the game. Counts of 1, 0 and -2 all end at the first call and read 0 afterwards.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made before the field starts, since starting a run is what fills up the lives left.
        KZModelComponentHealth* counter = health(c.lives);
        KZPScreenScene* on = startField();
        ASSERT_NE(on, nullptr);
        ASSERT_NE(character(on, {300, 300}), nullptr);
        for (const auto& [outcome, livesLeft] : c.ends) {
            // A call with true does not always leave the game over: while a life remains it turns
            // into a restart request.
            on->setGameOver(true);
            EXPECT_EQ(on->isGameOver(), outcome == ends);
            EXPECT_EQ(on->isRestartRequested(), outcome == restarts);
            EXPECT_EQ(counter->getLivesLeft(), livesLeft);
            // The request lasts only until the next frame serves it, which is why the flags are
            // read before this frame.
            runFrames(1);
            EXPECT_FALSE(on->isRestartRequested());
            // The restart's reset took the field's objects: the next run gets
            // its character again.
            if (on->getInputController()->getCharacters().empty()) {
                ASSERT_NE(character(on, {300, 300}), nullptr);
            }
        }
        // The asset is shared by the cases; a component left on it would still be there beside the
        // next case's.
        asset->removeComponent(counter);
        // Clearing the scenes and the navigator lets startField build a new field for the next
        // case.
        engine::Director::sharedDirector()->purgeScenes();
        navigator()->reset();
    }
}

TEST_F(FieldLivesTest, TheGameOverDelayCountsTheFramesRealTimeOnceNoCharacterLives) {
    KZPScreenScene* on = startField();
    ASSERT_NE(on, nullptr);
    KZPObjectAssetCharacter* who = character(on, {300, 300});
    ASSERT_NE(who, nullptr);
    const float delay = on->getGameOverDelay();
    ASSERT_FLOAT_EQ(delay, 1) << "no general settings";
    // Two seconds with a living character, twice the delay, must leave it untouched.
    runFrames(8, 0.25f);
    EXPECT_FLOAT_EQ(on->getGameOverDelay(), delay) << "it counts only once every character is dead";
    EXPECT_FLOAT_EQ(on->getSpeedSlowdown(), 0);

    who->setState(kObjectStateDying);
    // Four frames of 0.25 s use up exactly the delay of 1 s. The game ends only once the delay is
    // exceeded, so it takes the fifth frame, though the slowdown has begun and the buttons are off
    // by now.
    runFrames(4, 0.25f);
    EXPECT_FALSE(on->isGameOver()) << "exactly the delay has passed";
    EXPECT_FLOAT_EQ(on->getSpeedSlowdown(), 0.1f);
    EXPECT_FALSE(dynamic_cast<KZPScreenUi*>(on->getUiLayer())->areButtonsEnabled());
    runFrames(1, 0.25f);
    EXPECT_TRUE(on->isGameOver()) << "no health model: over at the first death";
}

TEST_F(FieldLivesTest, ADeathWithALifeLeftRestartsTheField) {
    KZModelComponentHealth* counter = health(2);
    KZPScreenScene* on = startField();
    ASSERT_NE(on, nullptr);
    KZPObjectAssetCharacter* who = character(on, {300, 300});
    ASSERT_NE(who, nullptr);
    who->setState(kObjectStateDying);
    // Checked after each frame, because one frame more would serve the request and clear it. The
    // limit of 240 frames, 60 s of game time, keeps a failure from looping for ever.
    for (int i = 0; i < 240 && !on->isRestartRequested() && !on->isGameOver(); ++i) runFrames(1, 0.25f);
    EXPECT_TRUE(on->isRestartRequested());
    EXPECT_FALSE(on->isGameOver());
    EXPECT_EQ(counter->getLivesLeft(), 1);
}

TEST_F(FieldLivesTest, TheCameraFollowsPushesAndKillsTheCharactersThroughTheController) {
    const struct {
        const char* name;
        int rightEdge;
        float layerX;
        bool pushedBack, killed;
    } cases[] = {
        // After a reset the camera makes up a fifth of the overshoot a frame.
        {"follow", kFrameEdgeFollow, -64 * 0.2f, false, false},
        {"push", kFrameEdgePush, 0, true, false},
        {"kill", kFrameEdgeKill, 0, false, true},
    };
    for (const auto& c : cases) {
        // Set before the field starts, as the field's camera works from this scene.
        scene->setObjectFrameEdgeState(kFrameEdgeRight, c.rightEdge);
        KZPScreenScene* on = startField();
        ASSERT_NE(on, nullptr) << c.name;
        settings()->setGameSpeed(0);
        // The minimum and the increase go to 0 too, or the speed ramp could lift the speed again
        // and scroll the layer.
        settings()->setGameSpeedMin(0);
        settings()->setGameSpeedIncrease(0);
        KZPObjectAssetCharacter* who = character(on, {1200, 300});  // 64 points beyond the right edge
        ASSERT_NE(who, nullptr);
        const float x = who->getBody()->GetPosition().x;
        runFrames(1);
        EXPECT_FLOAT_EQ(on->getGameLayer()->getPosition().x, c.layerX) << c.name;
        // A push moves the body itself back to the edge: 64 points are 3.2 physics units. The
        // tolerance of 0.05 is one point.
        EXPECT_NEAR(who->getBody()->GetPosition().x, c.pushedBack ? x - 64 * 0.05f : x, 0.05f) << c.name;
        // States are compared by order, so a character already past dying counts as killed as
        // well.
        EXPECT_EQ(who->getState() >= kObjectStateDying, c.killed) << c.name;
        engine::Director::sharedDirector()->purgeScenes();
        navigator()->reset();
    }
}

TEST_F(FieldLivesTest, OnceTheGameIsOverTheIdleSoundsOfUnitsAndPowerupsFadeOut) {
    testsupport::ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    // Drops an audio engine made earlier, so that the next one opens with the dummy driver and
    // needs no sound device.
    engine::AudioEngine::purgeSharedAudioEngine();
    // Has to be registered before create can make a model under this name.
    controller->registerFactory("TestSoundingPlacement", [] { return new SoundingPlacement(); });
    create<KZModelGeneralSettings>("KZModelGeneralSettings");
    KZPScreenScene* on = startField();
    ASSERT_NE(on, nullptr);
    const engine::Size window = engine::Director::sharedDirector()->getWinSize();
    const auto sounding = [&](int kind) {
        auto* sound = create<KZModelSound>("KZModelSound");
        sound->setFileFormat("wav");
        // The file name carries the id of the new sound, so the file can only be written once the
        // sound exists.
        data.write("data/sounds/KZModelSound_ID" + std::to_string(sound->getId()) + ".wav",
                   testsupport::constantWav(44100 * 30));
        auto* model = create<SoundingPlacement>("TestSoundingPlacement");
        model->sound.set(sound);
        model->setPosition(engine::Point(window.width / 2, window.height / 2));
        auto* made = engine::autoreleased(new SoundingObject(model, kind));
        on->getGameLayer()->addChild(made, 0);
        made->setGameLayer(on->getGameLayer());
        return made;
    };
    SoundingObject* unit = sounding(kObjectTypeUnit);
    SoundingObject* powerup = sounding(kObjectTypePowerup);
    SoundingObject* effect = sounding(kObjectTypeEffect);
    KZPObjectAssetCharacter* who = character(on, {300, 300});
    ASSERT_NE(who, nullptr);
    // The idle sounds start in this frame; a channel of 0 or more means one is playing, and -1
    // means none.
    runFrames(1);
    for (SoundingObject* object : {unit, powerup, effect}) ASSERT_GE(object->getIdleSoundChannel(), 0);

    who->setState(kObjectStateDying);
    for (int i = 0; i < 240 && !on->isGameOver(); ++i) runFrames(1, 0.25f);
    ASSERT_TRUE(on->isGameOver());
    // Kept for the end, where the same channel shows that the effect's sound went on without a
    // break.
    const int effectChannel = effect->getIdleSoundChannel();
    ASSERT_GE(effectChannel, 0) << "it faded by the fixed steps so far only";
    // 1.25 s of real time, enough for the fade of the unit and the powerup to finish.
    for (int i = 0; i < 5; ++i) runFrames(1, 0.25f);
    EXPECT_EQ(unit->getIdleSoundChannel(), -1) << "faded out in the frames' real time";
    EXPECT_EQ(powerup->getIdleSoundChannel(), -1);
    EXPECT_EQ(effect->getIdleSoundChannel(), effectChannel) << "only units and powerups fade while over";
    // The objects leave while the audio engine they play on still exists.
    on->getGameLayer()->removeAllChildrenWithCleanup(true);
    engine::AudioEngine::purgeSharedAudioEngine();
}

}  // namespace
