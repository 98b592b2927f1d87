#pragma once
// Audio without an output: every call keeps its bookkeeping, nothing sounds.
// Since it cannot know how long a sound lasts, a one-shot effect ends at the
// next update() and a loop at the first update() after looping was turned
// off; music counts as playing until it is stopped or paused.
#include <set>
#include <string>

#include "platform/audio/AudioEngine.h"

namespace engine {

class NullAudioEngine : public AudioEngine {
public:
    NullAudioEngine() = default;

    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData = true) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;

protected:
    bool startVoice(int id, const Voice& voice) override;
    void stopVoice(int id) override;
    bool voiceEnded(int id, const Voice& voice) override;
    void voiceLoopChanged(int, bool) override {}
    void voiceVolumeChanged(int, float) override {}
    void pauseVoices(bool paused) override;
    bool loadSound(const std::string& path) override;
    void unloadSound(const std::string&) override {}

private:
    std::set<int> started;
    std::set<int> paused;
    bool musicStarted = false;
    bool musicPaused = false;
};

}  // namespace engine
