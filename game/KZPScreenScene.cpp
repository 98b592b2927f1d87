/*
 * Runs a playable game field, from building its physics world, scrolling layer, input and UI to
 * advancing them each frame. An update first serves a requested restart, then stops if the game is
 * paused or over; otherwise it moves the camera, steps the physics, runs the fixed-step hooks and
 * finishes with effects, queued work and the death check. When no character lives, a delay runs
 * out and the lives rule either spends a life and requests a restart or ends the game. Pausing is
 * tied to the navigator's UI stack: returning to a UI screen already seen during play resumes the
 * game.
 */
#include "game/KZPScreenScene.h"

#include <algorithm>
#include <cmath>

#include "game/KZPAnimationObject.h"
#include "game/KZPDebugDraw.h"
#include "game/KZPGameFieldCamera.h"
#include "game/KZPInputController.h"
#include "game/KZPObjectAsset.h"
#include "game/KZPPhysicsWorld.h"
#include "game/KZPWorldSettings.h"
#include "model/KZHelpers.h"
#include "model/KZModelController.h"
#include "model/KZModelGeneralSettings.h"
#include "model/classes/KZModelComponents.h"
#include "model/classes/KZModelLevelSection.h"
#include "model/classes/KZModelObjectButton.h"
#include "model/classes/KZModelScreenScene.h"
#include "model/media/KZModelSound.h"
#include "platform/base/Containers.h"
#include "platform/graphics/Director.h"
#include "platform/graphics/Scene.h"
#include "platform/graphics/Sprite.h"
#include "progress/ScoreRecords.h"
#include "progress/SettingsController.h"
#include "ui/KZPScreenNavigator.h"
#include "ui/KZPScreenUi.h"
#include "ui/KZPSwitchStates.h"

namespace {

// A child that is an engine layer under this tag follows the screen's touch.
constexpr int kTouchLayerTag = 77;
// The overlay is a child of the screen, which a shake moves, so it needs a margin: for a window
// 1000 wide it is 1200 wide and reaches 100 past each side.
constexpr float kFlashOverlayScale = 1.2f;
constexpr float kShakeAmplitude = 70;
// Once every character is dead the game slows down by this each step.
constexpr float kDeathSlowdown = 0.1f;

KZPScreenNavigator* navigator() { return KZPScreenNavigator::sharedScreenNavigator(); }

KZPWorldSettings* worldSettings() { return KZPWorldSettings::sharedWorldSettings(); }

float selectedGameOverDelay(const KZModelGeneralSettings* general) {
    if (!general) return 1;
    return general->getSelectedCharacterGameOverDelay(
        KZPSettingsController::sharedSettingsController()->getSelectedCharacter());
}

// The keypad's codes (the Android key set) and the actions they drive.
int actionOfKey(int code) {
    switch (code) {
    case 19:
        return kInputActionUp;
    case 20:
        return kInputActionDown;
    case 21:
        return kInputActionLeft;
    case 22:
        return kInputActionRight;
    case 23:
    case 96:
    case 99:
    case 100:
        return kInputActionJump;
    default:
        // Zero means that the key drives nothing; the key handlers test for it before they call
        // the input controller.
        return 0;
    }
}

}  // namespace

void setAnimationsPaused(engine::Node* node, bool value) {
    if (!node) return;
    // Children are handled before their parent, and plain nodes are passed through, so animations
    // nested at any depth are reached.
    for (engine::Node* child : node->getChildren()) setAnimationsPaused(child, value);
    if (auto* animation = dynamic_cast<KZPAnimationObject*>(node)) {
        if (value)
            animation->pauseAnimation();
        else
            animation->resumeAnimation();
    }
}

engine::Scene* KZPScreenScene::createScene() {
    KZPScreenScene* screen = create();
    if (!screen) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(screen, 0, kSceneTag);
    return scene;
}

KZPScreenScene* KZPScreenScene::create() {
    auto* screen = new KZPScreenScene();
    if (!screen->init()) {
        // Not yet autoreleased at this point, so a failed screen is deleted directly.
        delete screen;
        return nullptr;
    }
    return engine::autoreleased(screen);
}

KZPScreenScene::KZPScreenScene() = default;

