/*
 * Hands input actions to the subscribers of their code and remembers which lasting actions are
 * under way. Beginning or ending an action updates the held list first and then calls the
 * subscribers, so a callback already reads the new state; firing an action leaves that list alone.
 * One controller at a time is the shared one, set by its constructor and cleared by purging or by
 * its destructor. Key-bound buttons are kept in a table apart from the controller, so they outlast
 * a change of it.
 */
#include "ui/KZPInputController.h"

#include <algorithm>

#include "model/KZHelpers.h"
#include "model/KZModel.h"
#include "platform/graphics/Node.h"
#include "ui/KZPObjectButton.h"

namespace {

KZPInputController* shared = nullptr;

// Moves and motors last as long as their button is down: codes 1 to 4, 9 and 10. A jump, code 5,
// is reported but never listed as held.
bool isHeld(int action) {
    return (action >= kInputActionUp && action <= kInputActionLeft) || action == kInputActionMotorCW ||
           action == kInputActionMotorCCW;
}

std::map<int, std::vector<KZPObjectButton*>>& keyBoundButtons() {
    static std::map<int, std::vector<KZPObjectButton*>> buttons;
    return buttons;
}

// The buttons bound to the key on the screen, each retained while the
// caller works on them (a press may rebuild the screen).
std::vector<KZPObjectButton*> boundButtons(int key, KZPScreen* screen) {
    std::vector<KZPObjectButton*> found;
    if (key == 0 || !screen) return found;  // 0: a key the table lacks
    const auto entry = keyBoundButtons().find(key);
    if (entry == keyBoundButtons().end()) return found;
    for (KZPObjectButton* button : entry->second)
        if (button->getScreen() == screen) {
            button->retain();
            found.push_back(button);
        }
    return found;
}

}  // namespace

KZPInputController* KZPInputController::sharedInputController() {
    if (!shared) new KZPInputController();  // the constructor makes it the shared one
    return shared;
}

void KZPInputController::purgeSharedController() {
    KZPInputController* controller = shared;
    // Cleared before the release, so code that runs during the destruction does not get the dying
    // controller from the shared pointer.
    shared = nullptr;
    engine::safeRelease(controller);
}

KZPInputController::KZPInputController() { shared = this; }

KZPInputController::~KZPInputController() {
    debugLog("KZPInputController - deallocated");
    // A newer controller may have taken over by now; its pointer must survive the end of an older
    // one.
    if (shared == this) shared = nullptr;
}

void KZPInputController::actionBegan(int action, engine::Ref* sender) {
    if (isHeld(action)) heldActions.push_back(action);
    callSubscribers(action, sender);
}

void KZPInputController::actionEnded(int action, engine::Ref* sender) {
    // Removes all equal entries: if two buttons began the same move, the first one to end takes
    // both out of the list.
    if (isHeld(action)) heldActions.remove(action);
    callSubscribers(action, sender);
}

void KZPInputController::callSubscribers(int action, engine::Ref* sender) {
    const auto entry = subscriptions.find(action);
    if (entry == subscriptions.end()) return;
    const auto* node = dynamic_cast<engine::Node*>(sender);
    const auto* senderModel = node ? dynamic_cast<const KZModel*>(node->getUserObject()) : nullptr;
    entry->second.dispatch([sender, senderModel](const KZPActionSubscription& subscription) {
        if (!subscription.target || !subscription.callback) return;
        // A filter is checked against the model in the sending node's user object: filter 5 skips
        // a sender whose model id is 7 or that has no model. A null sender passes whatever the
        // filter is.
        if (subscription.modelIdFilter != 0 && sender &&
            (!senderModel || senderModel->getId() != subscription.modelIdFilter))
            return;
        subscription.callback(sender);
    });
}

void KZPInputController::fireAction(engine::Ref* sender, int action, unsigned modelId) {
    const auto entry = subscriptions.find(action);
    if (entry == subscriptions.end()) return;
    entry->second.dispatch([sender, modelId](const KZPActionSubscription& subscription) {
        if (subscription.callback &&
            (subscription.modelIdFilter == 0 || modelId == 0 || subscription.modelIdFilter == modelId))
            subscription.callback(sender);
    });
}

void KZPInputController::subscribeAction(KZPActionSubscription subscription) {
    // Read before the move below, which may leave the subscription empty.
    const int action = subscription.action;
    subscriptions[action].add(std::move(subscription));
}

// Takes out at most one subscription of the target under each action code.
void KZPInputController::unsubscribeTarget(const void* target) {
    for (auto& [action, list] : subscriptions) {
        const auto handle = list.findIf([target](const KZPActionSubscription& s) { return s.target == target; });
        if (!handle) continue;
        list.remove(handle);
        debugLog("action unsubscribed");
    }
}

void KZPInputController::gamepadAxisMoved(int value, int axis) {
    debugLog("Gamepad axis: %i   value: %i", axis, value);
}

void KZPInputController::gamepadButtonPressed(int button) { debugLog("Gamepad press button: %i", button); }

void KZPInputController::gamepadButtonReleased(int button) { debugLog("Gamepad release button: %i", button); }

// Key-bound buttons

void registerKeyButton(int key, KZPObjectButton* button) {
    if (button) keyBoundButtons()[key].push_back(button);
}

void unregisterKeyButton(int key, KZPObjectButton* button) {
    const auto entry = keyBoundButtons().find(key);
    if (entry == keyBoundButtons().end()) return;
    auto& list = entry->second;
    list.erase(std::remove(list.begin(), list.end(), button), list.end());
    if (list.empty()) keyBoundButtons().erase(entry);
}

bool pressKeyButtons(int key, KZPScreen* screen) {
    const std::vector<KZPObjectButton*> buttons = boundButtons(key, screen);
    for (KZPObjectButton* button : buttons) {
        button->selected();
        button->release();
    }
    // The pointers were released above and may be dead, so only their number is used here.
    return !buttons.empty();
}

bool releaseKeyButtons(int key, KZPScreen* screen) {
    // Collected anew instead of kept since the press, as the screen may have changed in between.
    const std::vector<KZPObjectButton*> buttons = boundButtons(key, screen);
    for (KZPObjectButton* button : buttons) {
        button->releaseAndActivate();
        button->release();
    }
    return !buttons.empty();
}
