/*
 * Runs one screen: builds nodes from the screen model's children, moves them through the opening,
 * idle and closing states, and handles button presses, ads, music and the highlight. loadScreen()
 * fills the UI container and the list pairing models with nodes; init() then wires the buttons it
 * finds, so loading has to come first. A press plays the closing state and then runs its action.
 * Child screens hang on the screen itself, beside the container, so the UI can be hidden beneath
 * them.
 */
#include "ui/KZPScreen.h"

#include <cstdlib>

#include "model/KZModelController.h"
#include "model/classes/KZModelObjectButton.h"
#include "model/classes/KZModelObjectImage.h"
#include "model/classes/KZModelScreen.h"
#include "model/media/KZModelSound.h"
#include "model/media/KZModelSpriteContainer.h"
#include "platform/audio/AudioEngine.h"
#include "platform/base/RefSnapshot.h"
#include "platform/graphics/Director.h"
#include "platform/graphics/Scene.h"
#include "platform/graphics/Sprite.h"
#include "platform/menu/Menu.h"
#include "progress/ProgressLinks.h"
#include "progress/SettingsController.h"
#include "ui/KZAdController.h"
#include "ui/KZPGameScreen.h"
#include "ui/KZPObjectButton.h"
#include "ui/KZPObjectImage.h"
#include "ui/KZPScreenNavigator.h"

namespace {

// buildObject() makes a button only for a class listed here; other than these, it builds plain
// images and passes over the rest.
const char* const buttonClasses[] = {
    "KZModelObjectButton",           "KZModelObjectButtonPowerup",       "KZModelObjectButtonPurchase",
    "KZModelObjectButtonUrl",        "KZModelObjectButtonControl",       "KZModelObjectButtonFacebook",
    "KZModelObjectButtonSwitch",     "KZModelObjectButtonSoundControl",  "KZModelObjectButtonCharacterUnlock",
    "KZModelObjectLockButton",
};

// The button classes whose timers a reset restarts (switch, character-unlock
// and lock buttons keep theirs).
const char* const timerResetClasses[] = {
    "KZModelObjectButton",        "KZModelObjectButtonPowerup",  "KZModelObjectButtonPurchase",
    "KZModelObjectButtonUrl",     "KZModelObjectButtonControl",  "KZModelObjectButtonFacebook",
    "KZModelObjectButtonSoundControl",
};

// Taking the array by reference lets the compiler deduce its length, so a name can be added to a
// list without a count to keep in step.
template <std::size_t N>
bool isOneOf(const KZModel* model, const char* const (&classes)[N]) {
    for (const char* name : classes)
        if (model->hasClassName(name)) return true;
    return false;
}

// Converts the model's state lengths from frames to seconds: 45 frames last 1.5 seconds.
constexpr double kFramesPerSecond = 30;

// Plays the sound as the background music from its beginning.
bool restartMusic(KZModelSound* sound, bool loop) {
    // False only when there is no sound, which playBackgroundMusic() uses to try the next source.
    if (!sound) return false;
    sound->stop(sound->getAudioId());
    sound->playBackgroundMusic(loop);
    return true;
}

}  // namespace

// Retained by the screen itself, since it exists before loadScreen() gives it a parent.
KZPScreen::KZPScreen() : uiContainer(engine::Node::create()) { uiContainer->retain(); }

KZPScreen::~KZPScreen() {
    engine::safeRelease(model);
    uiContainer->release();
}

// The container is added once, but objects are appended without clearing earlier ones. Without a
// model the screen stays empty and the result is still true.
bool KZPScreen::loadScreen(const std::string& key) {
    uiReshowTimer = 0;
    uiReshowPending = false;
    engine::assignRetained(model, findScreenModel(key));
    if (uiContainer->getParent() != this) addChild(uiContainer, kContainerZ);
    if (model)
        for (KZModelObject* child : model->getChildren()) buildObject(child);
    // Comes last, so that the opening state reaches the objects just built.
    setScreenState(kOpening);
    return true;
}

