/*
 * Runs the same checks against the SDL_mixer engine and the silent engine, then examines what the
 * mixer writes by sending its output to a file. Sounds are generated WAV files holding one
 * constant sample value, so a value found in the output tells which sound it came from. Finish
 * callbacks are delivered by update, so the tests pump it until a condition holds or time runs
 * out. SDL_mixer has a single device and takes its driver from an environment variable, so the
 * variable must be set before an engine is made, and that engine destroyed before the next one
 * opens.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/null/NullAudioEngine.h"
#include "platform/audio/sdlmixer/SdlMixerAudioEngine.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testsupport::ScopedEnv;

namespace {

std::vector<int16_t> readSamples(const std::string& path) {
    const std::string bytes = testsupport::readFile(path);
    std::vector<int16_t> samples(bytes.size() / 2);
    // Low byte first: 0x57 and 0x04 give 0x0457, which is 1111. Going through uint8_t keeps a byte
    // above 0x7f from being sign-extended over the other.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    return samples;
}

size_t countOf(const std::vector<int16_t>& samples, int16_t value) {
    size_t n = 0;
    for (int16_t s : samples) n += s == value;
    return n;
}

// Runs the frame loop's audio step until the condition holds or time is up.
bool pumpUntil(AudioEngine& audio, const std::function<bool()>& done,
               std::chrono::milliseconds limit = testsupport::waitLimit) {
    // The condition is tested before update, so one that already holds costs no audio step. The
    // lambda's false means not yet, and the 2 ms is the pause between tries.
    return testsupport::waitUntil(
        [&] {
            if (done()) return true;
            audio.update();
            return false;
        },
        limit, std::chrono::milliseconds(2));
}

// Runs the audio step for a while, for checks that nothing more happens.
void pumpFor(AudioEngine& audio, int milliseconds) {
    pumpUntil(audio, [] { return false; }, std::chrono::milliseconds(milliseconds));
}

struct Finished {
    int id;
    std::string path;
};

struct AudioFixture : ::testing::Test {
    testsupport::TempDir dir;

    void SetUp() override { FileUtils::sharedFileUtils().setResourceRoot(dir.path()); }
    // The file utils are shared across tests; left alone, they would still point into the
    // temporary directory after it is gone.
    void TearDown() override { FileUtils::sharedFileUtils().setResourceRoot(""); }

    // A sound under the resource root; its path relative to it.
    std::string sound(const std::string& name, int frames, int16_t value = 1000) const {
        dir.write("sounds/" + name, testsupport::constantWav(frames, value));
        return "sounds/" + name;
    }
};

// Both backends keep the same bookkeeping; the mixer runs on the dummy driver.
struct Backend {
    const char* name;
    // A factory and not an engine, because the table is built before a test sets its driver
    // variable, and the mixer has one device to open.
    std::function<std::unique_ptr<AudioEngine>()> make;
};

std::ostream& operator<<(std::ostream& out, const Backend& backend) { return out << backend.name; }

struct EveryBackend : AudioFixture, ::testing::WithParamInterface<Backend> {
    // Set while the fixture is constructed, ahead of SetUp, which is where the engine opens its
    // device. Without it the mixer could go for the machine's real audio.
    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    std::unique_ptr<AudioEngine> audio;
    std::vector<Finished> finished;

    void SetUp() override {
        AudioFixture::SetUp();
        audio = GetParam().make();
        ASSERT_NE(audio, nullptr);
    }
    void TearDown() override {
        // Destroying the engine here frees the mixer's device for the next test and ends callbacks
        // that refer to the fixture.
        audio.reset();
        AudioFixture::TearDown();
    }
    void track(int id) {
        audio->setFinishCallback(id, [this](int done, const std::string& path) { finished.push_back({done, path}); });
    }
};

const Backend backends[] = {
    {"sdlmixer", [] { return std::unique_ptr<AudioEngine>(SdlMixerAudioEngine::create()); }},
    {"null", [] { return std::unique_ptr<AudioEngine>(std::make_unique<NullAudioEngine>()); }},
};

INSTANTIATE_TEST_SUITE_P(Audio, EveryBackend, ::testing::ValuesIn(backends),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST_P(EveryBackend, OneShotFinishesWithItsCallbackOnTheMainThreadFromUpdate) {
    const std::string path = sound("click.wav", 2205);  // 50 ms
    const auto mainThread = std::this_thread::get_id();
    bool insideUpdate = false;
    std::vector<Finished> calls;
    const int id = audio->playEffect(path);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(audio->isEffectPlaying(id));
    audio->setFinishCallback(id, [&](int done, const std::string& donePath) {
        EXPECT_TRUE(insideUpdate);
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        // The engine retires the id before it calls back, so a callback sees its own effect as no
        // longer playing.
        EXPECT_FALSE(audio->isEffectPlaying(done));
        calls.push_back({done, donePath});
    });
    ASSERT_TRUE(pumpUntil(*audio, [&] {
        insideUpdate = true;
        audio->update();
        insideUpdate = false;
        return !calls.empty();
    }));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].id, id);
    EXPECT_EQ(calls[0].path, path);
    pumpFor(*audio, 20);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_P(EveryBackend, IdsAreNeverReusedAndUnknownIdsAreHarmless) {
    const std::string shortSound = sound("tick.wav", 441);  // 10 ms
    const std::string loopSound = sound("hum.wav", 4410);
    // This loop runs through nearly the whole test. It shows afterwards that calls with unknown
    // ids reached no other effect, and that stopEffect leaves the finish callback uncalled.
    const int loop = audio->playEffect(loopSound, true);
    ASSERT_GT(loop, 0);
    track(loop);
    std::set<int> ids{loop};
    // One after the other, so that the mixer hands out the same channel again.
    for (int i = 0; i < 8; ++i) {
        const int id = audio->playEffect(shortSound, false, i % 2 ? 0.0f : 1.0f);
        ASSERT_GT(id, 0);
        EXPECT_TRUE(ids.insert(id).second) << "id " << id << " handed out twice";
        ASSERT_TRUE(pumpUntil(*audio, [&] { return !audio->isEffectPlaying(id); })) << "silent one-shots end too";
    }

    for (int unknown : {AudioEngine::invalidId, 0, 999999}) {
        audio->stopEffect(unknown);
        audio->setLoop(unknown, false);
        audio->setVolume(unknown, 0.5f);
        // A callback stored for an unknown id could fire later and fail the test, so it has to be
        // dropped.
        audio->setFinishCallback(unknown, [](int, const std::string&) { FAIL(); });
        EXPECT_FALSE(audio->isEffectPlaying(unknown));
        EXPECT_EQ(audio->getVolume(unknown), 0.0f);
    }
    pumpFor(*audio, 20);
    EXPECT_TRUE(audio->isEffectPlaying(loop));
    EXPECT_TRUE(audio->isLoop(loop));

    // Stopping is not finishing: no callback.
    audio->stopEffect(loop);
    pumpFor(*audio, 20);
    EXPECT_FALSE(audio->isEffectPlaying(loop));
    EXPECT_TRUE(finished.empty());
}

TEST_P(EveryBackend, VolumeIsKeptPerIdAndClamped) {
    const std::string path = sound("hum.wav", 4410);
    const int a = audio->playEffect(path, true, 0.25f);
    const int b = audio->playEffect(path, true, 7.0f);
    EXPECT_EQ(audio->getVolume(a), 0.25f);
    EXPECT_EQ(audio->getVolume(b), 1.0f);
    struct Case {
        float set, expected;
    } cases[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {NAN, 0.0f}, {1.0f, 1.0f}};
    // NaN compares false with everything, so a range check written as two comparisons can let it
    // through; here it has to come out as 0. Changing a leaves b at 1 although both play the same
    // file: the volume belongs to the id and not to the loaded sound.
    for (const Case& c : cases) {
        audio->setVolume(a, c.set);
        EXPECT_EQ(audio->getVolume(a), c.expected) << c.set;
        EXPECT_EQ(audio->getVolume(b), 1.0f);
    }
}

TEST_P(EveryBackend, ALoopTurnedOffFinishesAndPausedEffectsWait) {
    const std::string path = sound("hum.wav", 2205);
    const int loop = audio->playEffect(path, true);
    track(loop);
    // 2205 frames last 50 ms at 44100 per second, so 80 ms reach into the second pass. Turning the
    // loop off then lets the current pass run out and finish, callback included.
    pumpFor(*audio, 80);
    EXPECT_TRUE(audio->isEffectPlaying(loop)) << "a loop goes on";
    audio->setLoop(loop, false);
    EXPECT_FALSE(audio->isLoop(loop));
    ASSERT_TRUE(pumpUntil(*audio, [&] { return !finished.empty(); }));
    EXPECT_EQ(finished[0].id, loop);

    const int once = audio->playEffect(path);
    track(once);
    audio->pauseAllEffects();
    // 120 ms is more than twice the sound's length, so an effect whose time ran on while paused
    // would have ended.
    pumpFor(*audio, 120);
    EXPECT_TRUE(audio->isEffectPlaying(once)) << "a paused effect does not end";
    audio->resumeAllEffects();
    ASSERT_TRUE(pumpUntil(*audio, [&] { return finished.size() == 2; }));
    EXPECT_EQ(finished[1].id, once);
}

TEST_P(EveryBackend, UncacheHaltsEveryEffectOfThatFileOnly) {
    const std::string a = sound("a.wav", 4410, 100);
    const std::string b = sound("b.wav", 4410, 200);
    EXPECT_TRUE(audio->preloadEffect(a));
    const int a1 = audio->playEffect(a, true);
    const int a2 = audio->playEffect(a, true);
    const int b1 = audio->playEffect(b, true);
    track(a1);
    track(a2);
    // The loaded sound goes away, so both effects playing it have to halt. Like a stop, this is no
    // finish, and their tracked callbacks stay silent.
    audio->uncacheEffect(a);
    EXPECT_FALSE(audio->isEffectPlaying(a1));
    EXPECT_FALSE(audio->isEffectPlaying(a2));
    EXPECT_TRUE(audio->isEffectPlaying(b1));
    pumpFor(*audio, 20);
    EXPECT_TRUE(finished.empty());
    EXPECT_TRUE(audio->isEffectPlaying(b1));

    const int again = audio->playEffect(a);  // loads the file again
    EXPECT_GT(again, b1);
    EXPECT_TRUE(audio->isEffectPlaying(again));
    audio->stopAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying(b1));
    EXPECT_FALSE(audio->isEffectPlaying(again));
}

TEST_P(EveryBackend, MissingFilesGiveNoIdAndALogLine) {
    ScopedLogCapture log;
    EXPECT_EQ(audio->playEffect("sounds/missing.wav"), AudioEngine::invalidId);
    EXPECT_FALSE(audio->preloadEffect("sounds/missing.wav"));
    EXPECT_FALSE(audio->playMusic("sounds/missing.ogg", true));
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_TRUE(log.contains("[AudioEngine] cannot load"));
}

TEST_P(EveryBackend, MusicPlaysPausesResumesAndStops) {
    const std::string first = sound("first.wav", 44100);
    const std::string second = sound("second.wav", 44100);
    EXPECT_FALSE(audio->isMusicPlaying());
    ASSERT_TRUE(audio->playMusic(first, true));
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->pauseMusic();
    // Paused music counts as not playing, unlike a paused effect, which still reports true.
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->resumeMusic();
    EXPECT_TRUE(audio->isMusicPlaying());
    ASSERT_TRUE(audio->playMusic(second, false));
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->stopMusic(false);
    EXPECT_FALSE(audio->isMusicPlaying());
    ASSERT_TRUE(audio->playMusic(second, false));  // kept loaded
    audio->stopMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
}

// What reaches the output, through SDL's disk driver.
struct DiskOutput : AudioFixture {
    std::string output;
    // Held by pointer so that they can be made in SetUp, once the output path is known. As they
    // are declared before the engine, they also outlive it.
    std::unique_ptr<ScopedEnv> driver, file;
    std::unique_ptr<SdlMixerAudioEngine> audio;

    void SetUp() override {
        AudioFixture::SetUp();
        output = dir.path() + "/output.raw";
        driver = std::make_unique<ScopedEnv>("SDL_AUDIODRIVER", "disk");
        file = std::make_unique<ScopedEnv>("SDL_DISKAUDIOFILE", output.c_str());
        audio = SdlMixerAudioEngine::create();
        ASSERT_NE(audio, nullptr);
        // The engine can fall back to the dummy driver, which writes no file; the sample checks
        // would then fail for a misleading reason.
        ASSERT_EQ(audio->driverName(), "disk");
    }
    // Closes the device, which completes the output file.
    std::vector<int16_t> samples() {
        audio.reset();
        return readSamples(output);
    }
    // Runs the audio step until the output so far holds `count` samples of
    // the value; the mixer plays at its own pace, slower on a busy machine.
    bool pumpUntilWritten(int16_t value, size_t count) {
        // Each try reads the whole file again. The count is in samples, not frames: the output has
        // two per frame.
        return pumpUntil(*audio, [&] { return countOf(readSamples(output), value) >= count; });
    }
    void TearDown() override {
        audio.reset();
        AudioFixture::TearDown();
    }
};

TEST_F(DiskOutput, AOneShotIsWrittenExactlyOnceThenFinishesOnTheMainThread) {
    constexpr int frames = 2205;
    const auto mainThread = std::this_thread::get_id();
    const int id = audio->playEffect(sound("click.wav", frames, 1111));
    std::vector<std::thread::id> callbackThreads;
    audio->setFinishCallback(id, [&](int, const std::string&) { callbackThreads.push_back(std::this_thread::get_id()); });
    ASSERT_TRUE(pumpUntil(*audio, [&] { return !callbackThreads.empty(); }));
    EXPECT_EQ(callbackThreads, std::vector<std::thread::id>{mainThread});
    pumpFor(*audio, 30);

    const std::vector<int16_t> out = samples();
    // 2205 frames times two output channels make 4410 samples. An exact match means nothing was
    // cut off, repeated or scaled.
    EXPECT_EQ(countOf(out, 1111), static_cast<size_t>(frames) * 2);
    EXPECT_EQ(countOf(out, 0) + countOf(out, 1111), out.size()) << "nothing else was mixed in";
}

TEST_F(DiskOutput, ALoopEndsAfterWholePasses) {
    constexpr int frames = 2205;
    const int id = audio->playEffect(sound("hum.wav", frames, 777), true);
    bool done = false;
    audio->setFinishCallback(id, [&](int, const std::string&) { done = true; });
    const size_t pass = static_cast<size_t>(frames) * 2;
    // Two passes are 2 * 4410 = 8820 samples. The loop is switched off during a later pass, which
    // must still be played to its end.
    ASSERT_TRUE(pumpUntilWritten(777, 2 * pass));  // two passes out: into the third
    audio->setLoop(id, false);
    ASSERT_TRUE(pumpUntil(*audio, [&] { return done; }));

    // The mixer reports the end while it mixes the last buffer, which the
    // disk driver writes out only afterwards: wait for the file to catch up.
    size_t written = 0;
    EXPECT_TRUE(pumpUntil(*audio, [&] {
        written = countOf(samples(), 777);
        return written % pass == 0;
    })) << written << " samples is not a whole number of passes";
    EXPECT_GE(written / pass, 2u);
}

TEST_F(DiskOutput, SwitchingMusicStopsTheFirstTrack) {
    ASSERT_TRUE(audio->playMusic(sound("first.wav", 44100, 3000), true));
    // Both tracks must have reached the file, or the comparison of their positions would say
    // nothing.
    ASSERT_TRUE(pumpUntilWritten(3000, 1));
    ASSERT_TRUE(audio->playMusic(sound("second.wav", 44100, 5000), true));
    ASSERT_TRUE(pumpUntilWritten(5000, 1));
    EXPECT_TRUE(audio->isMusicPlaying());

    const std::vector<int16_t> out = samples();
    // firstSecond starts past the last index so that min can lower it. With neither track present
    // the two start values could pass the final comparison, which is why the counts are checked
    // first.
    size_t lastFirst = 0, firstSecond = out.size(), firstCount = 0, secondCount = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == 3000) {
            lastFirst = i;
            ++firstCount;
        } else if (out[i] == 5000) {
            firstSecond = std::min(firstSecond, i);
            ++secondCount;
        } else {
            // Two tracks mixed would show as another value, 3000 + 5000 = 8000 for instance. The
            // loop breaks at the first such sample so that one overlap does not report thousands
            // of failures.
            EXPECT_EQ(out[i], 0) << "at " << i << ": the tracks were mixed together";
            if (out[i] != 0) break;
        }
    }
    EXPECT_GT(firstCount, 0u);
    EXPECT_GT(secondCount, 0u);
    EXPECT_LT(lastFirst, firstSecond) << "the first track went on after the second started";
}

TEST(SdlMixerAudio, FallsBackToTheDummyDriverAndIsOpenedOnce) {
    ScopedEnv driver("SDL_AUDIODRIVER", "nosuchdriver");
    ScopedLogCapture log;
    auto audio = SdlMixerAudioEngine::create();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->driverName(), "dummy");
    EXPECT_TRUE(log.contains("dummy"));
    EXPECT_EQ(SdlMixerAudioEngine::create(), nullptr) << "SDL_mixer has one device";
    audio.reset();
    auto again = SdlMixerAudioEngine::create();
    EXPECT_NE(again, nullptr);
}

TEST(SharedAudioEngine, IsMadeOnceUntilPurged) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    AudioEngine& first = AudioEngine::sharedAudioEngine();
    EXPECT_EQ(&AudioEngine::sharedAudioEngine(), &first);
    EXPECT_NE(dynamic_cast<SdlMixerAudioEngine*>(&first), nullptr);
    // The shared engine holds the mixer's device, so it has to go before create below can succeed.
    // The reference first is dead from here on.
    AudioEngine::purgeSharedAudioEngine();
    // With the mixer taken, the shared engine is the silent one.
    auto taken = SdlMixerAudioEngine::create();
    ASSERT_NE(taken, nullptr);
    EXPECT_NE(dynamic_cast<NullAudioEngine*>(&AudioEngine::sharedAudioEngine()), nullptr);
    // Leaves no silent engine behind for code that asks for the shared one later.
    AudioEngine::purgeSharedAudioEngine();
}
