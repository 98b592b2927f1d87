/*
 * Checks what a unit shows, the box it takes up, how its opacity is passed on and which sounds it
 * starts and stops. A test prepares an asset with animations or sounds, places a unit of it and
 * then changes type, state, visibility or parent to see the animations and audio channels follow.
 * Two things are shared beyond a single test, the maker of animation children and the audio
 * engine, so the fixture puts the first back and purges the second around the tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/KZPAnimationChild.h"
#include "game/KZPAnimationObject.h"
#include "model/attributes/KZPAttributeAnimation.h"
#include "model/attributes/KZPAttributeSound.h"
#include "platform/audio/AudioEngine.h"
#include "tests/game/UnitFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// What a unit shows, how large it is and what it plays.
class UnitPresenceTest : public UnitFixture {
protected:
    // Purging makes the next use open a new audio engine. The driver member is built together with
    // the fixture, before SetUp, so that engine already starts on the dummy driver.
    void SetUp() override {
        UnitFixture::SetUp();
        engine::AudioEngine::purgeSharedAudioEngine();
    }
    void TearDown() override {
        // The maker is global, so the one saved when a test installed its own is put back here.
        // The engine is purged last, while driver still holds the environment variable.
        setAnimationChildMaker(std::move(savedMaker));
        UnitFixture::TearDown();
        engine::AudioEngine::purgeSharedAudioEngine();
    }
    // Runtime children of animations from the real factory.
    void useFactoryChildren() { savedMaker = setAnimationChildMaker(KZPObjectFactory::createAnimationChild); }
    // Every runtime child of an animation a plain node of that size.
    void useChildrenOfSize(const engine::Size& size) {
        // The size is captured by value, because the maker lives on after this call returns. There
        // is one place for the earlier maker, so a test may install a maker only once; a second
        // call would overwrite what TearDown has to put back.
        savedMaker = setAnimationChildMaker([size](KZModelObject*, bool) -> engine::Node* {
            engine::Node* node = engine::Node::create();
            node->setContentSize(size);
            return node;
        });
    }
    // The name must be that of a sound attribute of the asset, as the cast result is used at once.
    static void setSound(KZModelAssetObstacle* asset, const char* name, KZModelSound* value) {
        dynamic_cast<KZPAttributeSound*>(asset->getAttributeByName(name))->setValue(value);
    }
    static void setDefeated(KZModelAssetObstacle* asset, KZModelAnimation* value) {
        dynamic_cast<KZPAttributeAnimation*>(asset->getAttributeByName("Defeated Animation"))->setValue(value);
    }
    // A channel of -1 stands for no sound, so it is sorted out before the engine is asked.
    static bool playing(int channel) {
        return channel >= 0 && engine::AudioEngine::sharedAudioEngine().isEffectPlaying(channel);
    }

    // Lets SDL play without an audio device, so the sound tests also run on machines that have
    // none.
    testsupport::ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};

private:
    KZPAnimationChildMaker savedMaker;
};

TEST_F(UnitPresenceTest, TheBoxIsTheIdleAnimationsAtTheUnitsScaleAroundItsPlace) {
    useChildrenOfSize({40, 30});
    KZModelAssetObstacle* asset = obstacle();
    KZModelAnimation* idle = animation(1);
    KZModelObjectAssetUnit* inner = unitModel({0, 0});
    // The frame is there so that the idle animation has one child. The installed maker answers for
    // it with a plain 40 by 30 node, and that alone gives the box its size.
    idle->addFrame(inner);
    asset->setIdleAnimation(idle);
    KZModelObjectAssetUnit* model = unitModel({100, 50}, "kPlatformObjectType", asset);
    // The negative scale mirrors the unit but must not give a negative height: 40 x 2 is 80 and 30
    // x 1 is 30. Centred on (100, 50), the box starts at (100 - 40, 50 - 15) = (60, 35).
    model->setScale(engine::Point(2, -1));
    KZPObjectAssetUnit* made = place(model);
    const engine::Rect box = made->getBoundingRect();
    EXPECT_FLOAT_EQ(box.origin.x, 60);
    EXPECT_FLOAT_EQ(box.origin.y, 35);
    EXPECT_FLOAT_EQ(box.size.width, 80);
    EXPECT_FLOAT_EQ(box.size.height, 30);

    // Inside another node, the box is in the game layer's space.
    engine::Node* holder = engine::Node::create();
    holder->setPosition(engine::Point(-20, 10));
    layer->addChild(holder, 0);
    made->removeFromParentAndCleanup(false);
    holder->addChild(made, 0);
    // The unit's own position is unchanged, so the holder's (-20, 10) is added to the old corner:
    // (60 - 20, 35 + 10) = (40, 45).
    EXPECT_FLOAT_EQ(made->getBoundingRect().origin.x, 40);
    EXPECT_FLOAT_EQ(made->getBoundingRect().origin.y, 45);
}

TEST_F(UnitPresenceTest, TheIdleAnimationShowsWithTheUnitUnlessItIsASpawnerOrAStateAnimationIsCurrent) {
    KZModelAssetObstacle* asset = obstacle();
    setDefeated(asset, animation(5));
    KZPObjectAssetUnit* made = place(unitModel({0, 0}, "kEnemyObjectType", asset));
    KZPAnimationObject* idle = made->getIdleAnimation();
    made->setVisible(false);
    EXPECT_FALSE(idle->isVisible());
    made->setVisible(true);
    EXPECT_TRUE(idle->isVisible());

    // A spawner still counts as visible itself; its idle animation alone stays hidden, even when
    // the unit is explicitly shown.
    made->setSpawner(true);
    made->setVisible(true);
    EXPECT_TRUE(made->isVisible());
    EXPECT_FALSE(idle->isVisible());
    // Here, and when the state animation is removed below, the idle animation must come back
    // without another setVisible.
    made->setSpawner(false);
    EXPECT_TRUE(idle->isVisible());

    KZPAnimationObject* jumping = KZPAnimationObject::create(nullptr);
    made->addStateAnimation(kObjectStateJump, jumping);
    made->setVisible(true);
    EXPECT_FALSE(idle->isVisible());
    made->removeStateAnimation(kObjectStateJump, jumping);
    EXPECT_TRUE(idle->isVisible());

    // While the unit is dying, showing it brings up the defeated animation in place of the idle
    // one.
    made->setState(kObjectStateDying);
    made->setVisible(true);
    EXPECT_FALSE(idle->isVisible());
    EXPECT_TRUE(made->getDefeatedAnimation()->isVisible());
}

TEST_F(UnitPresenceTest, ASpawnedCopyThatIsHiddenIsRemoved) {
    KZPObjectAssetUnit* original = place(unitModel({0, 0}, "kEnemyObjectType"));
    KZPObjectAssetUnit* copy = place(unitModel({0, 0}, "kEnemyObjectType"));
    // The type bit is what marks a copy; otherwise the two units are built alike. Hiding therefore
    // leaves the original idle and removes the copy.
    copy->setType(kObjectTypeUnit | kObjectTypeSpawnedUnit);
    original->setVisible(false);
    copy->setVisible(false);
    EXPECT_EQ(original->getState(), kObjectStateIdle);
    EXPECT_EQ(copy->getState(), kObjectStateRemoved);
}

TEST_F(UnitPresenceTest, ACopysInnerUnitsAreNoSpawners) {
    // The inner unit has to be a real one that can be a spawner, so the children come from the
    // factory and not from a plain node maker.
    useFactoryChildren();
    KZModelAssetObstacle* asset = obstacle();
    KZModelAnimation* idle = animation(1);
    idle->addFrame(unitModel({0, 0}));
    asset->setIdleAnimation(idle);
    KZPObjectAssetUnit* made = place(unitModel({0, 0}, "kEnemyObjectType", asset));
    auto* inner = dynamic_cast<KZPObjectAssetUnit*>(made->getIdleAnimation()->getChildNode(0));
    ASSERT_NE(inner, nullptr);
    inner->setSpawner(true);
    // Setting a type without the copy bit must leave the inner spawner alone. This goes first, so
    // that the change after the second setType can be put down to the bit.
    made->setType(kObjectTypeUnit);
    EXPECT_TRUE(inner->isSpawner());
    made->setType(kObjectTypeUnit | kObjectTypeSpawnedUnit);
    EXPECT_FALSE(inner->isSpawner());
}

TEST_F(UnitPresenceTest, AlphaReachesBothAnimationsTimesTheOpacity) {
    KZModelAssetObstacle* asset = obstacle();
    setDefeated(asset, animation(1));
    KZModelObjectAssetUnit* model = unitModel({0, 0}, "kEnemyObjectType", asset);
    model->setOpacity(0.5f);
    auto* made = dynamic_cast<KZPObjectAssetUnit*>(KZPObjectFactory::createObject(model));
    EXPECT_FLOAT_EQ(made->getIdleAnimation()->getAlpha(), 0.5f);
    // The unit reports the alpha it was given, while the animations get it multiplied by the
    // model's opacity: 0.5 x 0.5 = 0.25. The defeated animation gets it too, although it is not
    // the current one.
    made->setAlpha(0.5f);
    EXPECT_FLOAT_EQ(made->getAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(made->getIdleAnimation()->getAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(made->getDefeatedAnimation()->getAlpha(), 0.25f);
}

TEST_F(UnitPresenceTest, TheWakeUpSoundPlaysOnceOutsideModeZeroAndStopsWithTheUnit) {
    const struct {
        const char* wakeUp;
        bool plays;
    } cases[] = {{"kNoWakeup", false}, {"kTimeBasedWakeup", true}};
    for (const auto& c : cases) {
        KZModelAssetObstacle* asset = obstacle();
        // The sound has to last through the whole case. If it ended early, playing would turn
        // false without the unit having stopped it.
        setSound(asset, "WakeUp Sound", soundModel(44100 * 5));
        KZModelObjectAssetUnit* model = unitModel({0, 0}, "kPhysicsObjectType", asset);
        // Both modes wake the unit at distance 0, so the mode is the one thing that decides about
        // the sound.
        wakeUpOn(model, c.wakeUp, 1000);
        KZPObjectAssetUnit* made = place(model);
        made->update(1.0f / 60);
        ASSERT_TRUE(made->isAwake()) << c.wakeUp;
        // Kept in a local, because the unit sets its own channel to -1 when it is removed and the
        // engine is asked about the old one after that.
        const int channel = made->getWakeUpSoundChannel();
        EXPECT_EQ(playing(channel), c.plays) << c.wakeUp;
        EXPECT_FALSE(engine::AudioEngine::sharedAudioEngine().isLoop(channel)) << c.wakeUp;
        // A second update of an awake unit must not start the sound again, which would show as a
        // different channel.
        made->update(1.0f / 60);
        EXPECT_EQ(made->getWakeUpSoundChannel(), channel) << c.wakeUp;
        made->setState(kObjectStateRemoved);
        EXPECT_FALSE(playing(channel)) << c.wakeUp;
        EXPECT_EQ(made->getWakeUpSoundChannel(), -1) << c.wakeUp;
        discard(made);
    }
}

TEST_F(UnitPresenceTest, DyingPlaysTheDeathSound) {
    KZModelAssetObstacle* asset = obstacle();
    setSound(asset, "Death Sound", soundModel(44100 * 5));
    setDefeated(asset, animation(1));
    KZPObjectAssetUnit* made = place(unitModel({0, 0}, "kEnemyObjectType", asset));
    // No channel yet, so the sound heard below was started by the change to dying and not when the
    // unit was placed.
    EXPECT_EQ(made->getDeathSoundChannel(), -1);
    made->setState(kObjectStateDying);
    EXPECT_TRUE(playing(made->getDeathSoundChannel()));
}

}  // namespace