KZPScreenScene::~KZPScreenScene() {
    debugLog("KZPScreenScene - deallocated");
    engine::safeRelease(backgroundLayers);
    if (inputController) {
        // The shared slot holds a reference of its own.
        if (inputController == KZPInputController::currentSharedController())
            KZPInputController::purgeSharedController();
        inputController->release();
    }
    if (KZModelScreen* screenModel = getModel())
        if (KZModelSound* music = screenModel->getMusic()) music->stop();
    // Gives back the references taken in init.
    for (KZModelLevelSection* section : levelSections) section->release();
    if (world) {
        // The world may outlive the screen through the objects that hold it.
        world->getWorld()->SetDebugDraw(nullptr);
        world->release();
    }
    // Deleted only after the world has been told to forget it above, since the world may still be
    // in use by others.
    delete debugDraw;
}

KZModelScreenScene* KZPScreenScene::getSceneModel() const { return dynamic_cast<KZModelScreenScene*>(getModel()); }

bool KZPScreenScene::init() {
    loadScreen(navigator()->getSceneName());
    if (!KZPScreen::init()) return false;
    KZModelScreenScene* scene = getSceneModel();

    backgroundLayers = engine::Array::create();
    backgroundLayers->retain();
    generalSettings = KZModelGeneralSettings::sharedGeneralSettings();
    // Has to come before gravity is read below, so that the world is created with this scene's
    // gravity. A screen without a scene model keeps the settings as they are.
    if (scene) worldSettings()->applySceneSettings(*scene);

    const engine::Point gravity = worldSettings()->getGravity();
    world = KZPPhysicsWorld::create(b2Vec2(gravity.x, gravity.y));
    // The world comes back autoreleased; this reference keeps it until the destructor.
    world->retain();
    debugDraw = new KZPDebugDraw();
    debugDraw->SetFlags(b2Draw::e_shapeBit | b2Draw::e_jointBit);
    world->getWorld()->SetDebugDraw(debugDraw);

    gameLayer = KZPGameFieldCamera::create();
    gameLayer->setSceneModel(scene);
    addChild(gameLayer);

    const engine::Size window = engine::Director::sharedDirector()->getWinSize();
    const uint8_t white[4] = {255, 255, 255, 255};
    flashOverlay = createSolidColorSprite(
        engine::Size(window.width * kFlashOverlayScale, window.height * kFlashOverlayScale), white);
    flashOverlay->setPosition(engine::Point(window.width / 2, window.height / 2));
    flashOverlay->setOpacity(0);
    addChild(flashOverlay);

    // A field built starts a new run.
    KZModelComponentHealth::refillAllLives();
    setKeypadEnabled(true);
    inputController = new KZPInputController();  // also the shared one from now on
    gameLayer->setInputController(inputController);
    gameOverDelay = selectedGameOverDelay(generalSettings);
    scheduleUpdate();
    setTouchMode(touchesAllAtOnce);
    setTouchEnabled(true);

    setButtonTarget("kPauseButton", this, &KZPScreenScene::pause);
    setButtonTarget("kRestartButton", this, &KZPScreenScene::restartFromButton);

    if (scene)
        for (KZModelLevelSection* section : KZModelLevelSection::getSectionsOfScreen(static_cast<int>(scene->getId()))) {
            section->retain();
            levelSections.push_back(section);
        }
    createBackgroundLayers();

    fixedStep.markBeyondThresholds = [this](float) {
        // The snapshot lets the loop go on unharmed if handling an object changes the layer's
        // children.
        engine::ChildrenSnapshot children(*gameLayer);
        for (engine::Node* child : children)
            if (auto* object = dynamic_cast<KZPObject*>(child)) removeIfPassed(object);
    };
    fixedStep.beforeRemoval = [this](KZPObject* object) {
        removeMirror(object);
        // Before the object's body goes, since its joints go with it.
        inputController->removeMotorsOfObjects({object});
    };
    fixedStep.rampGameSpeed = [this](float) { rampGameSpeed(); };
    fixedStep.addDistanceScores = [this](float) {
        // The dot product gives the scroll along the direction of play: direction (1, 0) and delta
        // (3, 2) count as 3. Scrolling backwards gives a negative value, which addDistanceScores
        // ignores.
        const engine::Point direction = worldSettings()->getGameplayDirection();
        const engine::Point delta = gameLayer->getScrollDelta();
        addDistanceScores(direction.x * delta.x + direction.y * delta.y);
    };
    fixedStep.placeNextSection = [this](float) {
        const engine::Point direction = worldSettings()->getGameplayDirection();
        const engine::Point delta = gameLayer->getScrollDelta();
        // Sums up the same forward distance and places at most one section per call. With
        // spawnEdge at 1000 and placedDistance at 1002, a scroll of 3 gives 1003 and places the
        // next section. Backward scrolling lowers the sum again.
        spawnEdge += direction.x * delta.x + direction.y * delta.y;
        if (spawnEdge > placedDistance) placeNextSection();
    };
    fixedStep.scrollBackgrounds = [this](float dt) { scrollBackgroundLayers(dt); };
    fixedStep.pullPowerups = [this](float) {
        if (magnet) pullPowerups();
    };

    // An empty name leaves the field without a UI layer, which is why each use of uiLayer tests
    // it. The first screen is recorded as seen, so that coming back to it from a pause screen
    // resumes the game.
    const std::string uiName = navigator()->getCurrentUiName();
    if (!uiName.empty()) {
        uiLayer = KZPScreenUi::create();
        if (uiLayer) {
            addChildScreen(uiLayer, kUiLayerZ);
            uiScreensSeen.insert(uiName);
        }
    }
    // Without a UI screen there are no tilt controls to drive (none exist
    // on the desktop).
    return true;
}

