/*
 * Keeps the player's powerup stock, refill timers, character unlocks and flags in memory and moves
 * them to and from the user-defaults store. Construction and reset fill in defaults from the
 * models; load then lays the stored values over them and is what allows save to write. Refill
 * timers raise the stock through the one-second update and are reckoned from calendar time, so
 * time spent with the game closed counts too. Lists are stored as numbered text entries plus a
 * count, while scores, lock states and checkpoints travel as texts made by their own functions.
 */
#include "progress/SettingsController.h"

#include <algorithm>
#include <cinttypes>
#include <limits>
#include <vector>

#include "model/KZHelpers.h"
#include "model/KZModel.h"
#include "model/KZModelController.h"
#include "platform/base/Numbers.h"
#include "platform/base/Scheduler.h"
#include "platform/graphics/Director.h"
#include "platform/base/UserDefaults.h"
#include "progress/LockStates.h"
#include "progress/ProgressLinks.h"
#include "progress/ProgressText.h"
#include "progress/ScoreRecords.h"

namespace {

KZPSettingsController* sharedController = nullptr;

const char* const kCharacterClass = "KZModelAssetCharacter";
const char* const kPowerupButtonClass = "KZModelObjectButtonPowerup";

void log(const std::string& line) { debugLog("%s", line.c_str()); }

engine::UserDefaults& store() { return engine::UserDefaults::sharedUserDefaults(); }

std::vector<KZModel*> characterModels() {
    return KZModelController::sharedModelController()->getModelsOfClass(kCharacterClass);
}

bool isFreeCharacter(KZModel* character) {
    return modelAttributeText(character, "Purchase Method") == "kFree";
}

std::string numberedKey(const char* prefix, int n) { return prefix + std::to_string(n); }

// Timer sums saturate: stored times and periods may be anything.
int64_t saturatingSub(int64_t a, int64_t b) {
    int64_t result = 0;
    // The builtin reports overflow instead of wrapping. Taking away a negative number can only
    // overflow upwards, so 1 minus the smallest int64 gives the largest one; otherwise the
    // overflow is downwards.
    if (!__builtin_sub_overflow(a, b, &result)) return result;
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int clampToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The "key:value" texts of the numbered entries below a count, logged as
// they are read; a missing field is empty.
std::vector<std::pair<std::string, std::string>> readPairs(const char* countKey, const char* prefix,
                                                           const char* countLine, const char* entryLine) {
    engine::UserDefaults& s = store();
    const int count = s.getIntegerForKey(countKey, 0);
    log(countLine + std::to_string(count));
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int n = 0; n < count; ++n) {
        const std::string key = numberedKey(prefix, n);
        const std::string text = s.getStringForKey(key);
        log(entryLine + key + " = " + text);
        std::vector<std::string> f = progresstext::splitFields(text, 2);
        pairs.emplace_back(f[0], f[1]);
    }
    return pairs;
}

}  // namespace

KZPSettingsController* KZPSettingsController::sharedSettingsController() {
    if (!sharedController) sharedController = new KZPSettingsController();
    return sharedController;
}

void KZPSettingsController::purgeSharedSettingsController() {
    KZPSettingsController* old = sharedController;
    // The pointer is cleared before the release, so a request for the shared controller during the
    // old one's destruction cannot hand out the object being destroyed. Nothing is saved here:
    // unsaved changes go with the old controller.
    sharedController = nullptr;
    engine::safeRelease(old);
}

KZPSettingsController::KZPSettingsController() {
    engine::Director::sharedDirector()->getScheduler()->scheduleSelector(
        engine::scheduleSelectorOf(&KZPSettingsController::update), this, 1.0f, false);
    reset();
}

KZPSettingsController::~KZPSettingsController() {
    engine::Director::sharedDirector()->getScheduler()->unscheduleAllForTarget(this);
}

// Inventory and refill timers

int KZPSettingsController::getInventory(KZModel* powerup) {
    if (!powerup) return 0;
    // Looking up an unknown id adds it with stock 0, and from then on save writes an entry for it.
    return inventory[powerup->getId()];
}

void KZPSettingsController::setInventory(KZModel* powerup, int count) {
    if (!powerup) return;
    inventory[powerup->getId()] = count;
}

void KZPSettingsController::startRefill(unsigned powerupId, int minutes, int maxStock) {
    if (refillTimers.count(powerupId)) return;
    if (inventory[powerupId] >= maxStock) return;
    KZPRefillTimer timer;
    timer.startTime = linkedCalendarTime();
    // Multiplied in 64 bits and then clamped: 40,000,000 minutes make 2,400,000,000 seconds, more
    // than a 32-bit int holds, and become 2,147,483,647.
    timer.periodSeconds = clampToInt(int64_t{minutes} * 60);
    timer.powerupId = powerupId;
    timer.maxStock = maxStock;
    refillTimers[powerupId] = timer;
}

