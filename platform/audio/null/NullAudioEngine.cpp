/*
 * Imitates a device with two sets of ids and two music flags. An effect counts as ended when it is
 * started, not paused and not looping, which is what the polling in update() asks for; sounds are
 * only checked for existence, not loaded.
 */
#include "platform/audio/null/NullAudioEngine.h"

#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"

namespace engine {

// A missing file fails here as it does with a device, so that callers see
// the same ids either way.
bool NullAudioEngine::loadSound(const std::string& path) {
    if (FileUtils::sharedFileUtils().isFileExist(path)) return true;
    writeLogLine("[AudioEngine] cannot load " + path);
    return false;
}

bool NullAudioEngine::startVoice(int id, const Voice& voice) {
    if (!loadSound(voice.path)) return false;
    started.insert(id);
    return true;
}

void NullAudioEngine::stopVoice(int id) {
    started.erase(id);
    paused.erase(id);
}

bool NullAudioEngine::voiceEnded(int id, const Voice& voice) {
    return started.count(id) && !paused.count(id) && !voice.loop;
}

void NullAudioEngine::pauseVoices(bool pause) {
    // A snapshot: an effect started after this is not in it and can end while the others stay
    // paused.
    if (pause) paused = started;
    else paused.clear();
}

bool NullAudioEngine::playMusic(const std::string& path, bool) {
    stopMusic();
    musicStarted = loadSound(path);
    return musicStarted;
}

void NullAudioEngine::stopMusic(bool) {
    musicStarted = false;
    musicPaused = false;
}

// Without a started track the flag stays false, so a pause cannot carry over to a later one.
void NullAudioEngine::pauseMusic() { musicPaused = musicStarted; }
void NullAudioEngine::resumeMusic() { musicPaused = false; }
bool NullAudioEngine::isMusicPlaying() const { return musicStarted && !musicPaused; }

}  // namespace engine
