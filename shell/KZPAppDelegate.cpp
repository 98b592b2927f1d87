/*
 * Carries the application from launch through stepwise loading to the first screen, and handles
 * going to the background and back. Launch readies the view and runs the navigator's current
 * scene; loadGameData is then called repeatedly until the last model file is read, when it loads
 * the progress and the atlases, refills the lives and moves on. The loadingDone flag makes that
 * final part run once. Background and foreground pair up: one saves and silences, the other
 * reloads and resumes.
 */
#include "shell/KZPAppDelegate.h"

#include <chrono>
#include <ctime>

#include "model/KZHelpers.h"
#include "model/KZModelController.h"
#include "model/KZModelGeneralSettings.h"
#include "model/classes/KZModelComponents.h"
#include "model/classes/KZModelLevelSection.h"
#include "model/classes/KZModelScreen.h"
#include "platform/audio/AudioEngine.h"
#include "platform/base/Numbers.h"
#include "platform/base/Random.h"
#include "platform/graphics/Director.h"
#include "platform/graphics/SpriteFrameCache.h"
#include "platform/window/GLView.h"
#include "progress/SettingsController.h"
#include "ui/KZAdController.h"
#include "ui/KZPGameScreen.h"
#include "ui/KZPPlatformServices.h"
#include "ui/KZPScreenNavigator.h"

namespace {

KZModelController* registry() { return KZModelController::sharedModelController(); }

KZPScreenNavigator* navigator() { return KZPScreenNavigator::sharedScreenNavigator(); }

// Looked up at each use, not kept, because launching purges the shared controller.
KZPSettingsController* settings() { return KZPSettingsController::sharedSettingsController(); }

engine::ResolutionPolicy policyFor(int screenAdjustment) {
    switch (screenAdjustment) {
    case 0: return engine::ResolutionPolicy::noBorder;
    case 1: return engine::ResolutionPolicy::fixedHeight;
    case 2: return engine::ResolutionPolicy::fixedWidth;
    default: return engine::ResolutionPolicy::showAll;  // no value is given for others: show all of the design
    }
}

}  // namespace

KZPAppDelegate::KZPAppDelegate() = default;

// The frame hook stays: the director is gone by the time a static
// application object is destroyed, and the hook holds nothing of this one.
KZPAppDelegate::~KZPAppDelegate() = default;

bool KZPAppDelegate::applicationDidFinishLaunching() {
    debugLog("[KZPAppDelegate] game loading: start");
    engine::randomSeed(static_cast<unsigned>(std::time(nullptr)));
    engine::Director* director = engine::Director::sharedDirector();
    engine::GLView* view = engine::GLView::sharedOpenGLView();
    director->setOpenGLView(view);
    KZPSettingsController::purgeSharedSettingsController();

    KZModelGeneralSettings* general = KZModelGeneralSettings::sharedGeneralSettings();
    // Without general settings the portrait design of 640 by 1136 and the noBorder policy apply.
    const int orientation = general ? general->getOrientation() : 1;
    const int adjustment = general ? general->getScreenAdjustment() : 0;
    debugLog("[KZPAppDelegate] device orientation: %d", orientation);
    debugLog("[KZPAppDelegate] screen adjustment: %d", adjustment);
    if (orientation == 0)
        view->setDesignResolutionSize(1136, 640, policyFor(adjustment));
    else
        view->setDesignResolutionSize(640, 1136, policyFor(adjustment));

    // The hook number is kept so that a second launch of the same object adds no second hook,
    // which would update the audio engine twice per frame.
    if (!audioHook)
        audioHook = director->addFrameHook([](float) { engine::AudioEngine::sharedAudioEngine().update(); });

    // The clock covers both getting the scene and running it. At 0.5 seconds the slow-loading flag
    // is set, at 0.3 it is not; the flag is not part of the saved progress.
    const auto start = std::chrono::steady_clock::now();
    director->runWithScene(navigator()->getCurrentScene());
    const float seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
    debugLog("[KZPAppDelegate] loading time: %f", seconds);
    settings()->setSlowLoading(seconds > 0.4f);
    return true;
}

