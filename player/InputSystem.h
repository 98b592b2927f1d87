#pragma once
// The input library over the player's window: a buffered keyboard and, when
// the system has one, a buffered joystick, both reporting to the listeners
// given. Keyboard input is the library's alone: our own window-system
// connection stops taking key events, and the library neither grabs the
// keyboard nor turns the server's key auto-repeat off. Created once, captured
// once a frame, destroyed at the end of the run.
namespace OIS {
class InputManager;
class JoyStick;
class JoyStickListener;
class KeyListener;
class Keyboard;
}  // namespace OIS

namespace engine {
class GLView;
}

struct KZPInputDevices {
    OIS::InputManager* manager = nullptr;
    OIS::Keyboard* keyboard = nullptr;
    OIS::JoyStick* joystick = nullptr;  // null without one
};

const KZPInputDevices& inputDevices();

// False, with a log line, when the view has no window or the library refuses
// it; the devices then stay null and capturing does nothing.
bool createInputSystem(engine::GLView* view, OIS::KeyListener* keys, OIS::JoyStickListener* joystick);
// The keyboard, then the joystick; the listeners are called from inside.
void captureInput();
void destroyInputSystem();
