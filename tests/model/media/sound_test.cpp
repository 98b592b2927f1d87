#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "model/media/KZModelSound.h"
#include "platform/audio/AudioEngine.h"
#include "tests/model/media/MediaFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::AudioEngine;

struct MuteSwitches : KZSoundMuteFlags {
    bool effects = false, music = false;
    bool areEffectsMuted() const override { return effects; }
    bool isMusicMuted() const override { return music; }
};

// Sounds over the audio engine on SDL's dummy driver (no device); the
// frame loop's audio step is run by hand.
class SoundTest : public MediaFixture {
protected:
    void SetUp() override {
        MediaFixture::SetUp();
        AudioEngine::purgeSharedAudioEngine();
        savedFlags = KZModelSound::setMuteFlags(&mute);
    }
    void TearDown() override {
        MediaFixture::TearDown();  // the sounds go first
        KZModelSound::setMuteFlags(savedFlags);
        AudioEngine::purgeSharedAudioEngine();
    }

    // Sound id with a WAV file of the given length (44100 frames a second).
    KZModelSound* sound(unsigned id, int frames = 441) {
        load({record(id, "KZModelSound", entry("fileFormat", "wav"))});
        data.write("data/sounds/KZModelSound_ID" + std::to_string(id) + ".wav", testsupport::constantWav(frames));
        return model<KZModelSound>(id);
    }

    static bool pumpUntil(const std::function<bool()>& done) {
        return testsupport::waitUntil(
            [&] {
                if (done()) return true;
                audio().update();
                return false;
            },
            testsupport::waitLimit, std::chrono::milliseconds(2));
    }
    static AudioEngine& audio() { return AudioEngine::sharedAudioEngine(); }

    testsupport::ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    MuteSwitches mute;
    const KZSoundMuteFlags* savedFlags = nullptr;
};

TEST_F(SoundTest, FilePathFromIdAndFormat) {
    load({record(12, "KZModelSound", entry("fileFormat", "ogg")), record(13, "KZModelSound", entry("fileFormat", ""))});
    EXPECT_EQ(model<KZModelSound>(12)->getFilePath(), "data/sounds/KZModelSound_ID12.ogg");
    EXPECT_EQ(model<KZModelSound>(13)->getFilePath(), "data/sounds/KZModelSound_ID13.mp3");
    EXPECT_EQ(model<KZModelSound>(12)->getDictionary()->valueForKey("fileFormat"), "ogg");
}

TEST_F(SoundTest, EffectsGetFreshIdsUnlessMuted) {
    KZModelSound* click = sound(1);
    const int first = click->playEffect(true);
    const int second = click->playEffect(true);
    EXPECT_GT(first, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(click->getAudioId(), second);
    EXPECT_TRUE(click->isPlaying());
    EXPECT_TRUE(audio().isEffectPlaying(first));

    click->setVolume(-1, 0.25f);
    EXPECT_FLOAT_EQ(click->getVolume(-1), 0.25f);
    EXPECT_FLOAT_EQ(audio().getVolume(first), 1.0f);

    mute.effects = true;
    EXPECT_EQ(click->playEffect(false), -1);
    EXPECT_EQ(click->getAudioId(), second);

    click->stop();
    EXPECT_FALSE(audio().isEffectPlaying(second));
    EXPECT_TRUE(audio().isEffectPlaying(first));  // only the own id
    EXPECT_EQ(click->getAudioId(), -1);
    EXPECT_FALSE(click->isPlaying());
}

TEST_F(SoundTest, MutedMusicIsOnlyRemembered) {
    // Long enough that the unlooped track still plays when it is checked,
    // however slow the machine.
    KZModelSound* theme = sound(1, 44100 * 10);
    mute.music = true;
    theme->playBackgroundMusic(true);
    EXPECT_TRUE(theme->isBackgroundMusic());
    EXPECT_TRUE(theme->isMusicLooped());
    EXPECT_FALSE(theme->isPlaying());
    EXPECT_FALSE(audio().isMusicPlaying());

    mute.music = false;
    theme->playBackgroundMusic(false);
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_FALSE(theme->isMusicLooped());
    EXPECT_FALSE(theme->isPlaying());  // so a later request restarts it
}

TEST_F(SoundTest, OneMusicAtATimeAndAnEffectEndsTheMusicOfItsSound) {
    KZModelSound* a = sound(1, 44100);
    KZModelSound* b = sound(2, 44100);
    a->playBackgroundMusic(true);
    ASSERT_TRUE(audio().isMusicPlaying());
    b->playBackgroundMusic(true);
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_TRUE(a->isBackgroundMusic());  // kept, but not playing
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(b->isBackgroundMusic());

    const int effect = a->playEffect(false);  // a was flagged: the music stops
    EXPECT_FALSE(a->isBackgroundMusic());
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_TRUE(audio().isEffectPlaying(effect));

    b->playBackgroundMusic(true);
    ASSERT_TRUE(audio().isMusicPlaying());
    KZModelSound::stopAllMusic();
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_TRUE(audio().isEffectPlaying(effect));  // not a music sound
}

TEST_F(SoundTest, AFinishedOneShotClearsTheIdOnlyWhileItIsTheOwnOne) {
    KZModelSound* shot = sound(1, 441);  // 10 ms
    const int first = shot->playEffect(false);
    ASSERT_GT(first, 0);
    ASSERT_TRUE(pumpUntil([&] { return shot->getAudioId() == -1; }));

    const int once = shot->playEffect(false);
    const int looping = shot->playEffect(true);  // meanwhile: the own id now
    ASSERT_TRUE(pumpUntil([&] { return !audio().isEffectPlaying(once); }));
    EXPECT_EQ(shot->getAudioId(), looping);

    shot->finishLoop();  // ends after this pass
    EXPECT_FALSE(audio().isLoop(looping));
    ASSERT_TRUE(pumpUntil([&] { return shot->getAudioId() == -1; }));
}

TEST_F(SoundTest, AFinishArrivingAfterTheSoundIsGoneFindsNothing) {
    KZModelSound* shot = sound(1, 4410);  // 100 ms
    const int earlier = shot->playEffect(false);
    const int id = shot->playEffect(false);
    shot->stop(earlier);  // the own id is forgotten, the later effect plays on
    mute.music = true;
    shot->playBackgroundMusic(false);  // flagged as music, it leaves its effects alone when it goes
    ASSERT_TRUE(shot->isBackgroundMusic());
    shot->remove();
    shot->release();
    ASSERT_TRUE(pumpUntil([&] { return !audio().isEffectPlaying(id); }));
}

}  // namespace
