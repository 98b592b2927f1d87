/*
 * Plays a sound file as an effect or as the music track. usedAudio is set only once a request gets
 * past the mute flags, and it tells the destructor whether there is anything to release. An
 * effect's id sits in audioId until the callback from watchEffect or a stop clears it, while a
 * music request goes through stopAllMusic, which reaches the other sounds through the model
 * registry.
 */
#include "model/media/KZModelSound.h"

#include <utility>

#include "model/KZLinkedModel.h"
#include "model/KZModelController.h"
#include "model/attributes/KZPAttributeValues.h"
#include "platform/audio/AudioEngine.h"
#include "platform/base/Numbers.h"

namespace {

const KZSoundMuteFlags* muteFlags = nullptr;

engine::AudioEngine& audio() { return engine::AudioEngine::sharedAudioEngine(); }
bool effectsMuted() { return muteFlags && muteFlags->areEffectsMuted(); }
bool musicMuted() { return muteFlags && muteFlags->isMusicMuted(); }

}  // namespace

KZModelSound::KZModelSound() : KZModel(kClassName, std::string()) {}

KZModelSound::~KZModelSound() {
    // A sound that never played has nothing in the audio engine to drop;
    // this also keeps cleaning the registry from opening an audio device.
    if (!usedAudio) return;
    if (music) stopMusicTrack();
    else audio().uncacheEffect(getFilePath());
}

const KZSoundMuteFlags* KZModelSound::setMuteFlags(const KZSoundMuteFlags* flags) {
    // The old pointer goes back to the caller, who can install it again later.
    return std::exchange(muteFlags, flags);
}

void KZModelSound::initWithDictionary(const engine::PlistDictionary& dictionary) {
    KZModel::initWithDictionary(dictionary);
    // Without a stored format the member keeps its value, "mp3" in a new sound.
    if (const engine::PlistValue text = kzattributes::presentText(dictionary, "fileFormat")) fileFormat = text.getString();
}

engine::Dictionary* KZModelSound::getDictionary() {
    engine::Dictionary* dictionary = KZModel::getDictionary();
    dictionary->setString(fileFormat, "fileFormat");
    return dictionary;
}

KZModel* KZModelSound::clone() {
    // Only the format is carried over; audioId and the play flags start at their defaults, so the
    // copy is silent.
    auto* copy = static_cast<KZModelSound*>(finishClone(new KZModelSound()));
    copy->fileFormat = fileFormat;
    return copy;
}

std::string KZModelSound::getFilePath() const {
    return "data/sounds/KZModelSound_ID" + std::to_string(static_cast<int>(getId())) + "." + fileFormat;
}

void KZModelSound::stopMusicTrack() { audio().stopMusic(true); }

void KZModelSound::watchEffect(int id) {
    // The effect may end after the sound has left the registry: the callback
    // finds it by id, and finds nothing then.
    audio().setFinishCallback(id, [sound = KZLinkedModel<KZModelSound>(this)](int finished, const std::string&) {
        KZModelSound* alive = sound.get();
        // A replay may have stored a newer id: when effect 4 ends while audioId is 5, the 5 must
        // stay.
        if (alive && finished == alive->audioId) alive->audioId = -1;
    });
}

int KZModelSound::playEffect(bool loop) {
    if (effectsMuted()) return -1;
    if (music) {
        music = false;
        stopMusicTrack();
    }
    usedAudio = true;
    audioId = audio().playEffect(getFilePath(), loop, 1.0f);
    playing = true;
    if (!loop) watchEffect(audioId);
    return audioId;
}

void KZModelSound::playBackgroundMusic(bool loop) {
    if (playing) return;
    stopAllMusic();
    music = true;
    playing = true;
    musicLoop = loop;
    // playing goes back to false, or the check at the top would swallow the request repeated after
    // unmuting.
    if (musicMuted()) {
        playing = false;
        return;
    }
    if (audioId >= 0) {
        audioId = -1;
        audio().uncacheEffect(getFilePath());
    }
    stopAllMusic();
    stopMusicTrack();
    usedAudio = true;
    audio().playMusic(getFilePath(), loop);
}

void KZModelSound::stop(int id) {
    // The id is resolved before audioId is cleared, because a negative id stands for audioId.
    audio().stopEffect(resolveId(id));
    audioId = -1;
    playing = false;
    if (music) stopMusicTrack();
}

void KZModelSound::stopAllMusic() {
    for (KZModel* model : KZModelController::sharedModelController()->getModelsOfClass(kClassName)) {
        auto* sound = dynamic_cast<KZModelSound*>(model);
        if (!sound || !sound->music) continue;
        audio().stopEffect(sound->audioId);
        sound->audioId = -1;
        sound->playing = false;
        sound->stopMusicTrack();
    }
}

void KZModelSound::finishLoop() {
    if (audioId < 0 || !audio().isLoop(audioId)) return;
    // playEffect sets no callback for a loop, so it is installed here, before the loop flag is
    // cleared and the effect can end.
    watchEffect(audioId);
    audio().setLoop(audioId, false);
}

void KZModelSound::setVolume(int id, float volume) { audio().setVolume(resolveId(id), volume); }

float KZModelSound::getVolume(int id) const { return audio().getVolume(resolveId(id)); }
