#pragma once
// Game actions and what they do on the field. Keys, game-pad buttons and
// axes, the keypad, on-screen control buttons and UI buttons arrive here as
// actions (ui/KZPInputActions.h); the controller turns them into effects on
// the characters it controls and on the motor joints handed to it, and
// passes each action on to the objects and callbacks subscribed to it. It
// also answers the field's questions about its characters.
//
// Every game field makes its own controller, and the last one made is the
// shared one. The shared slot holds a reference of its own: a controller
// that stops being the shared one is let go by the slot, and leaves the
// keypad if sharedInputController had registered it there, so that no
// stale controller passes the back key on a second time.
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "model/KZLinkedModel.h"
#include "model/KZModelLinker.h"
#include "platform/base/CallbackList.h"
#include "platform/base/Geometry.h"
#include "platform/base/Ref.h"
#include "platform/input/KeypadDispatcher.h"
#include "ui/KZPInputActions.h"

class KZModelComponentHealth;
class KZPObject;
class KZPObjectAsset;
class KZPObjectAssetCharacter;
class b2RevoluteJoint;

struct KZPActionSubscription {
    int action = 0;
    const void* target = nullptr;  // not retained; identifies the subscriber
    std::function<void(engine::Ref* sender)> callback;
    unsigned modelIdFilter = 0;  // 0: any sender
};

// A joint that the motor actions turn at the linker's Speed.
struct KZPMotorBinding {
    b2RevoluteJoint* joint = nullptr;
    KZLinkedModel<KZModelLinker> linker;
};

class KZPInputController : public engine::Ref, public engine::KeypadDelegate {
public:
    // The shared controller; one made here, when there is none, listens to
    // the keypad.
    static KZPInputController* sharedInputController();
    // The shared controller or null, for questions that must not make one.
    static KZPInputController* currentSharedController();
    // The slot lets its controller go (off the keypad) and is left empty.
    static void purgeSharedController();

    // Autoreleased; it is the shared one from here on.
    static KZPInputController* create();
    KZPInputController();
    ~KZPInputController() override;

    // 1-4 held directions, 5-8 character effects, 9-10 held motor actions;
    // then the action's subscriptions (a filtered one skips a sender whose
    // model has another id, or none) and its objects' spawn triggers.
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
    // Reads this controller until it starts going, then null: for
    // subscribers that must reach the controller they subscribed to and no
    // other, without keeping it alive.
    std::weak_ptr<KZPInputController*> getLifeToken() const { return life; }
    // Objects whose spawn trigger is on while the action is held. Not
    // retained: an object leaves before it goes.
    void subscribeObject(KZPObjectAsset* object, int action);
    // Removes the first entry of the object from every action.
    void unsubscribeObject(KZPObjectAsset* object);
    void clearSubscribedObjects();

    // Retained while controlled; a new one takes the held direction at once.
    void addCharacter(KZPObjectAssetCharacter* character);
    void removeCharacter(KZPObjectAssetCharacter* character);
    const std::vector<KZPObjectAssetCharacter*>& getCharacters() const { return characters; }
    // A motor's joint goes with either body: the field drops the motors of
    // objects before their bodies go (removeMotorsOfObjects, clearMotors).
    void addMotor(b2RevoluteJoint* joint, KZModelLinker* linker);
    void clearMotors();
    // Drops every motor whose joint is attached to the body of one of them.
    void removeMotorsOfObjects(const std::vector<KZPObject*>& objects);
    const std::vector<KZPMotorBinding>& getMotors() const { return motors; }
    // No characters, none ever added, centre (0, 0), nothing held.
    void reset();

    // Some character is not dying; before any was added (or after a reset),
    // true.
    bool hasLiveCharacter() const;
    // The average of the characters neither dying nor removed (their target
    // in fixed-position play); the last such centre when none counts.
    engine::Point getCharactersCenter();
    // The union of the characters' body boxes, in points; zero without any.
    engine::Rect getCharactersBounds() const;
    int getFirstCharacterZOrder() const;
    // The health component of the first character's asset, or null.
    KZModelComponentHealth* getFirstCharacterHealth() const;
    // The average placement of the characters of every initial section in
    // the registry; (0, 0) without any.
    static engine::Point getCharacterStartPosition();
    void applyDirection(const engine::Point& direction);
    // The sum of the held directions.
    engine::Point getDirection() const;
    // The held motor actions: clockwise subtracts, counter-clockwise adds
    // the linker's Speed.
    float getMotorSpeed(const b2RevoluteJoint* joint, const KZModelLinker* linker) const;
    // Directions and motor actions held, in press order (repeats kept).
    const std::list<int>& getHeldActions() const { return heldActions; }

    // Game pad: axes 1 and 0 steer (0.25 dead zone), buttons 0, 1 and 12-15
    // are jump, shoot and the four directions.
    void gamepadAxisMoved(int value, int axis);
    void gamepadButtonPressed(int button);
    void gamepadButtonReleased(int button);
    // The on-screen joystick.
    void setJoystickInput(float x, float y);

    // The camera's kill edge: invincibility off, dying.
    void killCharacters();
    // The camera's push; the forced flag changes nothing.
    void pushCharacters(float dx, float dy, bool forced);
    // A checkpoint's restart: target and body at the point, one update.
    void placeCharacters(const engine::Point& point);

    // Keypad, with the keypad's key codes; each goes on to the running
    // screen's handler.
    void keyBackClicked() override;
    void onKeyDown(int code) override;
    // Back (4, 97), highlight moves (19-22) and the highlighted button's
    // press (23, 96, 99, 100).
    void onKeyUp(int code) override;
    // 11 presses the running screen's highlighted button, 12-15 move the
    // highlight.
    void keypadAction(int code);

    // The on-screen control buttons, with no sender.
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
    void runAction(int action, engine::Ref* sender, bool began);
    // The press or release effect of actions 5-8.
    void characterEffect(int action, bool began);
    void applyMotorSpeeds();
    void callSubscribers(int action, engine::Ref* sender);
    void setSpawnTriggers(int action, bool value);

    std::vector<KZPObjectAssetCharacter*> characters;  // retained
    std::list<int> heldActions;
    std::vector<KZPMotorBinding> motors;
    std::map<int, std::vector<KZPObjectAsset*>> objectSubscriptions;
    std::map<int, engine::CallbackList<KZPActionSubscription>> subscriptions;
    bool noCharacter = true;
    engine::Point centre;
    std::shared_ptr<KZPInputController*> life = std::make_shared<KZPInputController*>(this);
};