void KZPScreen::buildObject(KZModel* child) {
    auto* object = dynamic_cast<KZModelObject*>(child);
    if (!object) return;
    // Made once so that the image's frames are loaded before the screen
    // shows; the objects below make their own.
    if (KZModelSpriteContainer* container = object->getSpriteContainer())
        container->createSprite(1, true);

    if (isOneOf(child, buttonClasses)) {
        auto* buttonModel = dynamic_cast<KZModelObjectButton*>(child);
        if (!buttonModel) return;
        KZPObjectButton* button = KZPObjectButton::createWithModel(buttonModel, this);
        if (!button) return;
        // One menu per button, because both the depth and the touch blocking are set on the menu.
        // Anchor and position are zero so that the button's model position counts from the
        // container's origin.
        engine::Menu* menu = engine::Menu::create(buttonModel->isBlockTouch());
        menu->setAnchorPoint(engine::Point(0, 0));
        menu->setPosition(engine::Point(0, 0));
        // allButtons() and onAdsRemoved() recognise menus by this tag.
        menu->setTag(kMenuTag);
        menu->addChild(button, 0);
        // The list holds the button and not its menu, so that states and updates reach it
        // directly.
        objects.emplace_back(child, button);
        uiContainer->addChild(menu, object->getZDepth());
    } else if (child->hasClassName("KZModelObjectImage")) {
        if (auto* imageModel = dynamic_cast<KZModelObjectImage*>(child))
            placeObject(child, KZPObjectImage::create(imageModel, 1, true), object->getZDepth());
    }
}

void KZPScreen::placeObject(KZModel* child, engine::Node* node, int z) {
    // A failed creation leaves no entry, so the list has no null node from here.
    if (!node) return;
    uiContainer->addChild(node, z);
    objects.emplace_back(child, node);
}

engine::Node* KZPScreen::getObjectForModel(const KZModel* child) const {
    for (const auto& entry : objects)
        if (entry.first == child) return entry.second;
    return nullptr;
}

bool KZPScreen::init() {
    if (!engine::Layer::init()) return false;
    for (KZPObjectButton* button : allButtons()) {
        // Powerup and purchase buttons get no target here.
        const KZModel* buttonModel = button->getModel();
        if (buttonModel && !buttonModel->hasClassName("KZModelObjectButtonPowerup") &&
            !buttonModel->hasClassName("KZModelObjectButtonPurchase"))
            button->setTarget(this, [this](engine::Ref* sender) { buttonPressed(sender); });
    }
    // Has to follow the loop: setTarget() replaces the earlier callback, so these two actions
    // bypass buttonPressed() and its closing state.
    setButtonTarget("kRestorePurchasesButton", this, &KZPScreen::restorePurchasesPressed);
    setButtonTarget("kGameServices", this, &KZPScreen::showGameServices);
    return true;
}

// States

void KZPScreen::setScreenState(int state) {
    // Entering a state, even the current one, restarts its clock and the image animations through
    // resetObjects(). Buttons are updated here to take the new state's transform at once; images
    // are updated after their restart.
    screenState = state;
    for (const auto& [child, node] : objects) {
        if (auto* image = dynamic_cast<KZPObjectImage*>(node)) {
            image->setAnimationState(state);
        } else if (auto* button = dynamic_cast<KZPObjectButton*>(node)) {
            button->setAnimationState(state);
            button->update(0);
        }
    }
    resetObjects();
}

void KZPScreen::resetObjects() {
    // State lengths are measured from here.
    stateTime = 0;
    for (const auto& [child, node] : objects) {
        if (auto* image = dynamic_cast<KZPObjectImage*>(node)) {
            image->restartAnimation();
            image->update(0);
        } else if (auto* button = dynamic_cast<KZPObjectButton*>(node)) {
            // The other buttons carry their timers, and so their autohide countdown, across state
            // changes.
            if (isOneOf(child, timerResetClasses)) button->resetTimer();
        }
    }
}