void KZPScreenScene::onEnter() {
    KZPScreen::onEnter();
    // init only builds the field; its starting state is set each time the screen is entered.
    resetField();
}

void KZPScreenScene::update(float dt) {
    KZPScreen::update(dt);
    // A lost life asks for its restart from inside runFrame. Serving it here, at the start of the
    // next update, keeps the field from being reset halfway through a frame. Lives are refilled
    // only after a game over; otherwise the reduced count carries over.
    if (restartRequested) {
        restartRequested = false;
        // Asked while the game was over, the restart starts a new run.
        if (gameOver) KZModelComponentHealth::refillAllLives();
        gameOver = false;
        resetField();
        showAds();
        resumeFromUi();
        setUiVisible(true);
    }
    // The field stands still after a game over, but the idle sounds of these objects still need
    // their updates.
    if (gameOver) {
        engine::ChildrenSnapshot children(*gameLayer);
        for (engine::Node* child : children) {
            auto* object = dynamic_cast<KZPObjectAsset*>(child);
            if (object && object->hasType(kObjectTypeUnit | kObjectTypePowerup)) object->updateIdleSound(dt);
        }
    }
    if (paused || gameOver) return;
    runFrame(dt);
}

// Each call makes one fixed step of the camera, physics and hooks, whatever dt is; dt itself
// drives only the flash, the shake and the game over delay. With a time scale of 1 the physics
// advances by 1/60. The teleport and creation queues come after the physics step, when the world
// is unlocked and bodies may be changed directly.
void KZPScreenScene::runFrame(float dt) {
    gameLayer->setFocusPoint(inputController->getCharactersCenter());
    gameLayer->update(kFixedStep);
    world->step(worldSettings()->getSimulationTimeScale() / 60, kVelocityIterations, kPositionIterations);
    fixedUpdate(kFixedStep);
    updateFlash(dt);
    updateShake(dt);
    processTeleportQueue();
    processCreationQueue();
    checkDeath(dt);
}

void KZPScreenScene::fixedUpdate(float dt) { fixedStep.run(gameLayer, dt); }

void KZPScreenScene::rampGameSpeed() {
    KZPWorldSettings* settings = worldSettings();
    float speed = settings->getGameSpeed();
    // After death the speed drops past the configured minimum down to zero: 0.25 becomes 0.15,
    // 0.05 and then 0. In normal play it grows by the increase and is held between minimum and
    // maximum.
    if (speedSlowdown > 0) {
        speed = std::max(speed - speedSlowdown, 0.0f);
    } else {
        speed += settings->getGameSpeedIncrease();
        speed = std::min(std::max(speed, settings->getGameSpeedMin()), settings->getGameSpeedMax());
    }
    settings->setGameSpeed(speed);
}

void KZPScreenScene::addDistanceScores(float forward) {
    // Standing still, moving backwards and scrolling on after the last death earn nothing.
    if (forward <= 0 || !inputController->hasLiveCharacter()) return;
    const float amount = forward * worldSettings()->getScoreMultiplier();
    scoreRecords[""].distance.add(amount);
    currentWorldScoreRecord().distance.add(amount);
}

void KZPScreenScene::updateFlash(float dt) {
    // The overlay starts opaque and fades in proportion to the time left: with 1 of 2 seconds left
    // the opacity is 127. The test of the duration also keeps a flash of zero length from dividing
    // by zero.
    if (flashLeft > 0 && flashDuration > 0) {
        flashOverlay->setOpacity(static_cast<uint8_t>(static_cast<int>(flashLeft / flashDuration * 255) & 0xff));
        flashLeft -= dt;
    } else {
        flashOverlay->setOpacity(0);
    }
}

