/*
 * Checks that sounds obey the mute switches of whichever settings controller is shared at the
 * moment.
 */
#include <gtest/gtest.h>

#include "model/media/KZModelSound.h"
#include "progress/SettingsController.h"
#include "progress/SoundMuteFlags.h"
#include "tests/progress/ProgressFixture.h"

namespace {

class SoundMuteFlagsTest : public progresstest::ProgressFixture {
protected:
    void SetUp() override {
        ProgressFixture::SetUp();
        // The earlier flags are kept for TearDown to put back, as the installed pointer leads to a
        // member that goes away with the test.
        savedFlags = KZModelSound::setMuteFlags(&flags);
    }
    void TearDown() override {
        KZModelSound::setMuteFlags(savedFlags);
        ProgressFixture::TearDown();
    }

    const KZPSettingsMuteFlags flags;
    const KZSoundMuteFlags* savedFlags = nullptr;
};

TEST_F(SoundMuteFlagsTest, SoundsFollowTheSharedControllersSwitches) {
    KZModelSound* sound = engine::autoreleased(new KZModelSound());
    KZPSettingsController::sharedSettingsController()->muteEffectsSound = true;
    EXPECT_EQ(sound->playEffect(false), -1);

    KZPSettingsController::purgeSharedSettingsController();  // a fresh controller: nothing muted
    KZPSettingsController::sharedSettingsController()->muteBackgroundSound = true;
    sound->playBackgroundMusic(true);  // only remembered
    EXPECT_TRUE(sound->isBackgroundMusic());
    EXPECT_FALSE(sound->isPlaying());
    // The same flags object has outlived the purge, so it must ask for the shared controller on
    // each call instead of keeping the first one.
    EXPECT_FALSE(flags.areEffectsMuted());
    EXPECT_TRUE(flags.isMusicMuted());
}

}  // namespace
