/*
 * Turns a move in the screen flow into a new place (scene key, UI history, position in it) and,
 * where needed, a newly built engine scene. A target is found from the current key: the flow node
 * linked to that screen, its named port, then the node behind the port's first peer. Moves that
 * can fail copy the place, change the fields, then let enterBuilt build or roll back. The fields
 * must be set before buildScene, because the builders receive no more than a launch flag and have
 * to read the rest from the shared navigator.
 */
#include "ui/KZPScreenNavigator.h"

#include "model/KZModelController.h"
#include "model/KZNode.h"
#include "model/attributes/KZPAttributeAction.h"
#include "model/classes/KZModelLevelSection.h"
#include "model/classes/KZModelScreen.h"
#include "platform/graphics/Scene.h"
#include "progress/ScoreRecords.h"
#include "ui/KZPGameScreen.h"
#include "ui/KZPSwitchStates.h"

namespace {

// Created on first call, so builders can be installed from another source file's static
// initialisation, whatever the order.
KZPScreenNavigator::SceneBuilders& sceneBuilders() {
    static KZPScreenNavigator::SceneBuilders builders;
    return builders;
}

std::function<void()>& sceneBuiltHook() {
    static std::function<void()> hook;
    return hook;
}

KZModelController* registry() { return KZModelController::sharedModelController(); }

// Null, or a model that is not a screen, gives an empty key.
std::string keyOf(const KZModel* screen) {
    const auto* typed = dynamic_cast<const KZModelScreen*>(screen);
    return typed ? typed->getKey() : std::string();
}

// The first node of exactly that class whose linked screen has the key.
KZNode* nodeForScreenKey(const char* nodeClass, const std::string& key) {
    for (KZModel* model : registry()->getModelsOfClass(nodeClass)) {
        auto* node = dynamic_cast<KZNode*>(model);
        if (node && node->getLinkedScreen() && keyOf(node->getLinkedScreen()) == key) return node;
    }
    return nullptr;
}

// Accepts a null node, so a failed node lookup can be passed straight in; a missing attribute or
// one of another type also ends as null.
KZPAttributeAction* portOf(const KZNode* node, const std::string& name) {
    return node ? dynamic_cast<KZPAttributeAction*>(node->getAttributeByName(name)) : nullptr;
}

}  // namespace

KZPScreenNavigator* KZPScreenNavigator::sharedScreenNavigator() {
    static KZPScreenNavigator* navigator = new KZPScreenNavigator();
    return navigator;
}

KZPScreenNavigator::SceneBuilders KZPScreenNavigator::setSceneBuilders(SceneBuilders builders) {
    // After the swap the parameter holds the previous builders, which lets a caller put them back
    // later.
    std::swap(sceneBuilders(), builders);
    return builders;
}

std::function<void()> KZPScreenNavigator::setSceneBuiltHook(std::function<void()> hook) {
    std::swap(sceneBuiltHook(), hook);
    return hook;
}

KZPScreenNavigator::KZPScreenNavigator() { reset(); }

void KZPScreenNavigator::reset() {
    sceneName.clear();
    uiStack.assign(1, kStartScreen);
    currentUi = 0;
    sectionId = 0;
    dropCachedScene();
}

std::string KZPScreenNavigator::getCurrentUiName() const {
    return hasCurrentUi() ? uiStack[currentUi] : std::string();
}

void KZPScreenNavigator::dropCachedScene() {
    engine::safeRelease(cachedScene);
    cachedScene = nullptr;
}

// Leaves cachedScene and sectionId alone; enterBuilt has to put the cached scene back itself.
void KZPScreenNavigator::setPlace(Place place) {
    sceneName = std::move(place.sceneName);
    uiStack = std::move(place.uiStack);
    currentUi = place.currentUi;
}

engine::Scene* KZPScreenNavigator::buildScene() const {
    // Before the build, so that what the hook resets cannot undo what the
    // new scene sets up.
    if (sceneBuiltHook()) sceneBuiltHook()();
    const SceneBuilders& builders = sceneBuilders();
    // A scene name takes precedence: without a game builder the result is null, even when a UI
    // builder is installed.
    if (!sceneName.empty()) return builders.game ? builders.game() : nullptr;
    if (hasCurrentUi() && builders.ui) return builders.ui(getCurrentUiName() == kStartScreen);
    return nullptr;
}

// The scene is cached first because getUiScreen reads it from cachedScene. The update with zero
// elapsed time lets the screen lay itself out before its first frame.
void KZPScreenNavigator::keepBuiltScene(engine::Scene* scene) {
    engine::assignRetained(cachedScene, scene);
    clearSwitchStates();
    if (KZPScreen* ui = getUiScreen()) ui->update(0);
}

void KZPScreenNavigator::logUnbuilt(const char* outcome) const {
    if (!sceneName.empty())
        debugLog("[KZPScreenNavigator] no game field for the scene %s%s", sceneName.c_str(), outcome);
    else
        debugLog("[KZPScreenNavigator] no scene for the UI screen %s%s", getCurrentUiName().c_str(), outcome);
}

