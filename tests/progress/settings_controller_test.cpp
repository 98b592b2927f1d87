/*
 * Exercises how the settings controller saves, loads and resets progress, and how it steps its
 * refill timers. Most tests take a controller from loadedController(), change state through it and
 * through the global score, lock, checkpoint and stock records, and save. They then look at the
 * raw strings in the store, or call forgetEverything() and load again to see what survived. Time
 * is the variable now, which a test assigns to move the clock. Defaults for stock and characters
 * come from models in the registry, so tests of those register models first and load or query
 * afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>

#include "model/attributes/KZPAttributeFloat.h"
#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "platform/base/Scheduler.h"
#include "platform/base/UserDefaults.h"
#include "platform/graphics/Director.h"
#include "progress/LockStates.h"
#include "progress/ScoreRecords.h"
#include "progress/SettingsController.h"
#include "tests/progress/ProgressFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using progresstest::ProgressFixture;

class SettingsControllerTest : public ProgressFixture {};

// Every key in its text form, read from the file by a second store.
TEST_F(SettingsControllerTest, SaveWritesEveryKeyInItsTextForm) {
    KZPSettingsController* c = loadedController();
    scoreRecords[""].coins.best = 4;
    getLockState("Level 2") = false;
    checkpointRecordForWorld("Level 1").levelSectionId = 9;
    // The stock has to be set before startRefill, which starts no timer for a powerup already at
    // its maximum.
    setStock(7, 0);
    setStock(3, 1);
    now = 1700000000;
    c->startRefill(7, 10, 3);
    c->startRefill(3, 2, 5);
    c->unlockCharacter(2);
    c->setSelectedCharacter(2);
    c->setAdsRemoved(true);
    c->muteBackgroundSound = true;
    c->save();

    // This separate store reads the file itself, so a value that only reached the shared store's
    // memory would show up as missing.
    engine::UserDefaults file;
    file.setDataDirectory(dir.path());
    file.setStoreName(storeName);
    // A refill entry is id, maximum, period in seconds and start time: startRefill(7, 10, 3)
    // becomes 7:3:600:1700000000, its 10 minutes turned into 600 seconds. Entries are numbered by
    // ascending id and not by the order of the calls, so 3 comes before 7. Character 0 is written
    // as unlocked although the test never unlocked it.
    const std::pair<const char*, const char*> expected[] = {
        {"VZ_Version", "1.0.0"},
        {"KZP_Scores", "<kzp_score_global>:0 0 0 0 0 0 4 0 0"},
        {"KZP_LockStates", "Level 2:0"},
        {"PKZ_Checkpoints", "Level 1:0 0 0 0 0 9"},
        {"KZP_RefillPowerup_0", "3:5:120:1700000000"},
        {"KZP_RefillPowerup_1", "7:3:600:1700000000"},
        {"KZP_RefillPowerup_count", "2"},
        {"KZP_Inventory_0", "3:1"},
        {"KZP_Inventory_1", "7:0"},
        {"KZP_Inventory_count", "2"},
        {"KZP_Character_0", "0:1"},
        {"KZP_Character_1", "2:1"},
        {"KZP_Characters_count", "2"},
        {"KZP_selectedCharacter", "2"},
        {"KZP_removeAds", "1"},
        {"KZP_fullscreen", "0"},
        {"KZP_muteEffectsSound", "0"},
        {"KZP_muteBackgroundSound", "1"},
    };
    // The fallback text tells a missing key apart from one stored with an empty value.
    for (const auto& [key, text] : expected) EXPECT_EQ(file.getStringForKey(key, "<absent>"), text) << key;
}

TEST_F(SettingsControllerTest, EveryKeyRoundTripsOverTheStoreFile) {
    KZPSettingsController* c = loadedController();
    scoreRecords[""].distance.best = 123.25f;
    scoreRecords["World"].points.total = 40;
    scoreRecords["World"].saveCheckpoint();
    getLockState("Door") = false;
    getLockState("Vault");
    checkpointRecordForWorld("World").position = {5, 6};
    now = 1000;
    setStock(11, 1);
    c->startRefill(11, 1, 4);
    setStock(12, 9);
    c->unlockCharacter(3);
    c->setSelectedCharacter(3);
    c->setAdsRemoved(true);
    c->setFullscreen(true);
    c->muteEffectsSound = true;
    c->muteBackgroundSound = true;
    c->save();
    // Taken before forgetEverything, because the records they are built from are global and are
    // emptied there. Comparing the text forms covers all the serialized fields at once.
    const std::string scores = serializeScores(), locks = serializeLockStates(), checkpoints = serializeCheckpoints();

    forgetEverything();
    c = loadedController();
    EXPECT_EQ(serializeScores(), scores);
    EXPECT_EQ(serializeLockStates(), locks);
    EXPECT_EQ(serializeCheckpoints(), checkpoints);
    // A one-minute period of which nothing has been used up.
    EXPECT_EQ(c->getRefillTimeLeft(11), 60);
    EXPECT_EQ(stock(11), 1);
    EXPECT_EQ(stock(12), 9);
    EXPECT_TRUE(c->isCharacterUnlocked(3));
    EXPECT_EQ(c->getSelectedCharacter(), 3);
    EXPECT_TRUE(c->isAdsRemoved());
    EXPECT_TRUE(c->isFullscreen());
    EXPECT_TRUE(c->muteEffectsSound);
    EXPECT_TRUE(c->muteBackgroundSound);
    EXPECT_FALSE(c->isSlowLoading());  // never saved
}

TEST_F(SettingsControllerTest, AControllerThatHasNotLoadedRefusesToSave) {
    KZPSettingsController* first = KZPSettingsController::sharedSettingsController();
    engine::ScopedLogCapture log;
    first->save();
    // The whole list of lines is compared, so a refused save must log this one line and nothing
    // about completion.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[KZPSettingsController] - save while not loaded  = reset - issue prevented"});
    EXPECT_FALSE(std::filesystem::exists(storePath()));

    loadedController()->save();
    EXPECT_TRUE(std::filesystem::exists(storePath()));
    EXPECT_TRUE(log.contains("[KZPSettingsController] - save complete"));

    // Being loaded belongs to the instance. The controller made after a purge has to load before
    // it may save, even though the one before it had loaded.
    KZPSettingsController::purgeSharedSettingsController();
    KZPSettingsController* fresh = KZPSettingsController::sharedSettingsController();
    std::size_t before = log.lines().size();
    fresh->save();
    EXPECT_EQ(log.lines().back(), "[KZPSettingsController] - save while not loaded  = reset - issue prevented");
    EXPECT_EQ(log.lines().size(), before + 1);
}

TEST_F(SettingsControllerTest, AFailedFlushIsNotReportedAsComplete) {
    // A file where the store's folder should be: the folder cannot be made.
    std::string blocker = dir.write("blocked", "x");
    engine::UserDefaults::sharedUserDefaults().setDataDirectory(blocker);
    // Loading works without a usable folder and the controller counts as loaded, so the save below
    // gets as far as the flush and fails there.
    KZPSettingsController* c = loadedController();
    engine::ScopedLogCapture log;
    c->save();
    EXPECT_TRUE(log.contains("[KZPSettingsController] - save failed"));
    EXPECT_FALSE(log.contains("save complete"));
}

TEST_F(SettingsControllerTest, ACorruptStoreIsMovedAsideAndReadsAsDefaults) {
    KZPSettingsController* c = loadedController();
    c->setFullscreen(true);
    c->setSelectedCharacter(4);
    getLockState("Door") = false;
    c->save();
    dir.write(storeRelativePath(), "<plist><dict><key>KZP_fullscreen</key><string>1");  // cut off mid-write

    forgetEverything();
    c = loadedController();
    // The cut text still holds a readable 1 for this key, yet the flag is off: a damaged file is
    // dropped as a whole and not used up to the point of damage.
    EXPECT_FALSE(c->isFullscreen());
    EXPECT_EQ(c->getSelectedCharacter(), 0);
    EXPECT_TRUE(lockStateMap.empty());
    EXPECT_TRUE(std::filesystem::exists(storePath() + ".corrupt"));
    // The damaged file was renamed, not copied, so nothing is left under the store's own name
    // until the next save.
    EXPECT_FALSE(std::filesystem::exists(storePath()));

    c->save();  // the next save writes a fresh file beside the one set aside
    EXPECT_TRUE(std::filesystem::exists(storePath()));
    EXPECT_EQ(testsupport::readFile(storePath() + ".corrupt"), "<plist><dict><key>KZP_fullscreen</key><string>1");
}

TEST_F(SettingsControllerTest, LoadMergesIntoMemoryAndRunsTheLockListeners) {
    KZPSettingsController* c = loadedController();
    setStock(5, 2);
    c->save();
    setStock(6, 8);  // not in the store: stays
    setStock(5, 0);  // in the store: overridden
    int calls = 0;
    addLockStateListener(this, [&] { ++calls; });
    // A second load on the same controller does not clear memory first. Stored ids replace what is
    // there, as 5 goes from 0 back to 2, while ids the store does not know keep their value.
    c->load();
    EXPECT_EQ(stock(5), 2);
    EXPECT_EQ(stock(6), 8);
    // The listeners run once per load, and also when the load brought no lock state of its own.
    EXPECT_EQ(calls, 1);
}

TEST_F(SettingsControllerTest, NumberedEntriesWithMissingFieldsReadAsZero) {
    // The entries go into the shared store before a controller exists, so that loading the
    // controller reads them.
    engine::UserDefaults& s = engine::UserDefaults::sharedUserDefaults();
    s.setIntegerForKey("KZP_Inventory_count", 3);
    s.setStringForKey("KZP_Inventory_0", "4");
    s.setStringForKey("KZP_Inventory_1", "");
    // Text where a number belongs reads as 0, and the extra third field is not taken in its place,
    // so the stock of 9 is 0 and not 7.
    s.setStringForKey("KZP_Inventory_2", "9:x:7");
    s.setIntegerForKey("KZP_Characters_count", 3);
    s.setStringForKey("KZP_Character_0", "2:1");
    s.setStringForKey("KZP_Character_1", "3:5");  // only 1 unlocks
    s.setStringForKey("KZP_Character_2", "4");
    KZPSettingsController* c = loadedController();
    EXPECT_EQ(stock(4), 0);
    EXPECT_EQ(stock(0), 0);
    EXPECT_EQ(stock(9), 0);
    EXPECT_TRUE(c->isCharacterUnlocked(2));
    EXPECT_FALSE(c->isCharacterUnlocked(3));
    EXPECT_FALSE(c->isCharacterUnlocked(4));
}

TEST_F(SettingsControllerTest, PlayCountersLiveInTheStoreAndFlushAtOnce) {
    KZPSettingsController* c = KZPSettingsController::sharedSettingsController();  // not loaded: still counts
    EXPECT_EQ(c->getScreenPlayedCount("Level 1"), 0);
    c->increaseScreenPlayedCount("Level 1");
    c->increaseScreenPlayedCount("Level 1");
    EXPECT_EQ(c->getScreenPlayedCount("Level 1"), 2);

    // No save was called, so a second store can find the count in the file only because each
    // increase flushes by itself.
    engine::UserDefaults file;
    file.setDataDirectory(dir.path());
    file.setStoreName(storeName);
    // The space in the screen name becomes an underscore in the key.
    EXPECT_EQ(file.getStringForKey("ScreenPlayed-Level_1"), "2");
}

// Refill timers

TEST_F(SettingsControllerTest, ARefillStartsOnlyBelowTheMaximumAndOnce) {
    KZPSettingsController* c = loadedController();
    now = 500;
    setStock(1, 3);
    // Stock 3 meets the maximum of 3, so no timer is made and the time left reads 0.
    c->startRefill(1, 5, 3);  // at the maximum
    EXPECT_EQ(c->getRefillTimeLeft(1), 0);
    setStock(1, 2);
    c->startRefill(1, 5, 3);
    EXPECT_EQ(c->getRefillTimeLeft(1), 300);
    now = 600;
    // 100 of the 300 seconds are gone, which leaves 200. Had this call replaced the timer, the
    // one-minute period would leave 60.
    c->startRefill(1, 1, 9);  // already running: unchanged
    EXPECT_EQ(c->getRefillTimeLeft(1), 200);
}

TEST_F(SettingsControllerTest, OneStepAddsOneAndRestartsWithTheFullPeriod) {
    KZPSettingsController* c = loadedController();
    now = 1000;
    setStock(2, 0);
    c->startRefill(2, 1, 3);
    c->save();

    // The period passes three times while the player is closed.
    forgetEverything();
    // That is 190 seconds after the start, so three periods have passed.
    now = 1000 + 3 * 60 + 10;
    c = loadedController();
    // A due timer adds one unit however many periods went by, and restarts from the present time.
    // The result is a stock of 1 and a full 60 seconds left, with no credit for the other two
    // periods or the 10 spare seconds.
    c->update(1);
    EXPECT_EQ(stock(2), 1);
    EXPECT_EQ(c->getRefillTimeLeft(2), 60);
    // The clock has not moved since the restart, so this step finds nothing due.
    c->update(1);
    EXPECT_EQ(stock(2), 1);

    // Two more full minutes bring the stock from 1 to the maximum of 3, and the step that reaches
    // it drops the timer.
    now += 60;
    c->update(1);
    now += 60;
    c->update(1);
    EXPECT_EQ(stock(2), 3);
    EXPECT_EQ(c->getRefillTimeLeft(2), 0);  // full: no timer left
}

TEST_F(SettingsControllerTest, TheSchedulerStepsTheTimersOnceASecond) {
    KZPSettingsController* c = loadedController();
    now = 0;
    setStock(2, 0);
    c->startRefill(2, 1, 10);
    engine::Scheduler* scheduler = engine::Director::sharedDirector()->getScheduler();
    now = 60;
    // The refill is already due by the clock, but the controller is stepped once per second of
    // scheduler time. The first half second only adds up, and the second one triggers the step.
    scheduler->update(0.5f);
    EXPECT_EQ(stock(2), 0);
    scheduler->update(0.5f);
    EXPECT_EQ(stock(2), 1);

    KZPSettingsController::purgeSharedSettingsController();
    // Purging has to take the controller off the scheduler, which would otherwise go on stepping
    // an instance that is no longer the shared one.
    EXPECT_FALSE(scheduler->hasEntries(c));
}

TEST_F(SettingsControllerTest, OldAndLateStartTimesReadBack) {
    // The old form wrote the low 32 bits; the new one writes the whole time.
    engine::UserDefaults& s = engine::UserDefaults::sharedUserDefaults();
    s.setIntegerForKey("KZP_RefillPowerup_count", 2);
    s.setStringForKey("KZP_RefillPowerup_0", "4:3:600:1700000000");
    // This value is 2 to the power of 32 plus 100, so keeping only 32 bits of it would read back
    // as 100. With the clock 30 seconds later, 570 of the 600 seconds remain.
    s.setStringForKey("KZP_RefillPowerup_1", "5:3:600:4294967396");  // after 2106
    now = 4294967396LL + 30;
    engine::ScopedLogCapture log;
    KZPSettingsController* c = loadedController();
    EXPECT_TRUE(log.contains("REFILL value: 4:3:600:1700000000"));
    EXPECT_TRUE(log.contains("REFILL 1: 5:3:600:4294967396"));
    EXPECT_EQ(c->getRefillTimeLeft(5), 570);
    // The clock now lies before the start of the timer for 5. The save below still writes that
    // start unchanged, because start times are limited to the present when loading and not when
    // saving.
    now = 1700000100;
    EXPECT_EQ(c->getRefillTimeLeft(4), 500);
    c->save();
    EXPECT_EQ(s.getStringForKey("KZP_RefillPowerup_0"), "4:3:600:1700000000");
    EXPECT_EQ(s.getStringForKey("KZP_RefillPowerup_1"), "5:3:600:4294967396");
}

TEST_F(SettingsControllerTest, StoredTimersOutsideTheirRangeAreBroughtIntoIt) {
    // Start times lie between 1970 and now, periods last at least a second.
    const int64_t maxTime = std::numeric_limits<int64_t>::max();
    // The clock reads 5000 during each load, so a start of 5001 is pulled back to 5000 while 4000
    // is kept. Numbers too long for their type end at the nearest limit instead of wrapping: the
    // huge start also becomes 5000, and the huge period becomes the largest int. A period of 0 or
    // less becomes 1 second.
    const struct {
        const char* stored;
        int64_t startTime;
        int periodSeconds;
    } cases[] = {
        {"7:5:60:-99999999999999999999", 0, 60},
        {"7:5:60:-5", 0, 60},
        {"7:5:60:99999999999999999999", 5000, 60},
        {"7:5:60:5001", 5000, 60},
        {"7:5:0:4000", 4000, 1},
        {"7:5:-99999999999:4000", 4000, 1},
        {"7:5:99999999999:4000", 4000, std::numeric_limits<int>::max()},
    };
    engine::UserDefaults& s = engine::UserDefaults::sharedUserDefaults();
    for (const auto& c : cases) {
        forgetEverything();
        s.setIntegerForKey("KZP_RefillPowerup_count", 1);
        s.setStringForKey("KZP_RefillPowerup_0", c.stored);
        now = 5000;
        KZPSettingsController* controller = loadedController();
        // Saving straight after the load exposes the corrected fields as text, before any step can
        // restart the timer.
        controller->save();
        EXPECT_EQ(s.getStringForKey("KZP_RefillPowerup_0"),
                  "7:5:" + std::to_string(c.periodSeconds) + ":" + std::to_string(c.startTime))
            << c.stored;
        // Whatever the clock says, the time left saturates and a due timer
        // refills.
        for (int64_t at : {int64_t{0}, maxTime}) {
            now = at;
            // The expected value is worked out in 64 bits and then cut to the int range. A start
            // of 4000 with the largest period gives 2147487647 at time 0, which is cut to
            // 2147483647. At the latest possible time the difference is far below the smallest int
            // and is cut to that.
            const int64_t left = std::min<int64_t>(c.startTime + c.periodSeconds - at, std::numeric_limits<int>::max());
            EXPECT_EQ(controller->getRefillTimeLeft(7), std::max<int64_t>(left, std::numeric_limits<int>::min()))
                << c.stored << " at " << at;
        }
        // The clock is still at its latest value from the loop above, so even the timer with the
        // longest period is due and must add exactly one.
        setStock(7, 0);
        controller->update(1);
        EXPECT_EQ(stock(7), 1) << c.stored;
    }
}

TEST_F(SettingsControllerTest, AVeryLongRefillPeriodSaturates) {
    KZPSettingsController* c = loadedController();
    // Both sums are too big here: the period in minutes times 60 does not fit an int, and the
    // start plus the period does not fit 64 bits. A wrapped result would look like a time in the
    // past, and the update would refill at once.
    now = std::numeric_limits<int64_t>::max() - 10;
    setStock(3, 0);
    c->startRefill(3, std::numeric_limits<int>::max(), 2);
    EXPECT_EQ(c->getRefillTimeLeft(3), std::numeric_limits<int>::max());
    c->update(1);
    EXPECT_EQ(stock(3), 0);
}

// Characters and inventory defaults, from models in the registry

TEST_F(SettingsControllerTest, ResetUnlocksExactlyTheFreeCharacters) {
    KZPSettingsController* c = loadedController();
    c->reset();
    EXPECT_TRUE(c->isCharacterUnlocked(0));  // no characters: index 0 stays open

    // Characters are numbered in the order they are registered, so index 0 is bought with game
    // currency, 1 is free and 2 is an in-app purchase.
    addModel("KZModelAssetCharacter", {{"Purchase Method", "kInGameCurrency"}});
    addModel("KZModelAssetCharacter", {{"Purchase Method", "kFree"}});
    addModel("KZModelAssetCharacter", {{"Purchase Method", "kInAppPurchase"}});
    // Index 2 is in the list and not free, so the reset locks it again. Index 5 has no model to
    // decide about it and keeps its unlock.
    c->unlockCharacter(2);
    c->unlockCharacter(5);
    c->setSelectedCharacter(2);
    c->setFullscreen(true);
    c->reset();
    EXPECT_FALSE(c->isCharacterUnlocked(0));
    EXPECT_TRUE(c->isCharacterUnlocked(1));
    EXPECT_FALSE(c->isCharacterUnlocked(2));
    EXPECT_TRUE(c->isCharacterUnlocked(5));  // beyond the list: stays
    EXPECT_EQ(c->getSelectedCharacter(), 0);
    EXPECT_TRUE(c->isFullscreen());  // flags are not reset
}

TEST_F(SettingsControllerTest, AnUnrecordedCharacterIsUnlockedByItsPurchaseMethod) {
    KZPSettingsController* c = loadedController();
    // Asking also records the answer. This false is stored for index 3 and is what the later query
    // gets.
    EXPECT_FALSE(c->isCharacterUnlocked(3));  // no characters at all

    addModel("KZModelAssetCharacter", {{"Purchase Method", "kFree"}});
    addModel("KZModelAssetCharacter", {{"Purchase Method", "kRewardedVideos"}});
    addModel("KZModelAssetCharacter", {{"Purchase Method", "kFree"}});
    EXPECT_FALSE(c->isCharacterUnlocked(1));
    EXPECT_TRUE(c->isCharacterUnlocked(2));
    EXPECT_FALSE(c->isCharacterUnlocked(3));  // stored false while there were none
    EXPECT_FALSE(c->isCharacterUnlocked(7));  // past the list
    EXPECT_FALSE(c->isCharacterUnlocked(-1));
    c->unlockCharacter(-1);
    c->save();
    // The count shows which indices left a record: 3 from the first query and 1 and 2 from the
    // later ones, next to 0. The query for 7, past a list that has entries, stored nothing, and
    // neither did -1.
    EXPECT_EQ(engine::UserDefaults::sharedUserDefaults().getIntegerForKey("KZP_Characters_count"), 4);  // 0, 1, 2, 3
}

namespace {

// A screen model that links its children in its connections entry, as the
// screen class writes them.
class ScreenStandIn : public KZModel {
public:
    ScreenStandIn() : KZModel("KZModelScreen", "Screen") {}
    // Extends the base entry with the ids of the children as strings. This is the link through
    // which a button is found to be on a screen.
    engine::Dictionary* getConnectionsDictionary() override {
        engine::Dictionary* d = KZModel::getConnectionsDictionary();
        engine::Array* ids = engine::Array::create();
        for (KZModel* child : children) ids->addObject(engine::String::create(std::to_string(child->getId())));
        d->setObject(ids, "children");
        return d;
    }
    std::vector<KZModel*> children;
};

}  // namespace

class InventoryDefaultsTest : public SettingsControllerTest {
protected:
    // Registers a button that refills the given powerup. A null maxRefill leaves the attribute at
    // its default of 3, which differs from "0", a set value that means no refill. A null screen
    // leaves the button registered but not placed anywhere.
    KZModel* addButton(const char* maxRefill, unsigned powerupId, ScreenStandIn* screen) {
        std::string id = std::to_string(powerupId);
        KZModel* button = addModel("KZModelObjectButtonPowerup", {{"Powerup Selection", id.c_str()}});
        KZPAttributeFloat* refill = button->addAttribute<KZPAttributeFloat>("Max Refill");
        refill->setDefaultValue(3);
        if (maxRefill) refill->setValue(engine::parseFloat(maxRefill));
        if (screen) screen->children.push_back(button);
        return button;
    }
    unsigned addPowerup() { return addModel("KZModelAssetPowerup", {})->getId(); }
    ScreenStandIn* addScreen() {
        auto* screen = new ScreenStandIn();
        KZModelController::sharedModelController()->addModel(screen);
        return screen;
    }
};

TEST_F(InventoryDefaultsTest, RefillablePowerupsPlacedOnAScreenStartFull) {
    ScreenStandIn* screen = addScreen();
    unsigned onScreen = addPowerup(), offScreen = addPowerup(), noRefill = addPowerup(), atDefault = addPowerup();
    addButton("5", onScreen, screen);
    addButton("4", offScreen, nullptr);
    addButton("0", noRefill, screen);
    addButton(nullptr, atDefault, screen);  // Max Refill left at its default
    addButton("6", 999, screen);            // no such powerup

    engine::ScopedLogCapture log;
    // The models are complete before this load, because loading is what works out the starting
    // stock.
    loadedController();
    EXPECT_EQ(stock(onScreen), 5);
    EXPECT_EQ(stock(offScreen), 0);
    EXPECT_EQ(stock(noRefill), 0);
    // An attribute left at its default counts like one that was set, so the stock starts at 3.
    EXPECT_EQ(stock(atDefault), 3);
    EXPECT_EQ(stock(999), 0);
    EXPECT_TRUE(log.contains("[KZPSettingsController] - refill - 5"));
}

TEST_F(InventoryDefaultsTest, AScreenProviderReplacesTheRegistryLookUp) {
    unsigned powerup = addPowerup();
    KZModel* button = addButton("2", powerup, nullptr);
    // The button is linked to no screen, so the stock of 2 can come only from this function. It
    // returns the button itself, since a result that is not null is enough to count as placed.
    progressLinks().screenOfChild = [button](KZModel* m) { return m == button ? m : nullptr; };
    loadedController();
    EXPECT_EQ(stock(powerup), 2);
}

TEST_F(InventoryDefaultsTest, AStoredStockOverridesTheDefault) {
    ScreenStandIn* screen = addScreen();
    unsigned a = addPowerup(), b = addPowerup();
    addButton("5", a, screen);
    addButton("5", b, screen);
    KZPSettingsController* c = loadedController();
    // The load has filled both to 5, so 1 is a value that cannot be mistaken for the default.
    // After the next load it must still be 1, which means stored stock is applied over the
    // default.
    setStock(a, 1);
    c->save();

    forgetEverything();
    loadedController();
    EXPECT_EQ(stock(a), 1);
    EXPECT_EQ(stock(b), 5);
    EXPECT_EQ(KZPSettingsController::sharedSettingsController()->getInventory(nullptr), 0);
    KZPSettingsController::sharedSettingsController()->setInventory(nullptr, 4);  // ignored
}

// The launch order: a controller made before the model files are read, then
// loaded again once they are.
TEST_F(InventoryDefaultsTest, AFreshStoreInTheLaunchOrder) {
    // No models exist yet, so this first load finds no powerups to fill and no characters to
    // judge.
    KZPSettingsController* c = loadedController();
    ScreenStandIn* screen = addScreen();
    unsigned powerup = addPowerup();
    addButton("4", powerup, screen);
    addModel("KZModelAssetCharacter", {{"Purchase Method", "kInGameCurrency"}});
    addModel("KZModelAssetCharacter", {{"Purchase Method", "kFree"}});
    addModel("KZModelAssetCharacter", {{"Purchase Method", "kWebLink"}});
    // The second load on the same controller picks up the models and fills the new powerup to its
    // maximum of 4.
    c->load();

    EXPECT_EQ(stock(powerup), 4);
    // The purchase method alone would lock this index, but its record from the time without
    // characters wins. Indices 1 and 2 have no record, so their methods decide: free is open and a
    // web link is not.
    EXPECT_TRUE(c->isCharacterUnlocked(0));  // the constructor's reset found no characters
    EXPECT_TRUE(c->isCharacterUnlocked(1));
    EXPECT_FALSE(c->isCharacterUnlocked(2));
    EXPECT_EQ(c->getSelectedCharacter(), 0);
    EXPECT_FALSE(c->isAdsRemoved() || c->isFullscreen() || c->muteEffectsSound || c->muteBackgroundSound);
}

namespace {
class GeneralSettingsStandIn : public KZModel {
public:
    GeneralSettingsStandIn() : KZModel("KZModelGeneralSettings", "Settings") {}
    // Adds the version to the base entries; setString takes the value first and the key second.
    engine::Dictionary* getDictionary() override {
        engine::Dictionary* d = KZModel::getDictionary();
        d->setString("2.1.0", "_vzVersion");
        return d;
    }
};
}  // namespace

TEST_F(SettingsControllerTest, TheDataVersionComesFromTheGeneralSettingsModel) {
    // With no version supplied through the links, the controller has to look for it in the
    // registered settings model.
    progressLinks().dataVersion = nullptr;
    KZModelController::sharedModelController()->addModel(new GeneralSettingsStandIn());
    KZPSettingsController* c = loadedController();
    c->save();
    EXPECT_EQ(engine::UserDefaults::sharedUserDefaults().getStringForKey("VZ_Version"), "2.1.0");
}

}  // namespace
