#pragma once
// Keyboard and game-pad events of the input library, turned into button
// presses or game actions: a key bound to a button on the innermost screen
// presses that button; otherwise the key is compared with the general
// settings' keys, the first match giving the action. Game-pad events go to
// the running game field's own input controller.
#include <OIS.h>

#include <string>

#include "platform/base/Ref.h"

class EventHandler : public OIS::KeyListener, public OIS::JoyStickListener {
public:
    bool keyPressed(const OIS::KeyEvent& event) override;
    bool keyReleased(const OIS::KeyEvent& event) override;
    bool buttonPressed(const OIS::JoyStickEvent& event, int button) override;
    bool buttonReleased(const OIS::JoyStickEvent& event, int button) override;
    bool axisMoved(const OIS::JoyStickEvent& event, int axis) override;
};

// Polls the devices once a frame.
class CaptureObject : public engine::Ref {
public:
    static CaptureObject* create();
    void update(float dt) override;

private:
    CaptureObject() = default;
};

// The steps of the listener, for events without a device.
void handleKeyPressed(int inputCode, const std::string& keyName, unsigned character);
void handleKeyReleased(int inputCode, const std::string& keyName);
// The game action of an authoring-tool key code, 0 for none. Code 0 (a key
// the table lacks) never matches, even a general-settings key of 0.
int inputActionForKey(int toolCode);
