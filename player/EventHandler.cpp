/*
 * Turns keyboard and gamepad callbacks from OIS into actions on the game's input controllers. A
 * key code is first translated to a tool code, then offered to the top screen's key buttons, and
 * only if none takes it looked up among the configured keys. Keys go to the shared input
 * controller, while gamepad events go to the controller of the current game screen and are dropped
 * when there is none. CaptureObject's update calls captureInput.
 */
#include "player/EventHandler.h"

#include "model/KZHelpers.h"
#include "model/KZModelGeneralSettings.h"
#include "player/InputSystem.h"
#include "player/KeyCodeTable.h"
#include "game/KZPInputController.h"
#include "ui/KZPGameScreen.h"
#include "ui/KZPScreen.h"
#include "ui/KZPScreenNavigator.h"

namespace {

std::string keyNameOf(const OIS::KeyEvent& event) {
    // The event exposes its device as a const base object, but the name lookup needs a mutable
    // keyboard. Another kind of device gives an empty name.
    auto* keyboard = dynamic_cast<OIS::Keyboard*>(const_cast<OIS::Object*>(event.device));
    return keyboard ? keyboard->getAsString(event.key) : std::string();
}

KZPInputController* gameInputController() {
    KZPGameScreen* game = KZPScreenNavigator::sharedScreenNavigator()->getGameScreen();
    return game ? game->getInputController() : nullptr;
}

}  // namespace

// Zero means both "no key" and "no action", so an untranslated key cannot match a setting left at
// 0. The first match wins: if up and jump share a key, the result is up.
int inputActionForKey(int toolCode) {
    const KZModelGeneralSettings* settings = KZModelGeneralSettings::sharedGeneralSettings();
    if (toolCode == 0 || !settings) return 0;
    const std::pair<int, int> keys[] = {
        {settings->getMoveUpKey(), kInputActionUp},
        {settings->getMoveDownKey(), kInputActionDown},
        {settings->getMoveLeftKey(), kInputActionLeft},
        {settings->getMoveRightKey(), kInputActionRight},
        {settings->getMotorCWKey(), kInputActionMotorCW},
        {settings->getMotorCCWKey(), kInputActionMotorCCW},
        {settings->getRotateLeftKey(), kInputActionRotateLeft},
        {settings->getRotateRightKey(), kInputActionRotateRight},
        {settings->getShootKey(), kInputActionShoot},
        {settings->getJumpKey(), kInputActionJump},
    };
    for (const auto& [key, action] : keys)
        if (key == toolCode) return action;
    return 0;
}

void handleKeyPressed(int inputCode, const std::string& keyName, unsigned character) {
    debugLog(" KeyPressed {%d, %s} Character (%c)", inputCode, keyName.c_str(), static_cast<char>(character));
    const int tool = translateKeyCode(inputCode);
    if (pressKeyButtons(tool, getTopScreen())) return;
    // The input library holds the keyboard, so the engine never hears the
    // back key itself.
    if (tool == kToolEscape) KZPInputController::sharedInputController()->keyBackClicked();
    if (const int action = inputActionForKey(tool))
        KZPInputController::sharedInputController()->actionBegan(action, nullptr);
}

// Mirrors the press: the buttons get the release first, and a release they take does not end an
// action.
void handleKeyReleased(int inputCode, const std::string& keyName) {
    debugLog("KeyReleased {%s}", keyName.c_str());
    const int tool = translateKeyCode(inputCode);
    if (releaseKeyButtons(tool, getTopScreen())) return;
    if (const int action = inputActionForKey(tool))
        KZPInputController::sharedInputController()->actionEnded(action, nullptr);
}

bool EventHandler::keyPressed(const OIS::KeyEvent& event) {
    handleKeyPressed(event.key, keyNameOf(event), event.text);
    // Returning true lets OIS go on delivering the remaining buffered events; the other callbacks
    // do the same.
    return true;
}

bool EventHandler::keyReleased(const OIS::KeyEvent& event) {
    handleKeyReleased(event.key, keyNameOf(event));
    return true;
}

bool EventHandler::buttonPressed(const OIS::JoyStickEvent& /*event*/, int button) {
    debugLog("Button Pressed : %d", button);
    if (KZPInputController* input = gameInputController()) input->gamepadButtonPressed(button);
    return true;
}

bool EventHandler::buttonReleased(const OIS::JoyStickEvent& /*event*/, int button) {
    debugLog("Button Released : %d", button);
    if (KZPInputController* input = gameInputController()) input->gamepadButtonReleased(button);
    return true;
}

bool EventHandler::axisMoved(const OIS::JoyStickEvent& event, int axis) {
    // An axis index outside the reported state reads as 0, the centred position, instead of
    // running past the array.
    const int value = axis >= 0 && axis < static_cast<int>(event.state.mAxes.size()) ? event.state.mAxes[axis].abs : 0;
    debugLog("Axis Moved : %d - %d", value, axis);
    if (KZPInputController* input = gameInputController()) input->gamepadAxisMoved(value, axis);
    return true;
}

CaptureObject* CaptureObject::create() { return engine::autoreleased(new CaptureObject()); }

void CaptureObject::update(float /*dt*/) { captureInput(); }
