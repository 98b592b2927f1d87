#pragma once
// Effects and the one background-music track.
//
// Every effect started gets a new id, never reused, so a stale id held by a
// caller can only miss, never stop someone else's sound. The id bookkeeping
// (path, loop flag, volume, finish callback) lives here, above the backend,
// so that every backend keeps it the same way. A finish callback runs only
// when an effect ends by itself (a one-shot's pass, or a loop's pass after
// looping was turned off), never for stop, stopAll or uncache, and always on
// the main thread from update(), which the frame loop calls once a frame.
//
// Paths are relative to the resource root (FileUtils). Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioEngine {
public:
    using FinishCallback = std::function<void(int id, const std::string& path)>;
    static constexpr int invalidId = -1;

    // Made on first use: SDL_mixer on the system's audio device, on SDL's
    // dummy driver when there is none, else the null backend.
    static AudioEngine& sharedAudioEngine();
    // Closes the shared engine; the next sharedAudioEngine() makes a new one.
    static void purgeSharedAudioEngine();

    virtual ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Effects. Volumes are clamped to [0, 1]. A file that cannot be read
    // gives invalidId and a log line. Unknown ids (-1 included) are ignored.
    int playEffect(const std::string& path, bool loop = false, float volume = 1.0f);
    void stopEffect(int id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    bool isEffectPlaying(int id) const;
    // Turning looping off lets the current pass end; then the effect finishes.
    void setLoop(int id, bool loop);
    bool isLoop(int id) const;
    void setVolume(int id, float volume);
    float getVolume(int id) const;  // 0 for unknown ids
    void setFinishCallback(int id, FinishCallback callback);
    bool preloadEffect(const std::string& path);
    // Stops every effect playing that file first.
    void uncacheEffect(const std::string& path);

    // Music: one track at a time; playing another stops the first.
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    // With releaseData false the track stays loaded for the next playMusic.
    virtual void stopMusic(bool releaseData = true) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // True while a track plays: not after it ended, stopped or paused.
    virtual bool isMusicPlaying() const = 0;

    // Once a frame: ends the effects whose last pass is over and runs their
    // finish callbacks.
    void update();

protected:
    AudioEngine() = default;

    struct Voice {
        std::string path;
        bool loop = false;
        float volume = 1.0f;
        FinishCallback onFinish;
    };

    // What a backend does with the device, per effect id.
    virtual bool startVoice(int id, const Voice& voice) = 0;
    virtual void stopVoice(int id) = 0;
    // Polled by update(): the effect played its last pass.
    virtual bool voiceEnded(int id, const Voice& voice) = 0;
    virtual void voiceLoopChanged(int id, bool loop) = 0;
    virtual void voiceVolumeChanged(int id, float volume) = 0;
    virtual void pauseVoices(bool paused) = 0;
    virtual bool loadSound(const std::string& path) = 0;
    // Called after every voice of that path was stopped.
    virtual void unloadSound(const std::string& path) = 0;

private:
    const Voice* find(int id) const;

    std::map<int, Voice> voices;  // by id, so that update() goes in play order
    int nextId = 1;
    static std::unique_ptr<AudioEngine> shared;
};

float clampVolume(float volume);

}  // namespace engine
