#pragma once
// Game actions and who hears them. Keys, game-pad buttons and on-screen
// control buttons arrive here as actions; every subscriber of an action is
// called with the sender. Also the table of buttons bound to keyboard keys.
//
// This controller knows no characters or motors yet: directions and motor
// actions are only held, and the game-pad reports are logged. The last
// controller made is the shared one.
#include <functional>
#include <list>
#include <map>
#include <vector>

#include "platform/base/CallbackList.h"
#include "platform/base/Ref.h"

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
};

struct KZPActionSubscription {
    int action = 0;
    const void* target = nullptr;  // not retained; identifies the subscriber
    std::function<void(engine::Ref* sender)> callback;
    unsigned modelIdFilter = 0;  // 0: any sender
};

class KZPInputController : public engine::Ref {
public:
    static KZPInputController* sharedInputController();
    static void purgeSharedController();

    KZPInputController();
    ~KZPInputController() override;

    void actionBegan(int action, engine::Ref* sender);
    void actionEnded(int action, engine::Ref* sender);
    // Calls the subscriptions whose filter is 0 or equals the model id (all
    // of them for model id 0).
    void fireAction(engine::Ref* sender, int action, unsigned modelId);
    // Subscribers may subscribe and unsubscribe, themselves and others, while
    // an action is dispatched: one removed is not called after its removal,
    // one added hears the next dispatch.
    void subscribeAction(KZPActionSubscription subscription);
    // Removes the first subscription of the target from every action.
    void unsubscribeTarget(const void* target);
    // Directions and motor actions held, in press order.
    const std::list<int>& getHeldActions() const { return heldActions; }

    void gamepadAxisMoved(int value, int axis);
    void gamepadButtonPressed(int button);
    void gamepadButtonReleased(int button);

    // The on-screen control buttons.
    void jumpButtonPressed(engine::Ref*) { actionBegan(kInputActionJump, nullptr); }
    void jumpButtonReleased(engine::Ref*) { actionEnded(kInputActionJump, nullptr); }
    void shootButtonPressed(engine::Ref*) { actionBegan(kInputActionShoot, nullptr); }
    void shootButtonReleased(engine::Ref*) { actionEnded(kInputActionShoot, nullptr); }
    void rotateLeftButtonPressed(engine::Ref*) { actionBegan(kInputActionRotateLeft, nullptr); }
    void rotateLeftButtonReleased(engine::Ref*) { actionEnded(kInputActionRotateLeft, nullptr); }
    void rotateRightButtonPressed(engine::Ref*) { actionBegan(kInputActionRotateRight, nullptr); }
    void rotateRightButtonReleased(engine::Ref*) { actionEnded(kInputActionRotateRight, nullptr); }
    void moveRightButtonPressed(engine::Ref*) { actionBegan(kInputActionRight, nullptr); }
    void moveRightButtonReleased(engine::Ref*) { actionEnded(kInputActionRight, nullptr); }
    void moveLeftButtonPressed(engine::Ref*) { actionBegan(kInputActionLeft, nullptr); }
    void moveLeftButtonReleased(engine::Ref*) { actionEnded(kInputActionLeft, nullptr); }
    void moveUpButtonPressed(engine::Ref*) { actionBegan(kInputActionUp, nullptr); }
    void moveUpButtonReleased(engine::Ref*) { actionEnded(kInputActionUp, nullptr); }
    void moveDownButtonPressed(engine::Ref*) { actionBegan(kInputActionDown, nullptr); }
    void moveDownButtonReleased(engine::Ref*) { actionEnded(kInputActionDown, nullptr); }
    void motorSpinCWButtonPressed(engine::Ref*) { actionBegan(kInputActionMotorCW, nullptr); }
    void motorSpinCWButtonReleased(engine::Ref*) { actionEnded(kInputActionMotorCW, nullptr); }
    void motorSpinCCWButtonPressed(engine::Ref*) { actionBegan(kInputActionMotorCCW, nullptr); }
    void motorSpinCCWButtonReleased(engine::Ref*) { actionEnded(kInputActionMotorCCW, nullptr); }

private:
    void callSubscribers(int action, engine::Ref* sender);

    std::list<int> heldActions;
    std::map<int, engine::CallbackList<KZPActionSubscription>> subscriptions;
};

// Buttons bound to the authoring tool's key codes.
void registerKeyButton(int key, KZPObjectButton* button);
// Removes every entry of the button under the key.
void unregisterKeyButton(int key, KZPObjectButton* button);
// Selects the buttons bound to the key whose screen is the one given; true
// when there was any.
bool pressKeyButtons(int key, KZPScreen* screen);
// Unselects and activates them.
bool releaseKeyButtons(int key, KZPScreen* screen);
