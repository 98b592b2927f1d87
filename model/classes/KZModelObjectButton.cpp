/*
 * Works out which screens and worlds a button can jump back to, and keeps the Back To and Back To
 * World choices in step with that. refreshBackToOptions runs a Walk backwards through the
 * screen-flow graph from the button's UI node. The walk fills the Back To items and the
 * backToOptions map, which pairs a UI screen key with the ids of the scene nodes leading to it.
 * getBackToScreen, getBackToWorld and refreshBackToWorld then look up the selected key in that
 * map, so their answers are only as fresh as the last refresh or copy.
 */
#include "model/classes/KZModelObjectButton.h"

#include <set>
#include <vector>

#include "model/KZModelController.h"
#include "model/KZNode.h"
#include "model/attributes/KZPAttributeAction.h"
#include "model/attributes/KZPAttributeBoolean.h"
#include "model/attributes/KZPAttributeEnum.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributeGroup.h"
#include "model/attributes/KZPAttributeKey.h"
#include "model/attributes/KZPAttributeSound.h"
#include "model/attributes/KZPAttributeSprite.h"
#include "model/attributes/KZPAttributeString.h"
#include "model/classes/KZModelScreen.h"

namespace {

// Null for a null node and for a linked model that is not a screen, so callers need a single test.
KZModelScreen* screenOf(const KZNode* node) {
    return node ? dynamic_cast<KZModelScreen*>(node->getLinkedScreen()) : nullptr;
}

// The nodes whose outgoing ports lead into the node.
std::vector<KZNode*> predecessors(const KZNode* node) {
    std::vector<KZNode*> found;
    const KZPAttributeAction* input = node->getInputPort();
    // A node without an input port has no predecessors. Peers whose owning model is not a node are
    // left out below.
    if (!input) return found;
    for (const KZPAttributeAction* peer : input->getPeers())
        if (auto* owner = dynamic_cast<KZNode*>(peer->getModel())) found.push_back(owner);
    return found;
}

// The scene node of a back-to entry, if it is still registered.
KZNode* optionNode(const std::optional<unsigned>& nodeId) {
    // An entry without an id means that no scene leads to the screen. It becomes null here, and
    // screenOf passes the null on.
    if (!nodeId) return nullptr;
    return KZModelController::sharedModelController()->getModelById<KZNode>(*nodeId, "KZModelObjectButton");
}

}  // namespace

// Walks the screen-flow graph backwards from a button's UI node. Every node
// is walked once, so cycles end.
class KZModelObjectButton::Walk {
public:
    explicit Walk(KZModelObjectButton& owner) : button(owner) {}

    void fromButtonScreen(KZNode* uiNode) {
        // The start node counts as visited before the walk begins, so a cycle that leads back to
        // the button's own node ends there and does not offer it as a destination.
        visited.insert(uiNode);
        visitPredecessors(uiNode);
    }

private:
    void visitPredecessors(KZNode* node) {
        // Nodes of other classes end the walk here: they are neither offered nor searched further
        // back.
        for (KZNode* previous : predecessors(node)) {
            if (previous->hasClassName("KZNodeScene"))
                visitScene(previous);
            else if (previous->hasClassName("KZNodeUI"))
                visitUi(previous);
        }
    }

    void visitScene(KZNode* scene) {
        if (!visited.insert(scene).second) return;
        // What lies further back is handled before this scene's own key is offered. With scene A
        // leading to scene B and B to the button's screen, A is offered first, then B.
        visitPredecessors(scene);
        if (KZModelScreen* screen = screenOf(scene)) offer(screen->getKey());
    }