void KZPScreen::update(float dt) {
    stateTime += dt;
    if (model) {
        // The state changes before the nodes update, so they already move by the new state's
        // curves. With 30 opening frames idle begins after 1 second; with 0, on the first update.
        // A looping idle state enters itself again to restart its animations. Closing has no exit
        // here: it ends with the scheduled transition.
        if (screenState == kOpening && stateTime >= model->getOpenFrames() / kFramesPerSecond)
            setScreenState(kIdle);
        else if (screenState == kIdle && model->isLoopIdleAnimation() &&
                 stateTime >= model->getIdleFrames() / kFramesPerSecond)
            setScreenState(kIdle);

        // A node may remove others (or itself) while updating.
        const engine::RefSnapshot<engine::Node> nodes(objects, [](const auto& entry) { return entry.second; });
        for (engine::Node* node : nodes) node->update(dt);
    }
    // The container returns on the update after the timer runs out: 0.5 seconds with steps of 0.25
    // takes two updates to count down and a third to show it.
    if (uiReshowTimer > 0) {
        uiReshowTimer -= dt;
        return;
    }
    if (uiReshowPending) {
        uiReshowPending = false;
        uiContainer->setVisible(true);
    }
}

// Transitions

void KZPScreen::buttonPressed(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    auto* buttonModel = node ? dynamic_cast<KZModelObjectButton*>(node->getUserObject()) : nullptr;
    if (!buttonModel) return;
    // Captures the model and not the button, since the action may run only after the closing
    // animation.
    runAfterClose([this, buttonModel] { performButtonAction(buttonModel); });
}

void KZPScreen::performButtonAction(KZModelObjectButton* /*button*/) {}

// Runs the action at once when there are no closing frames, and otherwise after them: 15 frames
// wait 0.5 seconds. Only one action is held, so a second request made while closing replaces the
// first.
void KZPScreen::runAfterClose(std::function<void()> action) {
    const int closeFrames = model ? model->getCloseFrames() : 0;
    if (closeFrames < 1) {
        action();
        return;
    }
    pendingTransition = std::move(action);
    scheduleOnce(engine::scheduleSelectorOf(&KZPScreen::runPendingTransition),
                 static_cast<float>(closeFrames / kFramesPerSecond));
    setScreenState(kClosing);
}

void KZPScreen::runPendingTransition(float /*dt*/) {
    if (!pendingTransition) return;
    // Moved to a local before the call, because the action may start another transition or remove
    // this screen. The member is cleared explicitly, since a moved-from function has no specified
    // content.
    std::function<void()> action = std::move(pendingTransition);
    pendingTransition = nullptr;
    action();
}

// Ads

void KZPScreen::onEnter() {
    engine::Layer::onEnter();
    showAds();
}

void KZPScreen::showAds() {
    // Runs on entering and again when a child screen closes, so both count towards the frequencies
    // below.
    if (!model || KZPSettingsController::sharedSettingsController()->isAdsRemoved()) return;
    const std::string banner = model->getAdBanner(), interstitial = model->getAdInterstitial();
    debugLog("[%s] banner: %s interstitial: %s", model->getKey().c_str(), banner.c_str(), interstitial.c_str());
    KZAdController* ads = KZAdController::sharedAdController();
    model->bannerCounter += 1;
    // With a frequency of 3 the counter goes 1, 2, 3 and the banner shows on the third call, then
    // counting restarts. A frequency of 1 or less shows it on every call.
    if (model->getAdBannerFrequency() <= model->bannerCounter) {
        model->bannerCounter = 0;
        ads->showBanner(banner);
    }
    // Good for one call only, and that call does not count towards the interstitial frequency.
    if (skipInterstitial) {
        skipInterstitial = false;
        return;
    }
    model->interstitialCounter += 1;
    if (model->getAdInterstitialsFrequency() <= model->interstitialCounter) {
        // The UI is hidden for half a second around the interstitial; update() brings it back.
        // With "kNoAds" it stays visible, though the counter still restarts.
        if (interstitial != "kNoAds") {
            uiContainer->setVisible(false);
            uiReshowTimer = 0.5f;
            uiReshowPending = true;
        }
        model->interstitialCounter = 0;
        ads->showInterstitial(interstitial);
    }
}