// A failed build is not remembered, so the next call tries again.
engine::Scene* KZPScreenNavigator::getCurrentScene() {
    if (cachedScene) return cachedScene;
    engine::Scene* scene = buildScene();
    if (!scene) {
        logUnbuilt("");
        return nullptr;
    }
    keepBuiltScene(scene);
    return cachedScene;
}

bool KZPScreenNavigator::enterBuilt(const Place& previous, std::optional<bool> keepScores) {
    // The builders read the new state; the scene shown so far stays cached
    // until the new one exists.
    engine::Scene* shown = cachedScene;
    // Cleared without a release, as `shown` now carries that reference. During the build
    // getGameScreen and getUiScreen return null instead of the old screens, and a builder must not
    // call getCurrentScene, which would start another build.
    cachedScene = nullptr;
    engine::Scene* scene = buildScene();
    if (!scene) {
        logUnbuilt("; the navigator stays");
        setPlace(previous);
        // Hands the same reference back, so the retain count is unchanged.
        cachedScene = shown;
        return false;
    }
    engine::safeRelease(shown);
    // Three cases: no value leaves the scores alone, true saves the checkpoints, false restores
    // them.
    if (keepScores) {
        // The scores belong to the world being left.
        Place next = currentPlace();
        setPlace(previous);
        sceneScores(*keepScores);
        setPlace(std::move(next));
    }
    keepBuiltScene(scene);
    return true;
}

KZPGameScreen* KZPScreenNavigator::getGameScreen() const {
    if (sceneName.empty() || !cachedScene) return nullptr;
    return dynamic_cast<KZPGameScreen*>(cachedScene->getChildByTag(0));
}

KZPScreen* KZPScreenNavigator::getUiScreen() const {
    if (!cachedScene) return nullptr;
    engine::Node* first = cachedScene->getChildByTag(0);
    // A game scene whose first child is not a game screen has no UI screen; the child itself is
    // not returned in its place.
    if (!sceneName.empty() && first) {
        auto* game = dynamic_cast<KZPGameScreen*>(first);
        return game ? game->getUiLayer() : nullptr;
    }
    return hasCurrentUi() ? dynamic_cast<KZPScreen*>(first) : nullptr;
}

KZPAttributeAction* KZPScreenNavigator::getScenePort(const std::string& name) const {
    if (sceneName.empty()) return nullptr;
    return portOf(nodeForScreenKey("KZNodeScene", sceneName), name);
}

KZPAttributeAction* KZPScreenNavigator::getUiPort(const std::string& name) const {
    if (!hasCurrentUi()) return nullptr;
    const std::string key = getCurrentUiName();
    // The lookup matches the exact node class, so the launch screen must be sought among its own
    // kind of node.
    return portOf(nodeForScreenKey(key == kStartScreen ? "KZNodeUIStart" : "KZNodeUI", key), name);
}

KZNode* KZPScreenNavigator::getPortTarget(const KZPAttributeAction* port) {
    if (!port || port->getKind() != KZPAttributeAction::kOutgoing || port->getPeers().empty()) return nullptr;
    return dynamic_cast<KZNode*>(port->getPeers().front()->getModel());
}

KZModelScreen* KZPScreenNavigator::getLinkedScreenModel(const std::string& portName, bool sceneSide) const {
    if (portName.empty()) return nullptr;
    const KZNode* target = getPortTarget(sceneSide ? getScenePort(portName) : getUiPort(portName));
    return target ? dynamic_cast<KZModelScreen*>(target->getLinkedScreen()) : nullptr;
}

// Follows registry order, not numeric order. With sections 5 (parent 2), 8 (parent 3) and 6
// (parent 2), the id 5 gives 6, skipping 8, and the id 6 gives 0. An unknown id or a parent of 0
// also gives 0.
int KZPScreenNavigator::getNextSectionId(int id) const {
    if (id == 0) return 0;
    bool met = false;
    int parent = 0;
    for (KZModel* model : registry()->getModelsOfClass("KZModelLevelSection")) {
        const auto* section = dynamic_cast<const KZModelLevelSection*>(model);
        if (!section) continue;
        if (!met) {
            if (static_cast<int>(section->getId()) == id) {
                met = true;
                parent = section->getParentScreenId();
            }
            continue;
        }
        if (parent > 0 && section->getParentScreenId() == parent) {
            const int next = static_cast<int>(section->getId());
            return next > 0 ? next : 0;
        }
    }
    return 0;
}

// With the history A, B, C and position 0, only A remains.
void KZPScreenNavigator::dropForwardHistory() {
    if (hasCurrentUi()) uiStack.resize(currentUi + 1);
}

void KZPScreenNavigator::pushUi(const std::string& key) {
    uiStack.push_back(key);
    currentUi = uiStack.size() - 1;
}

void KZPScreenNavigator::sceneScores(bool keepScores) {
    KZPScoreRecord& world = currentWorldScoreRecord();
    KZPScoreRecord& run = scoreRecords[""];
    if (keepScores) {
        world.saveCheckpoint();
        run.saveCheckpoint();
    } else {
        world.restoreCheckpoint();
        run.restoreCheckpoint();
    }
}

