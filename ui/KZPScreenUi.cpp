/*
 * Turns button presses into moves of the shared navigator, followed by calls on the running game
 * screen or a scene replacement. init builds from the navigator's current UI, so the navigator
 * must already stand on the wanted screen when create is called. A linked UI pushed while a game
 * screen exists only reloads that game's UI layer; the other successful moves in followPort
 * replace the scene. The loading step, the records, the lock states and the settings are shared by
 * the whole program, not held per screen.
 */
#include "ui/KZPScreenUi.h"

#include "model/KZHelpers.h"
#include "model/KZModelGeneralSettings.h"
#include "model/classes/KZModelObjectButton.h"
#include "model/classes/KZModelScreen.h"
#include "platform/graphics/Director.h"
#include "platform/graphics/Scene.h"
#include "platform/graphics/Sprite.h"
#include "platform/window/GLView.h"
#include "progress/LockStates.h"
#include "progress/ScoreRecords.h"
#include "progress/SettingsController.h"
#include "ui/KZPGameScreen.h"
#include "ui/KZPInputActions.h"
#include "ui/KZPObjectButton.h"
#include "ui/KZPPlatformServices.h"
#include "ui/KZPScreenNavigator.h"
#include "ui/KZPSwitchStates.h"

namespace {

// The function-local static is built on first use, so a step can be set even while other globals
// are still being initialised.
std::function<void()>& loadingStep() {
    static std::function<void()> step;
    return step;
}

KZPScreenNavigator* navigator() { return KZPScreenNavigator::sharedScreenNavigator(); }

// The control buttons and the actions they hold while pressed, from the
// press to the release, with no sender.
struct ControlBinding {
    const char* key;
    int action;
};

const ControlBinding controlBindings[] = {
    {"kCharacterJumpButton", kInputActionJump},
    {"kCharacterShootButton", kInputActionShoot},
    {"kMotorSpinCWButton", kInputActionMotorCW},
    {"kMotorSpinCCWButton", kInputActionMotorCCW},
    {"kCharacterRotateLeftButton", kInputActionRotateLeft},
    {"kCharacterRotateRightButton", kInputActionRotateRight},
    {"kCharacterMoveRightButton", kInputActionRight},
    {"kCharacterMoveLeftButton", kInputActionLeft},
    {"kCharacterMoveUpButton", kInputActionUp},
    {"kCharacterMoveDownButton", kInputActionDown},
};

// Unlike the control buttons below, these pass the sender along with one generic press or release
// action, so the input code can tell which button was used.
void bindInputActionButton(KZPObjectButton* button, engine::Ref* target) {
    button->setPressReleaseTarget(
        target, [](engine::Ref* sender) { beginInputAction(kInputActionButtonPress, sender); },
        [](engine::Ref* sender) { endInputAction(kInputActionButtonRelease, sender); });
}

}  // namespace

std::function<void()> KZPScreenUi::setLoadingStep(std::function<void()> step) {
    // The swap leaves the old step in the parameter, which goes back to the caller, who can
    // restore it later. Passing an empty function stops the steps, since draw tests for one.
    std::swap(loadingStep(), step);
    return step;
}

KZPScreenUi* KZPScreenUi::create() {
    auto* screen = new KZPScreenUi();
    if (!screen->init()) {
        // A failed init gives up the reference that new created. On success the reference is
        // autoreleased, so the caller must retain the screen or add it to a parent to keep it.
        screen->release();
        return nullptr;
    }
    return engine::autoreleased(screen);
}

engine::Scene* KZPScreenUi::createScene(bool launch) {
    KZPScreenUi* screen = create();
    if (!screen) return nullptr;
    screen->setLaunchMode(launch);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(screen, 0, 0);
    return scene;
}

