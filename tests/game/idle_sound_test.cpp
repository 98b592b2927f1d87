/*
 * Checks that an object in the idle state plays its model's sound on an audio channel, that the
 * channel is given up when the state changes, and that distance from the screen's centre keeps the
 * sound from starting. Each object gets its sound through a placement model, and its first update
 * starts it; a channel of -1 means silence. The audio engine is shared, so it is purged before and
 * after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/media/KZModelSound.h"
#include "platform/audio/AudioEngine.h"
#include "platform/graphics/Director.h"
#include "tests/game/GameFixture.h"
#include "tests/game/SoundingPlacement.h"

namespace {

// Sounds on SDL's dummy driver.
class IdleSoundTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::AudioEngine::purgeSharedAudioEngine();
        controller->registerFactory("TestSoundingPlacement", [] { return new SoundingPlacement(); });
        // Sounds fade out over 300 points beyond half the window's width.
        create<KZModelGeneralSettings>("KZModelGeneralSettings");
    }
    void TearDown() override {
        GameFixture::TearDown();
        engine::AudioEngine::purgeSharedAudioEngine();
    }
    TestObject* sounding(const engine::Point& position) {
        KZModelSound* sound = soundModel();
        auto* model = create<SoundingPlacement>("TestSoundingPlacement");
        model->sound.set(sound);
        model->setPosition(position);
        auto* made = engine::autoreleased(new TestObject(model));
        made->setGameLayer(layer);
        layer->addChild(made, 0);
        return made;
    }
    static engine::Point screenCentre() {
        const engine::Size window = engine::Director::sharedDirector()->getWinSize();
        return engine::Point(window.width / 2, window.height / 2);
    }

    // A member, so the variable is set before SetUp can start any audio and still holds while
    // TearDown purges the engine.
    testsupport::ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
};

TEST_F(IdleSoundTest, AnIdleObjectNearTheMiddleLoopsItsSoundUntilItLeavesTheIdleState) {
    TestObject* near = sounding(screenCentre());
    near->update(0);
    ASSERT_GE(near->getIdleSoundChannel(), 0);
    EXPECT_FLOAT_EQ(engine::AudioEngine::sharedAudioEngine().getVolume(near->getIdleSoundChannel()), 1);
    const int channel = near->getIdleSoundChannel();
    // A second update keeps the running channel instead of starting the loop again.
    near->update(0);
    EXPECT_EQ(near->getIdleSoundChannel(), channel);

    near->setState(kObjectStateMove);
    EXPECT_EQ(near->getIdleSoundChannel(), -1);
    // Out of the idle state, it does not start again.
    near->update(0);
    EXPECT_EQ(near->getIdleSoundChannel(), -1);
}

TEST_F(IdleSoundTest, AnObjectFarFromTheVisibleFieldStaysSilent) {
    // Far beyond half a window's width plus the 300 points of fading.
    TestObject* far = sounding(screenCentre() + engine::Point(100000, 0));
    far->update(0);
    EXPECT_EQ(far->getIdleSoundChannel(), -1);
}

}  // namespace
