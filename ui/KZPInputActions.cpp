/*
 * Passes the actions of UI buttons on to installed hooks and keeps a table from key codes to
 * buttons. A key press collects the matching buttons of one screen, then selects them; a key
 * release collects them anew and activates them. The table holds plain pointers, so a button must
 * be unregistered before it is destroyed.
 */
#include "ui/KZPInputActions.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "ui/KZPObjectButton.h"

namespace {

KZPInputActionHooks& hooks() {
    static KZPInputActionHooks installed;
    return installed;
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

// After the swap the parameter holds the former hooks, which the caller can install again later. A
// default-made set disconnects the actions.
KZPInputActionHooks setInputActionHooks(KZPInputActionHooks replacement) {
    std::swap(hooks(), replacement);
    return replacement;
}

void beginInputAction(int action, engine::Ref* sender) {
    // Calling an empty std::function throws, so an unset hook is skipped; the same check guards
    // the other two.
    if (hooks().begin) hooks().begin(action, sender);
}

void endInputAction(int action, engine::Ref* sender) {
    if (hooks().end) hooks().end(action, sender);
}

void fireInputAction(engine::Ref* sender, int action, unsigned modelId) {
    if (hooks().fire) hooks().fire(sender, action, modelId);
}

// Key-bound buttons

void registerKeyButton(int key, KZPObjectButton* button) {
    if (button) keyBoundButtons()[key].push_back(button);
}

void unregisterKeyButton(int key, KZPObjectButton* button) {
    const auto entry = keyBoundButtons().find(key);
    if (entry == keyBoundButtons().end()) return;
    auto& list = entry->second;
    list.erase(std::remove(list.begin(), list.end(), button), list.end());
    // Drops the key with its last button; list refers into this entry and must not be used after
    // it.
    if (list.empty()) keyBoundButtons().erase(entry);
}

bool pressKeyButtons(int key, KZPScreen* screen) {
    // Works on a copy, so a button that registers or unregisters during the press cannot upset
    // this loop.
    const std::vector<KZPObjectButton*> buttons = boundButtons(key, screen);
    for (KZPObjectButton* button : buttons) {
        button->selected();
        button->release();
    }
    return !buttons.empty();
}

bool releaseKeyButtons(int key, KZPScreen* screen) {
    const std::vector<KZPObjectButton*> buttons = boundButtons(key, screen);
    for (KZPObjectButton* button : buttons) {
        button->releaseAndActivate();
        button->release();
    }
    return !buttons.empty();
}