// On false the key is left untouched.
bool KZPScreenNavigator::sceneUiKey(std::string& key) const {
    const KZNode* target = getPortTarget(getScenePort("UI"));
    if (!target) return false;
    key = keyOf(target->getLinkedScreen());
    return true;
}

// The name must be set before sceneUiKey, which looks the port up by sceneName. Without a UI
// target the stack stays empty, meaning no current UI.
void KZPScreenNavigator::enterScene(const std::string& key) {
    sceneName = key;
    uiStack.clear();
    currentUi = 0;
    std::string uiKey;
    if (sceneUiKey(uiKey)) pushUi(uiKey);
}

// Unlike the other moves this one drops the cached scene at once and has no way back if the later
// build fails.
void KZPScreenNavigator::setCurrentScene(const std::string& key) {
    enterScene(key);
    dropCachedScene();
}

// The cast accepts scene nodes only, so a port that leads to a UI node returns false before
// anything changes.
bool KZPScreenNavigator::goToLinkedScene(const std::string& portName, bool uiSide, bool keepScores) {
    const auto* target =
        dynamic_cast<const KZNodeScene*>(getPortTarget(uiSide ? getUiPort(portName) : getScenePort(portName)));
    if (!target || !target->getLinkedScreen()) return false;  // a node without its screen leads nowhere
    const Place here = currentPlace();
    enterScene(keyOf(target->getLinkedScreen()));
    return enterBuilt(here, keepScores);
}

// Pushing Menu from the launch screen leaves just Menu at position 0, so popUi then returns false.
bool KZPScreenNavigator::pushLinkedUi(const std::string& portName, bool sceneSide) {
    const auto* target =
        dynamic_cast<const KZNodeUI*>(getPortTarget(sceneSide ? getScenePort(portName) : getUiPort(portName)));
    if (!target || !target->getLinkedScreen()) return false;
    const Place here = currentPlace();
    if (hasCurrentUi() && getCurrentUiName() == kStartScreen) {
        uiStack.clear();  // the launch screen leaves no history
        currentUi = 0;
    } else {
        dropForwardHistory();
    }
    pushUi(keyOf(target->getLinkedScreen()));
    // Over a game scene the game screen swaps its UI layer itself.
    return !sceneName.empty() || enterBuilt(here, std::nullopt);
}

// From scene A with UI X, asking for A and Y gives the history X, Y and returns 2; asking for B
// and Y gives just Y and returns 1, with the checkpoints saved or restored.
int KZPScreenNavigator::navigateTo(const std::string& sceneKey, const std::string& uiKey, bool keepScores) {
    if (sceneKey == sceneName && uiKey == getCurrentUiName()) return 0;
    const Place here = currentPlace();
    if (!sceneKey.empty()) {
        const bool newScene = sceneKey != sceneName;
        if (newScene) {
            sceneName = sceneKey;
            uiStack.clear();
            currentUi = 0;
        }
        if (!uiKey.empty()) {
            dropForwardHistory();
            pushUi(uiKey);
        } else {
            std::string linked;
            const bool hasTarget = sceneUiKey(linked);
            // The scene's linked UI is already current, so pushing it again would only add a
            // duplicate to the history.
            if (hasTarget && getCurrentUiName() == linked) {
                setPlace(here);
                return 0;
            }
            if (hasTarget) {
                dropForwardHistory();
                pushUi(linked);
            } else {
                uiStack.clear();
                currentUi = 0;
            }
        }
        // Nothing is built and the scores stay as they are. If the cache was emptied, as after
        // setCurrentScene, the scene is built below even though its key is unchanged.
        if (!newScene && cachedScene) return 2;
        return enterBuilt(here, newScene ? std::optional<bool>(keepScores) : std::nullopt) ? 1 : 0;
    }
    if (uiKey.empty()) return 0;
    // Screens shown over a game scene do not carry over, so popUi cannot lead back to them once
    // the scene is left.
    if (!sceneName.empty()) {
        uiStack.clear();
        currentUi = 0;
    }
    sceneName.clear();
    // The jump starts a new branch of the history: what lay ahead of the
    // current screen is dropped, as with any other push.
    dropForwardHistory();
    pushUi(uiKey);
    // The flag is passed on even when no game scene was left, so a jump between two UI-only
    // screens also saves or restores the checkpoints, unlike pushLinkedUi.
    return enterBuilt(here, keepScores) ? 1 : 0;
}

// The key is read before the stack is cleared, so a failure keeps the history. The cached scene is
// not touched.
bool KZPScreenNavigator::resetUiStack() {
    std::string key;
    if (!sceneUiKey(key)) return false;
    uiStack.clear();
    pushUi(key);
    return true;
}

// Only the position moves. From A, B at position 1 it goes to 0 with B still stored, and the next
// push of C trims that to A, C. Over a game scene it succeeds without building; otherwise a failed
// build puts the position back.
bool KZPScreenNavigator::popUi() {
    if (uiStack.empty() || currentUi == 0 || !hasCurrentUi()) return false;
    const Place here = currentPlace();
    --currentUi;
    return !sceneName.empty() || enterBuilt(here, std::nullopt);
}