bool KZPScreenUi::init() {
    const std::string key = navigator()->getCurrentUiName();
    // Loading comes before the base init and before every lookup by key below, because the buttons
    // come from this model.
    loadScreen(key);
    if (!KZPScreen::init()) return false;
    scheduleUpdate();

    setButtonTarget("kPauseButton", this, &KZPScreenUi::pauseButtonPressed);
    setButtonTarget("kRestartButton", this, &KZPScreenUi::restartButtonPressed);
    setButtonTarget("kRestartCheckpointButton", this, &KZPScreenUi::restartCheckpointButtonPressed);
    setButtonTarget("kBackButton", this, &KZPScreenUi::backButtonPressed);
    setButtonTarget("kBackToButton", this, &KZPScreenUi::backToButtonPressed);
    setButtonTarget("kResetButton", this, &KZPScreenUi::resetButtonPressed);
    setButtonTarget("kReviewButton", static_cast<KZPScreen*>(this), &KZPScreen::showGameServices);
    setButtonTarget("kShareButton", this, &KZPScreenUi::shareButtonPressed);
    setButtonTarget("kExitButton", this, &KZPScreenUi::exitButtonPressed);
    bindInputButtons();

    // The pair shows one button at a time: with the setting on, the windowed button is visible and
    // the fullscreen one hidden. A model may lack either button, so both pointers can stay null
    // and the press handlers test them again.
    const bool fullscreen = KZPSettingsController::sharedSettingsController()->isFullscreen();
    fullscreenButton = getButtonByKey("kFullscreen");
    if (fullscreenButton) {
        fullscreenButton->setTarget(this, [this](engine::Ref* sender) { fullscreenButtonPressed(sender); });
        fullscreenButton->setVisible(!fullscreen);
    }
    windowedButton = getButtonByKey("kWindowed");
    if (windowedButton) {
        windowedButton->setTarget(this, [this](engine::Ref* sender) { windowedButtonPressed(sender); });
        windowedButton->setVisible(fullscreen);
    }

    // The launch screen's music starts once loading is done.
    if (key != KZPScreenNavigator::kStartScreen) playBackgroundMusic();
    return true;
}

void KZPScreenUi::bindInputButtons() {
    for (KZPObjectButton* button : getButtonsByKey("kInputControllerActionButton")) bindInputActionButton(button, this);
    for (const ControlBinding& binding : controlBindings) {
        // Both lambdas capture this local by value, because they run on later presses, long after
        // this turn of the loop has ended.
        const int action = binding.action;
        setButtonInputTarget(
            binding.key, this, [action](engine::Ref*) { beginInputAction(action, nullptr); },
            [action](engine::Ref*) { endInputAction(action, nullptr); });
    }
}

void KZPScreenUi::bindInputActionButtons() {
    for (KZPObjectButton* button : getButtonsByKey("kInputControllerActionButton")) {
        debugLog("---------- register button with ID: %d", static_cast<int>(button->getModel()->getId()));
        bindInputActionButton(button, this);
    }
}

// Launch mode

void KZPScreenUi::setLaunchMode(bool flag) {
    // A repeated call with the same flag stops here, so it adds no second image. Switching the
    // mode off only clears the flag that draw tests.
    if (flag == launchMode) return;
    launchMode = flag;
    if (!launchMode) return;
    engine::GLView* view = engine::GLView::sharedOpenGLView();
    const engine::Size window = engine::Director::sharedDirector()->getWinSize();
    const engine::Size frame = view->getFrameSize();
    engine::Sprite* image = engine::Sprite::create("Default.png");
    if (!image) return;
    debugLog("scale X: %f Y: %f", view->getScaleX(), view->getScaleY());
    image->setPosition(engine::Point(window.width / 2, window.height / 2));
    const engine::Size size = image->getContentSize();
    float scale = 1;
    if (size.width > 0 && size.height > 0 && frame.height > 0) {
        // Takes the larger of the two ratios, so the image covers the whole frame and may overlap
        // it on one axis. A 1920x1080 frame with a 1024x768 image compares 1.78 with 1.33 and
        // picks 1920 / 1024 = 1.875, giving a height of 1440. With a view scale of 2 the result is
        // halved to 0.9375. An empty image or a frame without height keeps scale 1.
        scale = frame.width / frame.height > size.width / size.height ? frame.width / size.width
                                                                       : frame.height / size.height;
        if (view->getScaleX() > 0) scale /= view->getScaleX();
    }
    image->setScale(scale);
    addChild(image);
}