int KZPSettingsController::getRefillTimeLeft(unsigned powerupId) const {
    auto found = refillTimers.find(powerupId);
    if (found == refillTimers.end()) return 0;
    const KZPRefillTimer& t = found->second;
    // Period minus elapsed time: 600 seconds started 250 seconds ago leave 350. The result is zero
    // or negative once the period is over and the next update has not yet handled it.
    return clampToInt(saturatingSub(t.periodSeconds, saturatingSub(linkedCalendarTime(), t.startTime)));
}

void KZPSettingsController::update(float) {
    const int64_t now = linkedCalendarTime();
    // Due timers are copied out first because the second loop erases from refillTimers, which
    // would break the iteration over it here.
    std::vector<KZPRefillTimer> due;
    for (const auto& [id, timer] : refillTimers) {
        if (saturatingSub(now, timer.startTime) >= timer.periodSeconds) {
            inventory[timer.powerupId] += 1;
            due.push_back(timer);
        }
    }
    // At most one unit per step however long ago the period ended; the next
    // period starts now.
    for (const KZPRefillTimer& timer : due) {
        // The old timer must go before startRefill, which does nothing while one exists for the
        // powerup. The period is handed over in minutes again: 1800 seconds become 30, which
        // startRefill turns back into 1800.
        refillTimers.erase(timer.powerupId);
        if (inventory[timer.powerupId] < timer.maxStock)
            startRefill(timer.powerupId, timer.periodSeconds / 60, timer.maxStock);
    }
}

void KZPSettingsController::loadInventoryMap() {
    log("[KZPSettingsController] - loadInventoryMap");
    KZModelController* models = KZModelController::sharedModelController();
    for (KZModel* button : models->getModelsOfClass(kPowerupButtonClass)) {
        if (!linkedScreenOfChild(button)) continue;
        const float maxRefillValue = modelAttributeFloat(button, "Max Refill");
        // Written as a negated test so that a NaN value is skipped along with zero and negative
        // ones.
        if (!(maxRefillValue > 0)) continue;
        const int maxRefill = engine::floatToInt(maxRefillValue);
        KZModel* powerup = models->getModelById(engine::parseUnsigned(modelAttributeText(button, "Powerup Selection")));
        if (!powerup) continue;
        // Assigned, not added: stock already held is replaced, and of two buttons for one powerup
        // the later sets the value. That is why load calls this before it reads the saved stock.
        inventory[powerup->getId()] = maxRefill;
        log(engine::formatString("[KZPSettingsController] - refill - %d", maxRefill));
    }
}

// Characters

bool KZPSettingsController::isCharacterUnlocked(int index) {
    // Indices outside the character list name no character.
    if (index < 0) return false;
    const unsigned key = static_cast<unsigned>(index);
    // A stored answer wins over the purchase rule, so a character unlocked by unlockCharacter
    // stays unlocked; the rule is asked only for an index with no entry yet.
    auto found = unlockedCharacters.find(key);
    if (found != unlockedCharacters.end()) return found->second;
    std::vector<KZModel*> characters = characterModels();
    if (characters.empty()) {
        unlockedCharacters[key] = false;
        return false;
    }
    if (key >= characters.size()) return false;
    bool unlocked = isFreeCharacter(characters[key]);
    unlockedCharacters[key] = unlocked;
    return unlocked;
}

void KZPSettingsController::unlockCharacter(int index) {
    if (index >= 0) unlockedCharacters[static_cast<unsigned>(index)] = true;
}

// Play counters

namespace {
std::string playedKey(const std::string& screenName) {
    std::string name = screenName;
    // A screen named "Bonus Level" is counted under ScreenPlayed-Bonus_Level; reading and
    // increasing share this key.
    std::replace(name.begin(), name.end(), ' ', '_');
    return "ScreenPlayed-" + name;
}
}  // namespace

int KZPSettingsController::getScreenPlayedCount(const std::string& screenName) const {
    return store().getIntegerForKey(playedKey(screenName), 0);
}

void KZPSettingsController::increaseScreenPlayedCount(const std::string& screenName) {
    const std::string key = playedKey(screenName);
    store().setIntegerForKey(key, store().getIntegerForKey(key, 0) + 1);
    store().flush();
}

void KZPSettingsController::reset() {
    // Matters when no character models are loaded yet: index 0 is then unlocked. With models
    // present the loop below overwrites it by the purchase rule.
    unlockedCharacters[0] = true;
    std::vector<KZModel*> characters = characterModels();
    for (std::size_t i = 0; i < characters.size(); ++i)
        unlockedCharacters[static_cast<unsigned>(i)] = isFreeCharacter(characters[i]);
    selectedCharacter = 0;
    refillTimers.clear();
    inventory.clear();
    loadInventoryMap();
}

// Saving and loading