void KZPScreenScene::updateShake(float dt) {
    if (shakeLeft <= 0) return;
    // The strength stays full while more than a second is left and then falls linearly, so at 0.5
    // the amplitude is 35. The two axes read the noise at different offsets (200 and 150), so they
    // do not move in step.
    const float a = std::min(std::max(shakeLeft, 0.0f), 1.0f);
    setPosition(engine::Point(a * kShakeAmplitude * static_cast<float>(gradientNoise1D((shakeLeft + 200) * 16)),
                              a * kShakeAmplitude * static_cast<float>(gradientNoise1D((shakeLeft + 150) * 16))));
    shakeLeft -= dt;
}

void KZPScreenScene::flash(float t) {
    debugLog("[KZPScreenScene] flash: %f", t);
    flashLeft = t;
    flashDuration = t;
}

void KZPScreenScene::shake(float t) {
    debugLog("[KZPScreenScene] shake: %f", t);
    shakeLeft = t;
    // updateShake returns early once no time is left and does not touch the position, so stopping
    // a shake has to put the screen back here.
    if (t == 0) setPosition(engine::Point());
}

void KZPScreenScene::checkDeath(float dt) {
    if (inputController->hasLiveCharacter()) return;
    speedSlowdown = kDeathSlowdown;
    if (uiLayer) uiLayer->setButtonsEnabled(false);
    // The delay runs only while no character lives, and the game keeps stepping during it, slowing
    // down. The lives rule is applied once it drops below zero.
    gameOverDelay -= dt;
    if (gameOverDelay < 0 && !gameOver) applyLivesRule();
}

void KZPScreenScene::applyLivesRule() {
    // The first character's health speaks for all. Three lives become two with a restart, while a
    // last life becomes zero and ends the game. Without a health component the game ends at once.
    if (KZModelComponentHealth* health = inputController->getFirstCharacterHealth()) {
        const int lives = health->getLivesLeft();
        if (lives >= 2) {
            health->setLivesLeft(lives - 1);
            restartRequested = true;
            return;
        }
        health->setLivesLeft(0);
    }
    endGame();
}

void KZPScreenScene::endGame() {
    // From the next update on this flag stops runFrame, so the field no longer moves.
    gameOver = true;
    setAnimationsPausedOnField(true);
    // The desktop's platform services have no game services to report
    // the score to.
    killPowerups();
    clearSwitchStates();
    if (uiLayer) uiLayer->setButtonsEnabled(false);
}

void KZPScreenScene::setGameOver(bool over) {
    if (over) {
        // A repeated call must not spend another life or end the game twice.
        if (gameOver) return;
        applyLivesRule();
        return;
    }
    // Unlike a restart after a lost life, this resets the field at once and always with full
    // lives.
    gameOver = false;
    KZModelComponentHealth::refillAllLives();
    resetField();
    showAds();
}

void KZPScreenScene::setAnimationsPausedOnField(bool value) { setAnimationsPaused(gameLayer, value); }

void KZPScreenScene::unpause() {
    paused = false;
    showAds();
    setAnimationsPausedOnField(false);
}

void KZPScreenScene::setPaused(bool value) {
    // Setting the current value again does nothing, so ads and animations are not triggered twice.
    if (value == paused) return;
    if (!value) {
        unpause();
        return;
    }
    paused = true;
    setAnimationsPausedOnField(true);
}

void KZPScreenScene::pause(engine::Ref* sender) {
    if (paused || gameOver) return;
    std::string name;
    // A button's model gives the name of the UI to open. A null sender, as from the back key, or
    // an unnamed model falls back to the name below.
    if (auto* node = dynamic_cast<engine::Node*>(sender))
        if (auto* model = dynamic_cast<KZModel*>(node->getUserObject())) name = model->getName();
    if (name.empty()) name = "Pause";
    // If no UI is linked under that name, the game goes on unpaused.
    if (!navigator()->pushLinkedUi(name)) return;
    // Must come before the reload. While unpaused, reloadUiLayer would record the pause screen as
    // seen, and a later return to it would resume the game.
    setPaused(true);
    reloadUiLayer();
}

void KZPScreenScene::resume() {
    if (paused) unpause();
    setUiVisible(true);
    resetObjects();
    playBackgroundMusic();
}

bool KZPScreenScene::resumeFromUi() {
    if (!navigator()->resetUiStack()) return false;
    // Cleared, and the game unpaused, before the reload, which then records the current UI screen
    // as the first one seen.
    uiScreensSeen.clear();
    if (paused) unpause();
    reloadUiLayer();
    return true;
}

