#include "player/InputSystem.h"

#include <OIS.h>

#include <exception>
#include <string>

#include "model/KZHelpers.h"
#include "platform/os/KeyEvents.h"
#include "platform/window/GLView.h"

namespace {

KZPInputDevices devices;

}  // namespace

const KZPInputDevices& inputDevices() { return devices; }

bool createInputSystem(engine::GLView* view, OIS::KeyListener* keys, OIS::JoyStickListener* joystick) {
    if (devices.manager) return true;
    const unsigned long window = view ? view->getX11WindowId() : 0;
    if (!window) {
        debugLog("[Input] no window: no keyboard or joystick input");
        return false;
    }
    engine::os::leaveKeyEventsToOtherClients(view->getWindowHandle());
    OIS::ParamList params;
    params.insert({"WINDOW", std::to_string(window)});
    params.insert({"x11_keyboard_grab", "false"});
    params.insert({"x11_mouse_grab", "false"});
    params.insert({"x11_mouse_hide", "false"});
    params.insert({"XAutoRepeatOn", "true"});  // leaves the server's auto-repeat as it is
    try {
        devices.manager = OIS::InputManager::createInputSystem(params);
        devices.keyboard = static_cast<OIS::Keyboard*>(devices.manager->createInputObject(OIS::OISKeyboard, true));
        devices.keyboard->setEventCallback(keys);
        // The keyboard's own connection sends its choice of events to the
        // server only when it is first read: read it now, so that keys are
        // heard from here on and not from the first frame.
        devices.keyboard->capture();
        if (devices.manager->getNumberOfDevices(OIS::OISJoyStick) > 0) {
            devices.joystick = static_cast<OIS::JoyStick*>(devices.manager->createInputObject(OIS::OISJoyStick, true));
            devices.joystick->setEventCallback(joystick);
        }
    } catch (const OIS::Exception& error) {
        debugLog("[Input] the input library failed: %s", error.eText);
        destroyInputSystem();
        return false;
    } catch (const std::exception& error) {
        debugLog("[Input] the input library failed: %s", error.what());
        destroyInputSystem();
        return false;
    }
    return true;
}

void captureInput() {
    try {
        if (devices.keyboard) devices.keyboard->capture();
        if (devices.joystick) devices.joystick->capture();
    } catch (const OIS::Exception& error) {
        debugLog("[Input] capture failed: %s", error.eText);
    }
}

void destroyInputSystem() {
    if (devices.manager) {
        try {
            if (devices.joystick) devices.manager->destroyInputObject(devices.joystick);
            if (devices.keyboard) devices.manager->destroyInputObject(devices.keyboard);
        } catch (const OIS::Exception& error) {
            debugLog("[Input] closing the devices failed: %s", error.eText);
        }
        OIS::InputManager::destroyInputSystem(devices.manager);
    }
    devices = KZPInputDevices();
}
