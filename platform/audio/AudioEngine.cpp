/*
 * Keeps one record per effect, keyed by id, and leaves the device work to a backend behind virtual
 * calls. A record is added once the backend has started the sound and removed when the effect is
 * stopped, uncached or found to have ended, so having a record is what counts as playing. Ends are
 * noticed only by the polling in update(). The shared engine is made on first use, with the silent
 * one as fallback.
 */
#include "platform/audio/AudioEngine.h"

#include <cmath>

#include "platform/audio/null/NullAudioEngine.h"
#include "platform/audio/sdlmixer/SdlMixerAudioEngine.h"
#include "platform/base/Log.h"

namespace engine {

std::unique_ptr<AudioEngine> AudioEngine::shared;

float clampVolume(float volume) {
    // NaN fails both comparisons and would slip through, so it is tested by name and becomes
    // silence.
    if (std::isnan(volume) || volume < 0.0f) return 0.0f;
    return volume > 1.0f ? 1.0f : volume;
}

AudioEngine& AudioEngine::sharedAudioEngine() {
    if (!shared) {
        shared = SdlMixerAudioEngine::create();
        if (!shared) {
            writeLogLine("[AudioEngine] no audio output; sounds are tracked but silent");
            shared = std::make_unique<NullAudioEngine>();
        }
    }
    return *shared;
}

void AudioEngine::purgeSharedAudioEngine() { shared.reset(); }

AudioEngine::~AudioEngine() = default;

const AudioEngine::Voice* AudioEngine::find(int id) const {
    auto it = voices.find(id);
    return it == voices.end() ? nullptr : &it->second;
}

int AudioEngine::playEffect(const std::string& path, bool loop, float volume) {
    Voice voice;
    voice.path = path;
    voice.loop = loop;
    voice.volume = clampVolume(volume);
    const int id = nextId;
    // A failed start records nothing and leaves nextId as it was.
    if (!startVoice(id, voice)) return invalidId;
    ++nextId;
    voices.emplace(id, std::move(voice));
    return id;
}

void AudioEngine::stopEffect(int id) {
    auto it = voices.find(id);
    if (it == voices.end()) return;
    stopVoice(id);
    voices.erase(it);
}

void AudioEngine::stopAllEffects() {
    for (const auto& entry : voices) stopVoice(entry.first);
    voices.clear();
}

void AudioEngine::pauseAllEffects() { pauseVoices(true); }
void AudioEngine::resumeAllEffects() { pauseVoices(false); }

// A paused effect still counts, since pausing leaves its record in place.
bool AudioEngine::isEffectPlaying(int id) const { return find(id) != nullptr; }

void AudioEngine::setLoop(int id, bool loop) {
    auto it = voices.find(id);
    if (it == voices.end() || it->second.loop == loop) return;
    it->second.loop = loop;
    voiceLoopChanged(id, loop);
}

bool AudioEngine::isLoop(int id) const {
    const Voice* voice = find(id);
    return voice && voice->loop;
}

void AudioEngine::setVolume(int id, float volume) {
    auto it = voices.find(id);
    if (it == voices.end()) return;
    it->second.volume = clampVolume(volume);
    voiceVolumeChanged(id, it->second.volume);
}

float AudioEngine::getVolume(int id) const {
    const Voice* voice = find(id);
    return voice ? voice->volume : 0.0f;
}

void AudioEngine::setFinishCallback(int id, FinishCallback callback) {
    auto it = voices.find(id);
    if (it != voices.end()) it->second.onFinish = std::move(callback);
}

bool AudioEngine::preloadEffect(const std::string& path) { return loadSound(path); }

void AudioEngine::uncacheEffect(const std::string& path) {
    for (auto it = voices.begin(); it != voices.end();) {
        if (it->second.path == path) {
            stopVoice(it->first);
            it = voices.erase(it);
        } else {
            ++it;
        }
    }
    // Comes last, when no voice of this path is left to use the data.
    unloadSound(path);
}

void AudioEngine::update() {
    // Collect first: callbacks may play, stop or uncache effects.
    std::vector<std::pair<int, Voice>> finished;
    for (auto it = voices.begin(); it != voices.end();) {
        if (voiceEnded(it->first, it->second)) {
            // Releases what the backend holds for this voice before the callbacks run, so they can
            // start new effects in its place.
            stopVoice(it->first);
            finished.emplace_back(it->first, std::move(it->second));
            it = voices.erase(it);
        } else {
            ++it;
        }
    }
    // The records have left the map by now, so within a callback isEffectPlaying() is false for
    // each effect in this list, and what the callback plays or stops does not disturb the loop.
    for (auto& [id, voice] : finished)
        if (voice.onFinish) voice.onFinish(id, voice.path);
}

}  // namespace engine
