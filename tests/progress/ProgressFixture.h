#pragma once
// A store file in a fresh temporary folder, a settable clock, and empty
// progress globals, registry and shared controller around every test.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "model/KZModel.h"
#include "model/KZModelController.h"
#include "model/attributes/KZPAttributeString.h"
#include "platform/base/Ref.h"
#include "platform/base/UserDefaults.h"
#include "progress/LockStates.h"
#include "progress/ProgressLinks.h"
#include "progress/ScoreRecords.h"
#include "tests/support/PlistViews.h"
#include "progress/SettingsController.h"
#include "tests/support/TestSupport.h"

namespace progresstest {

class ProgressFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedLinks = std::exchange(progressLinks(), KZPProgressLinks());
        progressLinks().dataVersion = [] { return std::string("1.0.0"); };
        progressLinks().calendarTime = [this] { return now; };
        clearState();
        pointStoreAt(dir.path());
    }

    void TearDown() override {
        clearState();
        engine::UserDefaults::sharedUserDefaults().setDataDirectory("");
        engine::UserDefaults::sharedUserDefaults().setStoreName("player");
        progressLinks() = std::move(savedLinks);
    }

    static void clearState() {
        KZPSettingsController::purgeSharedSettingsController();
        KZModelController::sharedModelController()->clean();
        engine::AutoreleasePool::sharedPool().drain();
        scoreRecords.clear();
        checkpointRecords.clear();
        lockStateMap.clear();
        lockStateListeners.clear();
    }

    void pointStoreAt(const std::string& folder) {
        engine::UserDefaults& store = engine::UserDefaults::sharedUserDefaults();
        store.setDataDirectory(folder);
        store.setStoreName(storeName);
    }

    // As after a restart: nothing in memory, the store read again from its
    // file. Models stay registered.
    void forgetEverything() {
        KZPSettingsController::purgeSharedSettingsController();
        scoreRecords.clear();
        checkpointRecords.clear();
        lockStateMap.clear();
        pointStoreAt(dir.path());
    }

    KZPSettingsController* loadedController() {
        KZPSettingsController* c = KZPSettingsController::sharedSettingsController();
        c->load();
        return c;
    }

    // A model that stands for a powerup of the given id.
    static KZModel* powerupWithId(unsigned id) {
        KZModel* model = engine::autoreleased(new KZModel("KZModelAssetPowerup", "Powerup"));
        engine::Dictionary* d = engine::Dictionary::create();
        d->setString(std::to_string(id), "id");
        model->initWithDictionary(testsupport::viewOf(d));
        return model;
    }
    static void setStock(unsigned id, int count) {
        KZPSettingsController::sharedSettingsController()->setInventory(powerupWithId(id), count);
    }
    static int stock(unsigned id) { return KZPSettingsController::sharedSettingsController()->getInventory(powerupWithId(id)); }

    // A registered model of a class with text attributes (the registry reads
    // enum and float values through the same file keys).
    static KZModel* addModel(const std::string& className,
                             std::initializer_list<std::pair<const char*, const char*>> values) {
        KZModel* model = new KZModel(className, "Test");
        for (const auto& [name, text] : values) model->addAttribute<KZPAttributeString>(name)->setValue(text);
        KZModelController::sharedModelController()->addModel(model);
        return model;
    }

    std::string storeRelativePath() const { return storeName + "/UserDefaults.xml"; }
    std::string storePath() const { return dir.path() + "/" + storeRelativePath(); }

    testsupport::TempDir dir;
    std::string storeName = "progress-test";
    int64_t now = 1000;

private:
    KZPProgressLinks savedLinks;
};

}  // namespace progresstest
