/*
 * Plays effects and music through SDL_mixer, with one mixer channel per effect. Effects are
 * started as endless loops, and a callback on the audio thread counts their bytes, so looping can
 * be switched off in the middle of a pass: the callback silences what follows the pass boundary
 * and sets a flag that the main thread polls. Each channel has a block of atomics shared by the
 * two threads, and two tables tie ids to channels. The mixer is global to the process, so only one
 * such engine can be open at a time.
 */
#include "platform/audio/sdlmixer/SdlMixerAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"

namespace engine {
namespace {

constexpr int outputFrequency = 44100;
constexpr int outputChannels = 2;
constexpr int bufferFrames = 1024;
constexpr int initialMixerChannels = 16;
constexpr int maxMixerChannels = 256;

bool mixerOpen = false;

// Shared between the main thread and the mixer's audio thread.
struct ChannelState {
    std::atomic<uint64_t> bytes{0};      // of the sound mixed so far
    std::atomic<uint64_t> passBytes{0};  // one pass of the sound
    // Set from the start for a one-shot, or later when looping is turned off.
    std::atomic<bool> endAfterPass{false};
    std::atomic<bool> ended{false};
};

// Mixer effect, run on the audio thread on each stretch of a channel's sound
// before it is mixed. Output is signed 16-bit, so zero bytes are silence.
void trackPasses(int, void* stream, int length, void* data) {
    auto& state = *static_cast<ChannelState*>(data);
    auto* bytes = static_cast<uint8_t*>(stream);
    const uint64_t start = state.bytes.fetch_add(static_cast<uint64_t>(length));
    const uint64_t end = start + static_cast<uint64_t>(length);
    // The channel goes on looping until the main thread halts it, so the stretches after the end
    // are blanked whole.
    if (state.ended) {
        std::memset(bytes, 0, static_cast<size_t>(length));
        return;
    }
    const uint64_t pass = state.passBytes;
    // Bytes are counted while looping too, so the boundary is right whenever looping is turned
    // off.
    if (!state.endAfterPass || pass == 0) return;
    // The end of the pass playing at the start of this stretch.
    uint64_t boundary = (start + pass - 1) / pass * pass;
    // Rounding up gives 0 at the very start, when the first pass has yet to play. Elsewhere, with
    // a pass of 1000, a start of 1500 gives 2000, and a start of exactly 2000 also gives 2000:
    // that pass is over, so nothing more may sound.
    if (boundary == 0) boundary = pass;
    // The pass ends in a later stretch or exactly with this one; in the latter case the next call
    // starts on the boundary and blanks everything.
    if (boundary >= end) return;
    // With a start of 1500, an end of 2500 and a boundary of 2000, the first 500 bytes stay and
    // the last 500 become silence.
    std::memset(bytes + (boundary - start), 0, static_cast<size_t>(end - boundary));
    state.ended = true;
}

int mixerVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

bool openOnCurrentDriver() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        writeLogLine(std::string("[AudioEngine] no audio driver: ") + SDL_GetError());
        return false;
    }
    // A fixed output format: the pass counter relies on 16-bit samples.
    if (Mix_OpenAudioDevice(outputFrequency, AUDIO_S16SYS, outputChannels, bufferFrames, nullptr, 0) != 0) {
        writeLogLine(std::string("[AudioEngine] cannot open the audio device: ") + Mix_GetError());
        // SDL picks its driver when the subsystem starts, so the init is undone to let another
        // attempt choose a different one.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

bool openMixer() {
    if (openOnCurrentDriver()) return true;
    writeLogLine("[AudioEngine] falling back to SDL's dummy audio driver");
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool ok = openOnCurrentDriver();
    // The hint matters only while the driver is chosen; resetting it lets a later open try the
    // real device again.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return ok;
}

}  // namespace

struct SdlMixerAudioEngine::Device {
    std::map<std::string, Mix_Chunk*> chunks;
    // Held by pointer, so that growing the vector does not move a state the audio thread is using.
    std::vector<std::unique_ptr<ChannelState>> states;  // per mixer channel
    std::vector<int> channelVoice;                      // mixer channel -> id, 0 free
    std::map<int, int> voiceChannel;                    // id -> mixer channel
    Mix_Music* music = nullptr;
    std::string musicPath;