void KZPScreenScene::goBack(engine::Ref* /*sender*/) {
    // Going back may also resume the game, when the reload finds a screen seen during play.
    if (navigator()->popUi()) reloadUiLayer();
}

KZPScreen* KZPScreenScene::getUiLayer() const { return uiLayer; }

void KZPScreenScene::reloadUiLayer() {
    if (uiLayer) {
        uiLayer->removeFromParentAndCleanup(true);
        uiLayer = nullptr;
    }
    const std::string name = navigator()->getCurrentUiName();
    // Without a current UI screen there is nothing to show over the field.
    if (!name.empty()) {
        uiLayer = KZPScreenUi::create();
        if (uiLayer) addChildScreen(uiLayer, kUiLayerZ);
    }
    // Example: "Game" is seen during play. Pausing opens "Pause", which is not in the set, so the
    // game stays paused; popping back to "Game" finds it there and unpauses. Screens opened while
    // paused are not recorded.
    if (paused) {
        if (uiScreensSeen.count(name) != 0) unpause();
    } else {
        uiScreensSeen.insert(name);
    }
    // An update of zero time brings the new layer up to date without waiting for the next frame.
    if (uiLayer) uiLayer->update(0);
}

void KZPScreenScene::goToScreen(const std::string& portName, bool pausedThere, bool restartFirst, bool keepScores) {
    // A UI linked under this name is preferred: it opens over the running field, and the restart
    // and score options play no part. Only without one is a linked scene looked up.
    if (navigator()->pushLinkedUi(portName, true)) {
        setPaused(pausedThere);
        reloadUiLayer();
        return;
    }
    if (!navigator()->goToLinkedScene(portName, false, keepScores)) return;
    engine::Scene* scene = navigator()->getCurrentScene();
    if (!scene) return;
    // The restart is done before the scene change below, so that the scene does not come up in its
    // old state.
    if (restartFirst)
        if (KZPGameScreen* game = navigator()->getGameScreen()) game->restart(false);
    replaceScene(scene);
}

void KZPScreenScene::goToEnd() {
    if (navigator()->goToLinkedScene("End", true, false)) replaceScene(navigator()->getCurrentScene());
}

void KZPScreenScene::performButtonAction(KZModelObjectButton* button) {
    if (!button) return;
    if (navigator()->goToLinkedScene(button->getName(), false, false)) replaceScene(navigator()->getCurrentScene());
}

KZModelScreen* KZPScreenScene::findScreenModel(const std::string& key) {
    return KZModelScreenScene::getOrCreateWithKey(key);
}

void KZPScreenScene::pressHilightButton() {
    if (uiLayer) uiLayer->pressHilightButton();
}

void KZPScreenScene::hilightButton(int direction) {
    if (uiLayer) uiLayer->hilightButton(direction);
}

bool KZPScreenScene::willShowBanner() { return uiLayer ? uiLayer->willShowBanner() : KZPScreen::willShowBanner(); }

void KZPScreenScene::onKeyDown(int code) {
    if (uiLayer) uiLayer->onKeyDown(code);
    // The UI gets the key first and the field gets it as well. Codes without an action yield 0 and
    // skip the input controller.
    if (const int action = actionOfKey(code)) inputController->actionBegan(action, nullptr);
}

void KZPScreenScene::onKeyUp(int code) {
    if (uiLayer) uiLayer->onKeyUp(code);
    if (const int action = actionOfKey(code)) inputController->actionEnded(action, nullptr);
}

void KZPScreenScene::keyBackClicked() {
    debugLog("[KZPScreenScene] - key back clicked");
    // The back key acts by state: after a game over it works as the restart button, during play it
    // pauses if the UI has a pause button, and otherwise it closes one UI level. Closing the pause
    // screen this way resumes the game through reloadUiLayer.
    if (gameOver) {
        if (uiLayer) uiLayer->restartButtonPressed(nullptr);
    } else if (uiLayer && uiLayer->getButtonByKey("kPauseButton") && !paused) {
        pause(nullptr);
    } else if (navigator()->popUi()) {
        reloadUiLayer();
    }
}

void KZPScreenScene::setTouchEnabled(bool enabled) {
    KZPScreen::setTouchEnabled(enabled);
    // A child under this tag that is not a layer, or no such child, is skipped.
    if (auto* layer = dynamic_cast<engine::Layer*>(getChildByTag(kTouchLayerTag))) layer->setTouchEnabled(enabled);
}

void KZPScreenScene::visit() {
    // Mirrors capture the field with a second visit of the base node here
    // once mirror objects exist.
    KZPScreen::visit();
}
