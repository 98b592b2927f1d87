#pragma once
// The player's progress between runs: powerup inventory and refill timers,
// unlocked and selected characters and the flags, saved with the score,
// checkpoint and lock-state texts to the user-defaults store. One shared
// instance, made on first use; the scheduler runs its refill step once a
// second. Main thread only.
#include <cstdint>
#include <map>
#include <string>

#include "platform/base/Ref.h"

class KZModel;

struct KZPRefillTimer {
    int64_t startTime = 0;  // seconds since 1970 when the timer started
    int periodSeconds = 0;
    unsigned powerupId = 0;
    int maxStock = 0;       // refilling stops at this stock
};

class KZPSettingsController : public engine::Ref {
public:
    static KZPSettingsController* sharedSettingsController();
    // The next shared controller is a fresh one that has not loaded.
    static void purgeSharedSettingsController();

    ~KZPSettingsController() override;

    // The refill step; the elapsed time is ignored.
    void update(float elapsed) override;
    // Writes everything and flushes the store; refused until loaded.
    virtual void save();
    // Restores everything from the store, merging into what is in memory.
    virtual void load();

    int getInventory(KZModel* powerup);
    void setInventory(KZModel* powerup, int count);
    void startRefill(unsigned powerupId, int minutes, int maxStock);
    int getRefillTimeLeft(unsigned powerupId) const;
    // Default stock of the refillable powerup buttons placed on screens.
    void loadInventoryMap();

    bool isCharacterUnlocked(int index);
    void unlockCharacter(int index);
    int getSelectedCharacter() const { return selectedCharacter; }
    void setSelectedCharacter(int index) { selectedCharacter = index; }

    bool isAdsRemoved() const { return removeAds; }
    void setAdsRemoved(bool value) { removeAds = value; }
    bool isFullscreen() const { return fullscreen; }
    void setFullscreen(bool value) { fullscreen = value; }
    bool isSlowLoading() const { return slowLoading; }
    void setSlowLoading(bool value) { slowLoading = value; }

    // Play counters live in the store only; each increase is flushed at once.
    int getScreenPlayedCount(const std::string& screenName) const;
    void increaseScreenPlayedCount(const std::string& screenName);

    // Characters by their purchase rule, selection 0, no timers, default
    // inventory. Flags, scores, checkpoints and lock states stay.
    void reset();

protected:
    KZPSettingsController();

private:
    std::map<unsigned, KZPRefillTimer> refillTimers;
    std::map<unsigned, int> inventory;
    std::map<unsigned, bool> unlockedCharacters;
    bool removeAds = false;
    bool slowLoading = false;
    bool fullscreen = false;

public:
    // Read and written directly by the sound code.
    bool muteEffectsSound = false;
    bool muteBackgroundSound = false;

private:
    int selectedCharacter = 0;
    bool loaded = false;
};
