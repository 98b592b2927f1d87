#include "shell/KZPLayerWiring.h"

#include <string>
#include <utility>

#include "game/KZPAnimationChild.h"
#include "game/KZPInputController.h"
#include "game/KZPObjectFactory.h"
#include "game/KZPScreenScene.h"
#include "game/KZPWorldSettings.h"
#include "model/KZModelController.h"
#include "model/KZModelGeneralSettings.h"
#include "model/KZNode.h"
#include "model/classes/KZModelScreen.h"
#include "model/media/KZModelSound.h"
#include "platform/window/Application.h"
#include "progress/ProgressLinks.h"
#include "progress/SettingsController.h"
#include "progress/SoundMuteFlags.h"
#include "shell/KZPAppDelegate.h"
#include "ui/KZPScreenNavigator.h"
#include "ui/KZPScreenUi.h"

KZPLayerWiring::KZPLayerWiring(KZPLayerWiring&& other) noexcept : restores(std::exchange(other.restores, {})) {}

KZPLayerWiring& KZPLayerWiring::operator=(KZPLayerWiring&& other) noexcept {
    if (this != &other) {
        disconnect();
        restores = std::exchange(other.restores, {});
    }
    return *this;
}

KZPLayerWiring::~KZPLayerWiring() { disconnect(); }

void KZPLayerWiring::disconnect() {
    while (!restores.empty()) {
        const std::function<void()> restore = std::move(restores.back());
        restores.pop_back();
        restore();
    }
}

// Every setter returns the hook it replaces; that one is what comes back.
template <class Setter, class Hook>
void KZPLayerWiring::install(Setter set, Hook hook) {
    auto previous = set(std::move(hook));
    restores.push_back([set, previous = std::move(previous)]() mutable { set(std::move(previous)); });
}

KZPLayerWiring connectLayers() {
    KZPLayerWiring wiring;

    // The registry and the screen-flow nodes ask the model classes above
    // them: the UI nodes' caches, what a node reads of its screen, the data
    // version of the general settings. (To come with their classes: the
    // label world lists, the unlocker lists, the particle systems' emitters.)
    KZModelController* registry = KZModelController::sharedModelController();
    wiring.install(
        [registry](KZModelController::CacheRebuild rebuild) {
            return registry->setCacheRebuild(KZModelCache::UiNodes, std::move(rebuild));
        },
        updateUiNodeCaches);
    wiring.install(setNodeScreenHooks, screenModelHooks());
    wiring.install(setDataVersionSource, KZModelGeneralSettings::sharedDataVersion);

    // The models ask the saved progress: sounds for the mute switches,
    // screens whether ads were bought away. Both ask whichever settings
    // controller is the shared one when they ask: launching replaces it.
    static const KZPSettingsMuteFlags muteFlags;
    wiring.install(KZModelSound::setMuteFlags, &muteFlags);
    wiring.install(KZModelScreen::setAdsRemovedQuery,
                   [] { return KZPSettingsController::sharedSettingsController()->isAdsRemoved(); });

    // The general settings ask the game field to drop its world settings
    // after every read, so that the next field starts from the new values.
    wiring.install(KZModelGeneralSettings::setWorldSettingsPurge, KZPWorldSettings::purgeSharedWorldSettings);

    // The saved progress asks the navigator for the current scene, under
    // which it keeps the scores. The data version and the screen of a placed
    // model it finds in the registry itself (progress/ProgressLinks.cpp).
    wiring.install(
        [](std::function<std::string()> provider) {
            return std::exchange(progressLinks().currentSceneName, std::move(provider));
        },
        [] { return KZPScreenNavigator::sharedScreenNavigator()->getSceneName(); });

    // The navigator asks for the scenes it shows: UI-only scenes from the UI
    // screens, game fields from their scenes. The launch screen asks for one loading step per frame, which
    // the application runs. Before each build the world settings go back to
    // save depth 0, with the values of a save still open (a powerup active
    // when its field was left), so that the new scene's own values win.
    KZPScreenNavigator::SceneBuilders builders;
    builders.ui = [](bool launchMode) { return KZPScreenUi::createScene(launchMode); };
    builders.game = [] { return KZPScreenScene::createScene(); };
    wiring.install(KZPScreenNavigator::setSceneBuilders, builders);
    wiring.install(KZPScreenNavigator::setSceneBuiltHook,
                   [] { KZPWorldSettings::sharedWorldSettings()->resetSaveDepth(); });
    wiring.install(KZPScreenUi::setLoadingStep, [] {
        if (auto* application = dynamic_cast<KZPAppDelegate*>(engine::Application::sharedApplication()))
            application->loadGameData();
    });

    // The game field's animations ask the object factory for their asset
    // children.
    wiring.install(setAnimationChildMaker, KZPObjectFactory::createAnimationChild);

    // The UI's buttons begin, end and fire game actions on the shared input
    // controller of the moment of each call: game fields replace it.
    KZPInputActionHooks actions;
    actions.begin = [](int action, engine::Ref* sender) {
        KZPInputController::sharedInputController()->actionBegan(action, sender);
    };
    actions.end = [](int action, engine::Ref* sender) {
        KZPInputController::sharedInputController()->actionEnded(action, sender);
    };
    actions.fire = [](engine::Ref* sender, int action, unsigned modelId) {
        KZPInputController::sharedInputController()->fireAction(sender, action, modelId);
    };
    wiring.install(setInputActionHooks, std::move(actions));
    return wiring;
}
