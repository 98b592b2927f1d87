#pragma once
// Audio over SDL2_mixer: effects on mixer channels, music on its music
// stream. Without an audio device it runs on SDL's dummy driver, which mixes
// in real time and discards the result, so timing and callbacks still hold.
//
// Every effect plays as an endless loop; a pass counter running on the audio
// thread silences it from the end of the pass after looping was turned off
// (from the start for one-shots) and marks it ended, and update() on the
// main thread then halts the channel. That gives exact pass ends in both
// directions of the loop flag, and no mixer call ever runs on the audio
// thread. SDL_mixer is one global device, so only one engine can be open.
#include <memory>
#include <string>

#include "platform/audio/AudioEngine.h"

namespace engine {

class SdlMixerAudioEngine : public AudioEngine {
public:
    // Null (with a log line) when no mixer can be opened, not even on the
    // dummy driver, or when another one is open.
    static std::unique_ptr<SdlMixerAudioEngine> create();
    ~SdlMixerAudioEngine() override;

    // SDL's name of the audio driver in use ("pulseaudio", "dummy", ...).
    std::string driverName() const;

    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData = true) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;

protected:
    bool startVoice(int id, const Voice& voice) override;
    void stopVoice(int id) override;
    bool voiceEnded(int id, const Voice& voice) override;
    void voiceLoopChanged(int id, bool loop) override;
    void voiceVolumeChanged(int id, float volume) override;
    void pauseVoices(bool paused) override;
    bool loadSound(const std::string& path) override;
    void unloadSound(const std::string& path) override;

private:
    struct Device;
    explicit SdlMixerAudioEngine(std::unique_ptr<Device> device);
    std::unique_ptr<Device> device;
};

}  // namespace engine