bool KZPScreen::willShowBanner() { return model && model->willShowBanner(); }

void KZPScreen::hideAds() {
    debugLog("[%s] hide ads", model ? model->getKey().c_str() : "");
    KZAdController::sharedAdController()->hideBanner();
    KZAdController::sharedAdController()->hideInterstitial();
}

void KZPScreen::onAdsRemoved() {
    hideAds();
    for (engine::Node* child : uiContainer->getChildren()) {
        if (child->getTag() == kMenuTag) {
            for (engine::Node* item : child->getChildren()) {
                auto* itemModel = dynamic_cast<KZModel*>(item->getUserObject());
                // With ads gone there is nothing left to buy here; other purchase buttons stay
                // visible.
                if (itemModel && itemModel->hasClassName("KZModelObjectButtonPurchase") &&
                    modelAttributeText(itemModel, "Type") == "kPurchaseRemoveAds")
                    item->setVisible(false);
            }
        } else if (auto* screen = dynamic_cast<KZPScreen*>(child)) {
            screen->onAdsRemoved();
        }
    }
}

KZPGameScreen* KZPScreen::getParentGameScreen() { return dynamic_cast<KZPGameScreen*>(getParent()); }

void KZPScreen::stopMusicAndAds() {
    stopBackgroundMusic();
    hideAds();
}

void KZPScreen::addChildScreen(KZPScreen* screen, int z) {
    if (!screen) return;
    // Ads go before the child is added, because entering makes the child show its own. A banner
    // already up is left alone when the child will show one.
    if (!screen->willShowBanner()) hideAds();
    uiContainer->setVisible(false);
    addChild(screen, z);
}

// The parent has to be looked up before removeFromParent() clears it. This screen's ads are hidden
// before the parent shows its own, or the hiding would take down the new ones. A game parent is
// resumed; another screen gets its container and ads back.
void KZPScreen::closeScreen() {
    retain();  // removing itself from the parent may release the last reference
    stopBackgroundMusic();
    hideAds();
    if (KZPGameScreen* game = getParentGameScreen()) {
        game->resume();
    } else if (auto* parentScreen = dynamic_cast<KZPScreen*>(getParent())) {
        parentScreen->uiContainer->setVisible(true);
        parentScreen->showAds();
    }
    removeFromParent();
    release();
}

void KZPScreen::replaceScene(engine::Scene* scene) {
    if (!scene) return;
    // Also cancels a closing action still waiting, so it cannot fire once the scene is being
    // replaced.
    unscheduleAllSelectors();
    hideUiObjects();
    // The incoming screen is looked for under tag 0. If none is found there, the banner is hidden
    // as for a screen without one.
    auto* incoming = dynamic_cast<KZPScreen*>(scene->getChildByTag(0));
    if (!incoming || !incoming->willShowBanner()) hideAds();
    engine::Director::sharedDirector()->replaceScene(scene);
}

// Hides the children one by one and leaves the container's own flag alone, so showing the
// container again does not bring them back.
void KZPScreen::hideUiObjects() {
    for (engine::Node* child : uiContainer->getChildren()) child->setVisible(false);
}

void KZPScreen::setUiVisible(bool visible) { uiContainer->setVisible(visible); }

// The UI disappears first, even when another reference keeps the removed screen alive.
void KZPScreen::removeFromParentAndCleanup(bool cleanup) {
    hideUiObjects();
    engine::Layer::removeFromParentAndCleanup(cleanup);
}

void KZPScreen::showGameServices(engine::Ref* /*sender*/) {}

void KZPScreen::restorePurchasesPressed(engine::Ref* /*sender*/) {}

KZModelScreen* KZPScreen::findScreenModel(const std::string& key) { return KZModelScreen::getOrCreateWithKey(key); }

// Music

void KZPScreen::stopBackgroundMusic() { engine::AudioEngine::sharedAudioEngine().stopMusic(false); }