    // The map owns the chunks. A failed load is not remembered, so the next call tries the file
    // again.
    Mix_Chunk* chunkFor(const std::string& path) {
        auto it = chunks.find(path);
        if (it != chunks.end()) return it->second;
        const std::string full = FileUtils::sharedFileUtils().fullPathForFilename(path);
        Mix_Chunk* chunk = Mix_LoadWAV(full.c_str());
        if (!chunk) {
            writeLogLine("[AudioEngine] cannot load " + path + ": " + Mix_GetError());
            return nullptr;
        }
        // A pass length of 0 would turn off the end detection in trackPasses, so an empty sound is
        // refused.
        if (chunk->alen == 0) {
            writeLogLine("[AudioEngine] no samples in " + path);
            Mix_FreeChunk(chunk);
            return nullptr;
        }
        chunks.emplace(path, chunk);
        return chunk;
    }

    // Returns the lowest free channel. When none is free the table doubles and the first new
    // channel is used: going from 16 to 32 returns 16. At the limit the result is -1.
    int freeChannel() {
        for (size_t channel = 0; channel < channelVoice.size(); ++channel)
            if (channelVoice[channel] == 0 && !Mix_Playing(static_cast<int>(channel))) return static_cast<int>(channel);
        const size_t count = channelVoice.size();
        if (count >= maxMixerChannels) return -1;
        resize(count == 0 ? initialMixerChannels : count * 2);
        return static_cast<int>(count);
    }

    void resize(size_t count) {
        Mix_AllocateChannels(static_cast<int>(count));
        while (states.size() < count) states.push_back(std::make_unique<ChannelState>());
        channelVoice.resize(count, 0);
    }