void KZPScreenUi::draw() {
    KZPScreen::draw();
    if (!launchMode) return;
    ++launchFrameCount;
    // The count goes up before this test, so nine launch frames pass without a step and the tenth
    // runs the first one.
    if (launchFrameCount >= 10 && loadingStep()) {
        // Runs a copy, because the step may call setLoadingStep and so replace the stored function
        // while it is still executing.
        const std::function<void()> step = loadingStep();
        step();
    }
}

// Buttons

void KZPScreenUi::performButtonAction(KZModelObjectButton* button) {
    if (!button) return;
    // Only lock buttons carry a section, and their model name is also the port to follow; others
    // pass 0. Pause mode 2 leaves the game's pause state as it is, and a checkpoint start skips
    // the restart.
    const int sectionId = button->hasClassName("KZModelObjectLockButton") ? navigator()->getSectionId() : 0;
    followPort(button->getName(), sectionId, button->getAction() != "kStartCheckpointButton", 2, false);
}

// Tries the port as a linked UI first and as a linked scene second; if neither exists, nothing
// changes. pauseMode counts only for a UI pushed over a game: 0 pauses, 2 changes nothing, other
// values resume. restart and keepScores count only for a linked scene.
void KZPScreenUi::followPort(const std::string& portName, int sectionId, bool restart, int pauseMode,
                             bool keepScores) {
    engine::Scene* scene = nullptr;
    if (navigator()->pushLinkedUi(portName)) {
        if (KZPGameScreen* game = navigator()->getGameScreen()) {
            if (pauseMode != 2) game->setPaused(pauseMode == 0);
            game->reloadUiLayer();
            return;
        }
        scene = navigator()->getCurrentScene();
        if (!scene) return;
    } else if (navigator()->goToLinkedScene(portName, true, keepScores)) {
        scene = navigator()->getCurrentScene();
        if (!scene) return;
        if (KZPGameScreen* game = navigator()->getGameScreen(); restart && game) game->restart(false);
    } else {
        return;
    }
    // Reached only when the scene is about to be replaced; a UI pushed over a game returns earlier
    // and keeps the current section.
    navigator()->setSectionId(sectionId);
    replaceScene(scene);
}

void KZPScreenUi::hideAdsForGameScreen() {
    KZPGameScreen* game = navigator()->getGameScreen();
    if (game && !game->willShowBanner()) hideAds();
}

void KZPScreenUi::pauseButtonPressed(engine::Ref* sender) {
    // The game screen is looked up inside the callback, so the test applies to the state at the
    // time it runs, not at the press.
    runAfterClose([sender] {
        if (KZPGameScreen* game = navigator()->getGameScreen()) game->pause(sender);
    });
}

void KZPScreenUi::restartButtonPressed(engine::Ref* /*sender*/) {
    runAfterClose([this] {
        KZPGameScreen* game = navigator()->getGameScreen();
        if (!game) return;
        hideAdsForGameScreen();
        game->restart(true);
    });
}

void KZPScreenUi::restartCheckpointButtonPressed(engine::Ref* sender) {
    runAfterClose([this, sender] {
        KZPGameScreen* game = navigator()->getGameScreen();
        if (!game) return;
        // Clearing comes before resetObjects, so the objects are reset with every switch counting
        // as on again. The game-over flag is dropped before goBack returns to play.
        clearSwitchStates();
        hideAdsForGameScreen();
        game->resetObjects();
        game->setGameOver(false);
        game->goBack(sender);
    });
}

void KZPScreenUi::backButtonPressed(engine::Ref* sender) {
    runAfterClose([this, sender] {
        // With a game screen, going back is the game's own task. Otherwise one UI is popped and
        // its scene shown; when popUi fails, the press does nothing.
        if (KZPGameScreen* game = navigator()->getGameScreen()) {
            game->goBack(sender);
        } else if (navigator()->popUi()) {
            replaceScene(navigator()->getCurrentScene());
        }
    });
}