    // The scene nodes that lead to the UI node.
    std::vector<KZNode*> visitUi(KZNode* ui) {
        std::vector<KZNode*> scenes;
        // A UI node met again returns an empty list and records nothing more.
        if (!visited.insert(ui).second) return scenes;
        // Becomes true once a predecessor is a UI node or a node of another class, that is,
        // anything but a scene.
        bool reachedOutsideAScene = false;
        for (KZNode* previous : predecessors(ui)) {
            if (previous->hasClassName("KZNodeScene")) {
                visitScene(previous);
                scenes.push_back(previous);
            } else if (previous->hasClassName("KZNodeUI")) {
                std::vector<KZNode*> further = visitUi(previous);
                scenes.insert(scenes.end(), further.begin(), further.end());
                reachedOutsideAScene = true;
            } else {
                reachedOutsideAScene = true;
            }
        }
        // The map gets an entry for each collected scene, while Back To lists this screen only if
        // some predecessor is not a scene. With scene S as the sole predecessor the map gains
        // (key, S) and no item is offered. With S and a UI node that brings no scenes, the item is
        // offered and the map still holds just (key, S). With that UI node alone, the item is
        // offered and its entry has no id.
        if (KZModelScreen* screen = screenOf(ui)) {
            const std::string& key = screen->getKey();
            if (reachedOutsideAScene) {
                offer(key);
                if (scenes.empty()) button.backToOptions.emplace(key, std::nullopt);
            }
            for (KZNode* scene : scenes) button.backToOptions.emplace(key, scene->getId());
        }
        return scenes;
    }

    void offer(const std::string& key) { button.backTo->addItem(key, key); }

    KZModelObjectButton& button;
    std::set<const KZNode*> visited;
};

KZModelObjectButton::KZModelObjectButton(const std::string& className) : KZModelObjectImage(className) {
    getNameAttribute()->setValue("Navigation Button");
    imageSelected = addAttribute<KZPAttributeSprite>("Image Selected");
    // The base constructor has already added Autohide, so the lookup finds it; the second image
    // moves to the index Autohide holds.
    moveAttribute(imageSelected, static_cast<int>(indexOfAttribute(getAttributeByName("Autohide"))));

    addAttribute<KZPAttributeGroup>("Action");
    action = addAttribute<KZPAttributeEnum>("Action");
    for (const char* item : {"kNoAction", "kPauseButton", "kBackButton", "kBackToButton", "kRestartButton",
                             "kRestartCheckpointButton", "kReviewButton", "kShareButton", "kRestorePurchasesButton",
                             "kStartCheckpointButton", "kGameServices", "kResetButton", "kExitButton"})
        action->addItem(item, item);
    action->setValue("kNoAction");
    // Their items come from the screen-flow graph.
    backTo = addAttribute<KZPAttributeEnum>("Back To");
    // Stays hidden until attributeChanged sees "kBackToButton" as the action. refreshBackToWorld
    // reads this visibility too.
    backTo->hide();
    backToWorld = addAttribute<KZPAttributeEnum>("Back To World");
    backToWorld->hide();

    addAttribute<KZPAttributeGroup>("Sound");
    clickSound = addAttribute<KZPAttributeSound>("Click Sound");
    releaseSound = addAttribute<KZPAttributeSound>("Release Sound");

    addAttribute<KZPAttributeGroup>("Properties");
    blockTouch = addAttribute<KZPAttributeBoolean>("Block Touch");
    blockTouch->setDefaultValue(true);
    keyboardKey = addAttribute<KZPAttributeKey>("Keyboard Key");
    keyboardKey->setDefaultValue(-1);
    touchEmulation = addAttribute<KZPAttributeFloat>("Touch Emulation");
    touchEmulation->setMinValue(-1);
    touchEmulation->setMaxValue(1);
    touchEmulation->setDefaultValue(0);
    touchEmulation->hide();
}

KZModel* KZModelObjectButton::clone() { return finishClone(new KZModelObjectButton("KZModelObjectButton")); }

void KZModelObjectButton::copyFrom(const KZModel* other) {
    KZModelObjectImage::copyFrom(other);
    // Only ids are copied, so the entries name the same scene nodes as the source's. A source of a
    // derived button class passes the cast but not the class name test, and the current map then
    // stays.
    const auto* source = dynamic_cast<const KZModelObjectButton*>(other);
    if (source && source != this && source->hasClassName("KZModelObjectButton"))
        backToOptions = source->backToOptions;
}

