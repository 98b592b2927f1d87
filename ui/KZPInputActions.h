#pragma once
// How the UI side takes part in the game's input: the action codes, the
// actions its buttons begin, end and fire, and the table of buttons bound to
// keyboard keys.
//
// The input controller that turns actions into effects on the field lives in
// the game layer, above this one: the layers' wiring connects these hooks to
// whichever controller is the shared one at the time of each call. Until
// they are connected, actions go nowhere.
#include <functional>

namespace engine {
class Ref;
}

class KZPObjectButton;
class KZPScreen;

enum KZPInputAction {
    kInputActionUp = 1,
    kInputActionDown = 2,
    kInputActionRight = 3,
    kInputActionLeft = 4,
    kInputActionJump = 5,
    kInputActionRotateLeft = 6,
    kInputActionRotateRight = 7,
    kInputActionShoot = 8,
    kInputActionMotorCW = 9,
    kInputActionMotorCCW = 10,
    kInputActionButtonPress = 11,
    kInputActionButtonRelease = 12,
    kInputActionSwipeLeft = 13,
    kInputActionSwipeRight = 14,
    kInputActionSwipeUp = 15,
    kInputActionSwipeDown = 16,
};

struct KZPInputActionHooks {
    std::function<void(int action, engine::Ref* sender)> begin;
    std::function<void(int action, engine::Ref* sender)> end;
    // Reaches the subscribers whose filter is 0 or the model id.
    std::function<void(engine::Ref* sender, int action, unsigned modelId)> fire;
};

// Returns the hooks it replaces.
KZPInputActionHooks setInputActionHooks(KZPInputActionHooks hooks);
void beginInputAction(int action, engine::Ref* sender);
void endInputAction(int action, engine::Ref* sender);
void fireInputAction(engine::Ref* sender, int action, unsigned modelId);

// Buttons bound to the authoring tool's key codes.
void registerKeyButton(int key, KZPObjectButton* button);
// Removes every entry of the button under the key.
void unregisterKeyButton(int key, KZPObjectButton* button);
// Selects the buttons bound to the key whose screen is the one given; true
// when there was any.
bool pressKeyButtons(int key, KZPScreen* screen);
// Unselects and activates them.
bool releaseKeyButtons(int key, KZPScreen* screen);