void KZPScreenUi::keyBackClicked() {
    debugLog("[KZPScreenUi] keyBackClicked");
    backButtonPressed(nullptr);
}

void KZPScreenUi::backToButtonPressed(engine::Ref* sender) {
    runAfterClose([this, sender] { backToDestination(sender); });
}

void KZPScreenUi::backToDestination(engine::Ref* sender) {
    // The destination is read from the button model stored as the node's user object. A null
    // sender or another kind of node ends here, before the section or the navigator is touched.
    auto* node = dynamic_cast<engine::Node*>(sender);
    auto* button = node ? dynamic_cast<KZModelObjectButton*>(node->getUserObject()) : nullptr;
    if (!button) return;
    navigator()->setSectionId(0);
    const int result = navigator()->navigateTo(button->getBackToWorld(), button->getBackToScreen(), false);
    // Result 1 calls for a new scene. Result 2 stays in the current one, so only the game's UI
    // layer is reloaded, and a finished game is asked to restart. Other results change nothing
    // more.
    if (result == 1) {
        replaceScene(navigator()->getCurrentScene());
    } else if (result == 2) {
        if (KZPGameScreen* game = navigator()->getGameScreen()) {
            game->reloadUiLayer();
            if (game->isGameOver()) game->requestRestart();
        }
    }
}

void KZPScreenUi::resetButtonPressed(engine::Ref* /*sender*/) {
    const KZModelGeneralSettings* settings = KZModelGeneralSettings::sharedGeneralSettings();
    KZPPlatformServices::sharedPlatformServices()->showAlert(settings ? settings->getResetText() : std::string(),
                                                             [this](bool confirmed) { resetConfirmed(confirmed); });
}

void KZPScreenUi::resetConfirmed(bool confirmed) {
    // Declining the alert leaves all progress untouched. After a yes, the settings are saved only
    // once they have been reset, so the defaults are what gets stored.
    if (!confirmed) return;
    scoreRecords.clear();
    checkpointRecords.clear();
    clearLockStates();
    KZPSettingsController* settings = KZPSettingsController::sharedSettingsController();
    settings->reset();
    settings->save();
}

void KZPScreenUi::shareButtonPressed(engine::Ref* /*sender*/) { debugLog("Share Button Action"); }

void KZPScreenUi::exitButtonPressed(engine::Ref* /*sender*/) { KZPPlatformServices::sharedPlatformServices()->exitGame(); }

void KZPScreenUi::fullscreenButtonPressed(engine::Ref* /*sender*/) {
    if (fullscreenButton) fullscreenButton->setVisible(false);
    if (windowedButton) windowedButton->setVisible(true);
    // The setting is updated as well as the window, because init reads it to choose which button
    // the next screen shows.
    KZPSettingsController::sharedSettingsController()->setFullscreen(true);
    KZPPlatformServices::sharedPlatformServices()->setFullscreen(true);
}

void KZPScreenUi::windowedButtonPressed(engine::Ref* /*sender*/) {
    if (windowedButton) windowedButton->setVisible(false);
    if (fullscreenButton) fullscreenButton->setVisible(true);
    KZPSettingsController::sharedSettingsController()->setFullscreen(false);
    KZPPlatformServices::sharedPlatformServices()->setFullscreen(false);
}

void KZPScreenUi::reappear() {
    setUiVisible(true);
    resetObjects();
    playBackgroundMusic();
}

void KZPScreenUi::setButtonsEnabled(bool enabled) {
    buttonsEnabled = enabled;
    // Reaches only the buttons that exist at the time of the call; the stored flag just answers
    // areButtonsEnabled.
    for (KZPObjectButton* button : allButtons()) button->setEnabled(enabled);
}

void clearLockStates() {
    // The map is emptied before the listeners run, so any state they read from it is already
    // cleared.
    lockStateMap.clear();
    runLockStateListeners();
}
