#include "progress/ModelQueries.h"

#include "model/classes/KZModelScreen.h"
#include "progress/SettingsController.h"
#include "progress/SoundMuteFlags.h"

void installSavedProgressQueries() {
    installSettingsMuteFlags();
    // Asked of whichever controller is the shared one at the time: the
    // player replaces it while loading.
    KZModelScreen::setAdsRemovedQuery([] { return KZPSettingsController::sharedSettingsController()->isAdsRemoved(); });
}
