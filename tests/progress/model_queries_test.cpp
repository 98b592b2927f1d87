/*
 * Checks that screens and sounds answer from the shared settings controller once
 * installSavedProgressQueries has connected them. The controller is looked up at each question, so
 * a purge or a changed setting shows at once. The connection is static state of the model classes
 * and has to be cleared after the test.
 */
#include <gtest/gtest.h>

#include "model/classes/KZModelScreen.h"
#include "model/media/KZModelSound.h"
#include "model/attributes/KZPAttributeEnum.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "progress/ModelQueries.h"
#include "progress/SettingsController.h"
#include "tests/progress/ProgressFixture.h"

namespace {

class ModelQueriesTest : public progresstest::ProgressFixture {
protected:
    void TearDown() override {
        // Cleared before the base TearDown purges the controller, so no query is left to reach for
        // it.
        KZModelSound::setMuteFlags(nullptr);
        KZModelScreen::setAdsRemovedQuery(nullptr);
        ProgressFixture::TearDown();
    }
};

TEST_F(ModelQueriesTest, ScreensAndSoundsAskTheSharedController) {
    installSavedProgressQueries();
    KZModelScreen* screen = engine::autoreleased(new KZModelScreen());
    static_cast<KZPAttributeEnum*>(screen->getAttributeByName("Ad Banner"))->setValue("kAdMob");
    EXPECT_TRUE(screen->willShowBanner());
    KZPSettingsController::sharedSettingsController()->setAdsRemoved(true);
    EXPECT_FALSE(screen->willShowBanner());
    KZPSettingsController::purgeSharedSettingsController();  // the fresh one has not bought them
    EXPECT_TRUE(screen->willShowBanner());

    KZModelSound* sound = engine::autoreleased(new KZModelSound());
    KZPSettingsController::sharedSettingsController()->muteEffectsSound = true;
    EXPECT_EQ(sound->playEffect(false), -1);
}

}  // namespace