// Tries sources in order and stops at the first with a sound: this screen, the parent game screen,
// then the main menu. The last two are tried only beneath a game screen; elsewhere a screen
// without music starts none.
void KZPScreen::playBackgroundMusic() {
    if (!model) return;
    if (model->getKey() == KZPScreenNavigator::kStartScreen)
        if (KZModelScreen* start = findScreenModel(KZPScreenNavigator::kStartScreen)) model->setMusic(start->getMusic());
    if (restartMusic(model->getMusic(), model->isLoopMusic())) return;
    KZPGameScreen* game = getParentGameScreen();
    if (!game) return;
    KZModelScreen* gameModel = game->getModel();
    if (gameModel && restartMusic(gameModel->getMusic(), gameModel->isLoopMusic())) return;
    for (KZModel* candidate : KZModelController::sharedModelController()->getModelsOfClass("KZModelScreen")) {
        auto* menu = dynamic_cast<KZModelScreen*>(candidate);
        // Only the first main menu counts: the search ends there even if it has no music.
        if (menu && menu->getKey() == "KZPScreenMainMenu") {
            restartMusic(menu->getMusic(), menu->isLoopMusic());
            return;
        }
    }
}

// Highlight

std::vector<std::pair<KZModel*, engine::MenuItem*>> KZPScreen::menuItems() const {
    // Returns a fresh list in build order, so callers can loop over it while the object list
    // changes. The items are not retained.
    std::vector<std::pair<KZModel*, engine::MenuItem*>> items;
    for (const auto& [child, node] : objects)
        if (auto* item = dynamic_cast<engine::MenuItem*>(node)) items.emplace_back(child, item);
    return items;
}

// Moves the highlight to the nearest item in one direction: 12 towards larger y, 13 smaller y, 14
// smaller x, 15 larger x. Other values match nothing. selected() and unselected() do more than
// change the look: on a button they also play sounds and run press and release callbacks.
void KZPScreen::hilightButton(int direction) {
    debugLog("hlight button: %d", direction);
    const auto items = menuItems();
    engine::MenuItem* current = nullptr;
    for (const auto& entry : items)
        if (entry.second->isSelected()) {
            current = entry.second;
            break;
        }
    // With nothing highlighted the first item becomes the starting point and keeps the highlight
    // if no neighbour is found.
    if (!current && !items.empty()) {
        current = items.front().second;
        current->selected();
    }
    const engine::Point reference = current ? current->getPosition() : engine::Point();

    engine::MenuItem* best = nullptr;
    float limit = 1000000;
    for (const auto& entry : items) {
        engine::MenuItem* item = entry.second;
        if (item->isSelected()) continue;
        const float dx = item->getPosition().x - reference.x, dy = item->getPosition().y - reference.y;
        float along = 0, across = 0;
        bool forward = false;
        switch (direction) {
        case 12: along = dy; across = dx; forward = true; break;
        case 13: along = dy; across = dx; break;
        case 14: along = dx; across = dy; break;
        case 15: along = dx; across = dy; forward = true; break;
        default: continue;
        }
        // Only items within 100 units of the reference's row or column count. From (100, 100) in
        // direction 15, an item at (200, 150) is 50 off and qualifies, while one at (180, 250) is
        // 150 off and is passed over although it is nearer in x.
        if (std::abs(across) > 100) continue;
        if (forward ? !(along > 0) : !(along < 0)) continue;
        // Only the distance along the direction decides; at equal distances the earlier item
        // stays.
        if (std::abs(along) < limit) {
            limit = std::abs(along);
            best = item;
        }
    }
    // At the edge the highlight stays where it is. Otherwise the old item is released before the
    // new one is selected.
    if (current && !best) return;
    if (current) current->unselected();
    if (best && !best->isSelected()) best->selected();
}

void KZPScreen::pressHilightButton() {
    debugLog("press hilight button");
    for (const auto& entry : menuItems()) {
        if (entry.second->isSelected()) {
            debugLog("button activated");
            entry.second->activate();
            // Returns straight away, as the activation may have removed items that the list still
            // points to.
            return;
        }
    }
}

