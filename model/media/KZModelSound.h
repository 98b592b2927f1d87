#pragma once
// One sound file, "data/sounds/KZModelSound_ID<id>.<format>", played either
// as an effect (several at once, each with an audio id) or as the one
// background-music track. Both mute switches of the saved settings are
// obeyed; a music request made while music is muted is remembered (music
// flag and loop flag) so that unmuting can start it.
#include <string>

#include "model/KZModel.h"

// The saved settings' two mute switches. The layer that keeps the settings
// installs an implementation (KZModelSound::setMuteFlags); without one
// nothing is muted.
class KZSoundMuteFlags {
public:
    virtual ~KZSoundMuteFlags() = default;
    virtual bool areEffectsMuted() const = 0;
    virtual bool isMusicMuted() const = 0;
};

class KZModelSound : public KZModel {
public:
    static constexpr const char* kClassName = "KZModelSound";
    KZModelSound();
    // Stops the music when this sound is the requested music, else drops the
    // file from the effects cache.
    ~KZModelSound() override;

    // Not owned; null: nothing is muted. Returns the flags it replaces.
    static const KZSoundMuteFlags* setMuteFlags(const KZSoundMuteFlags* flags);

    void initWithDictionary(const engine::PlistDictionary& dictionary) override;
    engine::Dictionary* getDictionary() override;
    // A registered sound of the same file format.
    KZModel* clone() override;

    std::string getFilePath() const;
    const std::string& getFileFormat() const { return fileFormat; }
    void setFileFormat(const std::string& value) { fileFormat = value; }

    // The audio id, or -1 when effects are muted.
    int playEffect(bool loop);
    // Ignored while this sound is considered playing; else stops every music
    // and starts this one unless music is muted.
    void playBackgroundMusic(bool loop);
    // A negative id stops the own id.
    void stop(int id = -1);
    // Every sound that is the requested music stops.
    static void stopAllMusic();
    // A looping effect ends after its current pass.
    void finishLoop();
    // A negative id means the own id.
    void setVolume(int id, float volume);
    float getVolume(int id) const;

    int getAudioId() const { return audioId; }
    bool isBackgroundMusic() const { return music; }
    bool isMusicLooped() const { return musicLoop; }
    bool isPlaying() const { return playing; }

private:
    // Forgets the own id when that effect ends by itself.
    void watchEffect(int id);
    void stopMusicTrack();
    int resolveId(int id) const { return id < 0 ? audioId : id; }

    std::string fileFormat = "mp3";
    int audioId = -1;
    bool music = false;
    bool playing = false;
    bool musicLoop = false;
    bool usedAudio = false;  // played at least once
};