    void freeMusic() {
        if (music) Mix_FreeMusic(music);
        music = nullptr;
        musicPath.clear();
    }
};

std::unique_ptr<SdlMixerAudioEngine> SdlMixerAudioEngine::create() {
    if (mixerOpen) {
        writeLogLine("[AudioEngine] the mixer is already open");
        return nullptr;
    }
    if (!openMixer()) return nullptr;
    mixerOpen = true;
    const int formats = MIX_INIT_OGG | MIX_INIT_MP3;
    if ((Mix_Init(formats) & formats) != formats)
        writeLogLine(std::string("[AudioEngine] some sound formats are missing: ") + Mix_GetError());
    auto device = std::make_unique<Device>();
    device->resize(initialMixerChannels);
    return std::unique_ptr<SdlMixerAudioEngine>(new SdlMixerAudioEngine(std::move(device)));
}

SdlMixerAudioEngine::SdlMixerAudioEngine(std::unique_ptr<Device> opened) : device(std::move(opened)) {}

SdlMixerAudioEngine::~SdlMixerAudioEngine() {
    // The order matters: playback halts before the chunks and music are freed, and they are freed
    // before the mixer closes.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& entry : device->chunks) Mix_FreeChunk(entry.second);
    device->freeMusic();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixerOpen = false;
}

std::string SdlMixerAudioEngine::driverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

bool SdlMixerAudioEngine::loadSound(const std::string& path) { return device->chunkFor(path) != nullptr; }

void SdlMixerAudioEngine::unloadSound(const std::string& path) {
    auto it = device->chunks.find(path);
    if (it == device->chunks.end()) return;
    Mix_FreeChunk(it->second);
    device->chunks.erase(it);
}

bool SdlMixerAudioEngine::startVoice(int id, const Voice& voice) {
    Mix_Chunk* chunk = device->chunkFor(voice.path);
    if (!chunk) return false;
    const int channel = device->freeChannel();
    if (channel < 0) {
        writeLogLine("[AudioEngine] every channel is busy; not playing " + voice.path);
        return false;
    }
    // Filled in before the effect is registered and the sound starts, so that the first stretch
    // already sees the right pass length and flags.
    ChannelState& state = *device->states[static_cast<size_t>(channel)];
    state.bytes = 0;
    state.passBytes = chunk->alen;
    state.endAfterPass = !voice.loop;
    state.ended = false;
    Mix_UnregisterAllEffects(channel);
    if (!Mix_RegisterEffect(channel, trackPasses, nullptr, &state)) {
        writeLogLine(std::string("[AudioEngine] cannot track ") + voice.path + ": " + Mix_GetError());
        return false;
    }
    Mix_Volume(channel, mixerVolume(voice.volume));
    // Loops without end even for a one-shot; trackPasses makes the cut, so setLoop() can still
    // change the outcome during a pass.
    if (Mix_PlayChannel(channel, chunk, -1) < 0) {
        Mix_UnregisterAllEffects(channel);
        writeLogLine("[AudioEngine] cannot play " + voice.path + ": " + Mix_GetError());
        return false;
    }
    device->channelVoice[static_cast<size_t>(channel)] = id;
    device->voiceChannel[id] = channel;
    return true;
}

void SdlMixerAudioEngine::stopVoice(int id) {
    auto it = device->voiceChannel.find(id);
    if (it == device->voiceChannel.end()) return;
    Mix_HaltChannel(it->second);  // also removes the pass counter
    device->channelVoice[static_cast<size_t>(it->second)] = 0;
    device->voiceChannel.erase(it);
}

bool SdlMixerAudioEngine::voiceEnded(int id, const Voice&) {
    auto it = device->voiceChannel.find(id);
    if (it == device->voiceChannel.end()) return true;
    // The flag comes from trackPasses; the second test covers a channel that stopped in some other
    // way. Mix_Playing also counts paused channels, so pausing does not end an effect.
    return device->states[static_cast<size_t>(it->second)]->ended || !Mix_Playing(it->second);
}

void SdlMixerAudioEngine::voiceLoopChanged(int id, bool loop) {
    auto it = device->voiceChannel.find(id);
    // Takes effect at the next stretch the audio thread handles. Once ended is set, turning
    // looping back on does not revive the sound.
    if (it != device->voiceChannel.end()) device->states[static_cast<size_t>(it->second)]->endAfterPass = !loop;
}

void SdlMixerAudioEngine::voiceVolumeChanged(int id, float volume) {
    auto it = device->voiceChannel.find(id);
    if (it != device->voiceChannel.end()) Mix_Volume(it->second, mixerVolume(volume));
}

void SdlMixerAudioEngine::pauseVoices(bool paused) {
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
}

bool SdlMixerAudioEngine::playMusic(const std::string& path, bool loop) {
    Mix_HaltMusic();
    // A track kept by stopMusic(false) is reused only when the same path is played again.
    if (device->music && device->musicPath != path) device->freeMusic();
    if (!device->music) {
        const std::string full = FileUtils::sharedFileUtils().fullPathForFilename(path);
        device->music = Mix_LoadMUS(full.c_str());
        if (!device->music) {
            writeLogLine("[AudioEngine] cannot load music " + path + ": " + Mix_GetError());
            return false;
        }
        device->musicPath = path;
    }
    if (Mix_PlayMusic(device->music, loop ? -1 : 0) != 0) {
        writeLogLine("[AudioEngine] cannot play music " + path + ": " + Mix_GetError());
        return false;
    }
    return true;
}

void SdlMixerAudioEngine::stopMusic(bool releaseData) {
    Mix_HaltMusic();
    if (releaseData) device->freeMusic();
}

void SdlMixerAudioEngine::pauseMusic() { Mix_PauseMusic(); }
void SdlMixerAudioEngine::resumeMusic() { Mix_ResumeMusic(); }
// Mix_PlayingMusic stays true during a pause, so the pause is tested as well.
bool SdlMixerAudioEngine::isMusicPlaying() const { return Mix_PlayingMusic() && !Mix_PausedMusic(); }

}  // namespace engine