void KZPSettingsController::save() {
    // A controller that has not loaded holds no restored progress, and writing its defaults would
    // replace what the player has stored.
    if (!loaded) {
        log("[KZPSettingsController] - save while not loaded  = reset - issue prevented");
        return;
    }
    log("[KZPSettingsController] - save");
    engine::UserDefaults& s = store();
    s.setStringForKey("VZ_Version", linkedDataVersion());
    s.setStringForKey("KZP_Scores", serializeScores());
    s.setStringForKey("KZP_LockStates", serializeLockStates());
    s.setStringForKey("PKZ_Checkpoints", serializeCheckpoints());

    int n = 0;
    // The whole start time: the same text as the old low 32 bits until 2106.
    for (const auto& [id, t] : refillTimers)
        s.setStringForKey(numberedKey("KZP_RefillPowerup_", n++),
                          engine::formatString("%u:%d:%d:%" PRId64, t.powerupId, t.maxStock, t.periodSeconds, t.startTime));
    // Written after the entries, with n one past the last number used. When fewer are saved than
    // before, the old higher-numbered entries are not removed here, but load stops at this count
    // and does not read them.
    s.setIntegerForKey("KZP_RefillPowerup_count", n);

    n = 0;
    for (const auto& [id, stock] : inventory)
        s.setStringForKey(numberedKey("KZP_Inventory_", n++), engine::formatString("%u:%d", id, stock));
    s.setIntegerForKey("KZP_Inventory_count", n);

    n = 0;
    for (const auto& [index, unlocked] : unlockedCharacters)
        s.setStringForKey(numberedKey("KZP_Character_", n++), engine::formatString("%u:%d", index, unlocked ? 1 : 0));
    s.setIntegerForKey("KZP_Characters_count", n);

    s.setIntegerForKey("KZP_selectedCharacter", selectedCharacter);
    s.setBoolForKey("KZP_removeAds", removeAds);
    s.setBoolForKey("KZP_fullscreen", fullscreen);
    s.setBoolForKey("KZP_muteEffectsSound", muteEffectsSound);
    s.setBoolForKey("KZP_muteBackgroundSound", muteBackgroundSound);

    // The store keeps the previous file when it cannot write; say so rather
    // than report a save that did not happen.
    if (s.flush())
        log("[KZPSettingsController] - save complete");
    else
        log("[KZPSettingsController] - save failed");
}

void KZPSettingsController::load() {
    // Defaults go in first so that saved stock overrides them; a refillable powerup with no saved
    // entry keeps its default.
    loadInventoryMap();
    log("[KZPSettingsController] - load");
    engine::UserDefaults& s = store();
    loadScores(s.getStringForKey("VZ_Version"), s.getStringForKey("KZP_Scores"));
    parseLockStates(s.getStringForKey("KZP_LockStates"));
    parseCheckpoints(s.getStringForKey("PKZ_Checkpoints"));

    const int64_t now = linkedCalendarTime();
    const int timers = s.getIntegerForKey("KZP_RefillPowerup_count", 0);
    for (int n = 0; n < timers; ++n) {
        const std::string text = s.getStringForKey(numberedKey("KZP_RefillPowerup_", n));
        log("REFILL value: " + text);
        std::vector<std::string> f = progresstext::splitFields(text, 4);
        KZPRefillTimer t;
        t.powerupId = engine::parseUnsigned(f[0]);
        t.maxStock = engine::parseInt(f[1]);
        // A timer cannot have started before 1970 or after now, and a period
        // lasts at least a second.
        t.periodSeconds = std::max(engine::parseInt(f[2]), 1);
        // A start time in the future, say after the clock was set back, becomes now, so the wait
        // is at most one full period. The inner max keeps the upper bound at 0 or more, since
        // std::clamp needs its bounds in order.
        t.startTime = std::clamp<int64_t>(engine::parseInt64(f[3]), 0, std::max<int64_t>(now, 0));
        // Keyed by the timer's own id, which update relies on when it erases by powerupId. A later
        // entry for the same powerup replaces an earlier one.
        refillTimers[t.powerupId] = t;
        log(engine::formatString("REFILL %d: %u:%d:%d:%" PRId64, n, t.powerupId, t.maxStock, t.periodSeconds,
                                 t.startTime));
    }

    for (const auto& [key, value] : readPairs("KZP_Inventory_count", "KZP_Inventory_", "invenotory count: ", "load invenotory: "))
        inventory[engine::parseUnsigned(key)] = engine::parseInt(value);
    // Only the value 1 unlocks.
    for (const auto& [key, value] : readPairs("KZP_Characters_count", "KZP_Character_", "characters count: ", "load character: "))
        unlockedCharacters[engine::parseUnsigned(key)] = engine::parseInt(value) == 1;

    selectedCharacter = s.getIntegerForKey("KZP_selectedCharacter", 0);
    removeAds = s.getBoolForKey("KZP_removeAds");
    fullscreen = s.getBoolForKey("KZP_fullscreen");
    muteEffectsSound = s.getBoolForKey("KZP_muteEffectsSound");
    muteBackgroundSound = s.getBoolForKey("KZP_muteBackgroundSound");
    loaded = true;
    log("[KZPSettingsController] - load complete");
}