void KZModelObjectButton::attributeChanged(KZPAttribute* attribute) {
    KZModelObjectImage::attributeChanged(attribute);
    // Back To is shown or hidden before refreshBackToWorld runs, because that method hides the
    // world choice whenever Back To is not visible. Switching from "kBackToButton" to
    // "kPauseButton" thus hides both.
    if (attribute == action) {
        if (getAction() == "kBackToButton")
            backTo->show();
        else
            backTo->hide();
        refreshBackToWorld();
    } else if (attribute == backTo) {
        refreshBackToWorld();
    }
}

bool KZModelObjectButton::hasActionPort() const {
    // "kStartButton" is not offered by the tool any more; data may hold it.
    const std::string key = getAction();
    return key == "kStartButton" || key == "kStartCheckpointButton" || key == "kPauseButton" || key == "kNoAction";
}

std::string KZModelObjectButton::getAction() const { return action->getValue(); }

std::string KZModelObjectButton::getBackToScreen() const {
    // A scene's key is only offered as an item and gets no map entry of its own. Selecting one
    // gives an empty text here, and getBackToWorld returns the key instead.
    const std::string key = backTo->getValue();
    return backToOptions.count(key) ? key : std::string();
}

std::string KZModelObjectButton::getBackToWorld() const {
    const std::string key = backTo->getValue();
    const auto count = backToOptions.count(key);
    if (count == 0) return key;
    if (count >= 2) return backToWorld->getValue();
    // The single entry's id is resolved at the time of the call, so an entry without a scene, or
    // one whose node has since been removed, gives an empty text.
    const KZModelScreen* screen = screenOf(optionNode(backToOptions.find(key)->second));
    return screen ? screen->getKey() : std::string();
}

KZModelSpriteContainer* KZModelObjectButton::getImageSelected() const { return imageSelected->getValue(); }

KZModelSound* KZModelObjectButton::getClickSound() const { return clickSound->getValue(); }

KZModelSound* KZModelObjectButton::getReleaseSound() const { return releaseSound->getValue(); }

bool KZModelObjectButton::isBlockTouch() const { return blockTouch->getValue(); }

int KZModelObjectButton::getKeyboardKey() const { return keyboardKey->getValue(); }

// The fixed and the animated value add up, and the threshold is inclusive: 0.25 plus 0.25 counts
// as pressed, while -0.5 plus 0.75 gives 0.25 and does not.
bool KZModelObjectButton::isTouchEmulationPressed(float time, int state) const {
    return touchEmulation->getValue() + touchEmulation->getAnimatedValue(time, state) >= 0.5f;
}

void KZModelObjectButton::refreshBackToOptions(KZNode* uiNode) {
    // With the caches off, the current map and selection stay as they are.
    if (!KZModelController::sharedModelController()->areCachesEnabled()) return;
    const std::string previous = backTo->getValue();
    // The old selection is put back only after the walk has added its items. When the node is null
    // or nothing leads to it, the selection stays cleared and the map empty.
    backTo->setValue(std::string());
    backToOptions.clear();
    const KZPAttributeAction* input = uiNode ? uiNode->getInputPort() : nullptr;
    if (input && !input->getPeers().empty()) {
        Walk(*this).fromButtonScreen(uiNode);
        backTo->setValue(previous);
    }
    refreshBackToWorld();
}

void KZModelObjectButton::refreshBackToWorld() {
    const std::string key = backTo->getValue();
    // With fewer than two entries there is nothing to choose between, and getBackToWorld answers
    // without this attribute.
    if (!backTo->isVisible() || backToOptions.count(key) < 2) {
        backToWorld->hide();
        return;
    }
    const std::string previous = backToWorld->getValue();
    backToWorld->show();
    backToWorld->setValue(std::string());
    // std::multimap keeps entries of one key in insertion order, so the worlds appear as the walk
    // found them. Entries whose node is gone or has no screen are skipped, though the count above
    // includes them.
    const auto range = backToOptions.equal_range(key);
    for (auto entry = range.first; entry != range.second; ++entry)
        if (const KZModelScreen* screen = screenOf(optionNode(entry->second)))
            backToWorld->addItem(screen->getKey(), screen->getKey());
    backToWorld->setValue(previous);
}