// Picks the item with the greatest depth, the later one on a tie: depths 3, 5, 5 choose the last.
// Negative depths are passed over. An item already selected is not unselected.
void KZPScreen::hilightDefaultButton() {
    debugLog("KZPScreenUi -  hilightDefaultButton");
    engine::MenuItem* chosen = nullptr;
    int highest = 0;
    for (const auto& [child, item] : menuItems()) {
        const auto* object = dynamic_cast<const KZModelObject*>(child);
        const int z = object ? object->getZDepth() : -1;
        if (z >= 0 && (!chosen || z >= highest)) {
            chosen = item;
            highest = z;
        }
    }
    if (chosen) chosen->selected();
}

// Objects and buttons

void KZPScreen::removeObjectForModel(KZModel* child) {
    if (!child) return;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        // Matches by id, so a different model object with the same id also finds the entry.
        if (it->first->getId() != child->getId()) continue;
        if (it->second) {
            it->second->removeFromParent();
            // Erasing invalidates the iterator, so the function returns without advancing it.
            objects.erase(it);
        }
        return;
    }
}

// Searches the container's menus and not the object list, so a button put into a tagged menu by
// other means is found too.
std::vector<KZPObjectButton*> KZPScreen::allButtons() const {
    std::vector<KZPObjectButton*> buttons;
    for (engine::Node* child : uiContainer->getChildren())
        if (child->getTag() == kMenuTag)
            for (engine::Node* item : child->getChildren())
                if (auto* button = dynamic_cast<KZPObjectButton*>(item)) buttons.push_back(button);
    return buttons;
}

KZPObjectButton* KZPScreen::getButtonByKey(const std::string& key) const {
    const std::vector<KZPObjectButton*> found = getButtonsByKey(key);
    return found.empty() ? nullptr : found.front();
}

// The key is compared with the model's action, not with the model's own key, and several buttons
// may share one.
std::vector<KZPObjectButton*> KZPScreen::getButtonsByKey(const std::string& key) const {
    std::vector<KZPObjectButton*> found;
    for (KZPObjectButton* button : allButtons())
        if (button->getModel() && button->getModel()->getAction() == key) found.push_back(button);
    return found;
}

void KZPScreen::setButtonTarget(const std::string& key, engine::Ref* target, engine::MenuCallback callback) {
    // Every button with the action gets its own copy of the callback; with no match nothing
    // happens.
    for (KZPObjectButton* button : getButtonsByKey(key)) button->setTarget(target, callback);
}

void KZPScreen::setButtonInputTarget(const std::string& key, engine::Ref* target, engine::MenuCallback press,
                                     engine::MenuCallback release) {
    // Replaces the buttons' activation callback, so a control set up here no longer reaches
    // buttonPressed().
    for (KZPObjectButton* button : getButtonsByKey(key)) button->setPressReleaseTarget(target, press, release);
}

// The running screen

KZPScreen* getRunningScreen() {
    // Looks only at the scene's first child and gives null if that is not a screen, however many
    // screens follow it.
    engine::Scene* scene = engine::Director::sharedDirector()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<KZPScreen*>(scene->getChildren().front());
}

namespace {

KZPScreen* firstScreenAmong(const engine::Node* parent) {
    for (engine::Node* child : parent->getChildren())
        if (auto* screen = dynamic_cast<KZPScreen*>(child)) return screen;
    return nullptr;
}

}  // namespace

// Follows the first child screen down from level to level: a game with a pause screen that holds a
// settings screen gives the settings screen. Direct children are enough, because addChildScreen()
// attaches screens to their parent itself.
KZPScreen* getTopScreen() {
    engine::Scene* scene = engine::Director::sharedDirector()->getRunningScene();
    if (!scene) return nullptr;
    KZPScreen* top = firstScreenAmong(scene);
    while (top) {
        KZPScreen* inner = firstScreenAmong(top);
        if (!inner) break;
        top = inner;
    }
    return top;
}
