#pragma once
// The sound models obey the two mute switches of the saved settings; they
// read them through this, which the player's wiring installs.
#include "model/media/KZModelSound.h"

class KZPSettingsMuteFlags : public KZSoundMuteFlags {
public:
    // The shared settings controller's flags, whichever controller that is
    // at the time of asking.
    bool areEffectsMuted() const override;
    bool isMusicMuted() const override;
};