void KZPAppDelegate::applicationDidEnterBackground() {
    if (KZPGameScreen* game = navigator()->getGameScreen()) {
        // Has to be asked before the pause below; a field that was already paused requests no
        // skip.
        if (!game->isPaused()) game->skipNextInterstitial();
        debugLog("[KZPAppDelegate] send game to pause");
        game->pause(nullptr);
    }
    // Before the first load this writes nothing, so leaving during the initial loading keeps the
    // stored progress as it was.
    settings()->save();
    engine::Director::sharedDirector()->stopAnimation();
    engine::AudioEngine& audio = engine::AudioEngine::sharedAudioEngine();
    audio.pauseMusic();
    audio.pauseAllEffects();
}

void KZPAppDelegate::applicationWillEnterForeground() {
    KZPSettingsController* progress = settings();
    // Must come before the sounds: the mute switches tested below are restored here, and a muted
    // kind is not resumed.
    progress->load();
    engine::Director::sharedDirector()->startAnimation();
    engine::AudioEngine& audio = engine::AudioEngine::sharedAudioEngine();
    if (!progress->muteEffectsSound) audio.resumeAllEffects();
    if (!progress->muteBackgroundSound) audio.resumeMusic();
}

void KZPAppDelegate::loadGameData() {
    if (loadingDone) return;
    // Caches are off while files are still being read and go on again after the last one.
    registry()->setCachesEnabled(false, false);
    if (!registry()->loadStep("data")) return;
    loadingDone = true;
    registry()->setCachesEnabled(true, true);
    debugLog("End loading XML");
    // Needs the models: the default stock is read from the button models, so this waits for the
    // last loading step.
    settings()->load();

    KZPPlatformServices::sharedPlatformServices();
    KZAdController::sharedAdController()->initAdNetworks();

    debugLog("Start Atlas loading");
    for (KZModel* atlas : registry()->getModelsOfClass("KZModelAtlas")) {
        debugLog("loading atlas");
        const std::string path = engine::formatString("data/atlases/atlas_ID%d.plist", static_cast<int>(atlas->getId()));
        debugLog("%s", path.c_str());
        engine::SpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(path);
    }
    // Every run starts with full lives.
    KZModelComponentHealth::refillAllLives();

    debugLog("loading screens");
    if (KZPScreen* launch = navigator()->getUiScreen()) launch->playBackgroundMusic();
    showFirstScreen();
}

bool KZPAppDelegate::goToSectionScreen() {
    const int sectionId = navigator()->getSectionId();
    if (sectionId == 0) return false;
    // A section id that names no section, or a section whose screen is
    // gone, is ignored: the flow's own first screen follows.
    const auto* section =
        dynamic_cast<const KZModelLevelSection*>(registry()->getModelById(static_cast<unsigned>(sectionId)));
    if (!section) return false;
    const int parentId = section->getParentScreenId();
    // The sign is checked before the cast, as -1 would turn into a huge unsigned id. A null model
    // passes through dynamic_cast as null and ends at the test below.
    const auto* screen = dynamic_cast<KZModelScreen*>(parentId > 0 ? registry()->getModelById(static_cast<unsigned>(parentId)) : nullptr);
    if (!screen) return false;
    navigator()->setCurrentScene(screen->getKey());
    return true;
}

void KZPAppDelegate::showFirstScreen() {
    bool moved = goToSectionScreen();
    // Tried in order, each only if the one before failed: the section's screen, a linked scene, a
    // linked UI.
    if (!moved) moved = navigator()->goToLinkedScene("Load", true, false) || navigator()->pushLinkedUi("Load", false);
    if (!moved) {
        // The flow leads nowhere: the launch screen stays, and no further
        // loading starts over (loadingDone stays set).
        debugLog("ERROR! Failed to find ScreenScene attached to Start scene");
        return;
    }
    if (engine::Scene* first = navigator()->getCurrentScene()) engine::Director::sharedDirector()->replaceScene(first);
}
