/*
 * Reads both mute switches live from the shared settings controller, which asking creates if none
 * exists.
 */
#include "progress/SoundMuteFlags.h"

#include "progress/SettingsController.h"

bool KZPSettingsMuteFlags::areEffectsMuted() const {
    return KZPSettingsController::sharedSettingsController()->muteEffectsSound;
}

bool KZPSettingsMuteFlags::isMusicMuted() const {
    return KZPSettingsController::sharedSettingsController()->muteBackgroundSound;
}
