/*
 * Turns input from buttons, game pad and keypad into effects on the playable characters, motor
 * joints, action subscribers and spawn triggers. Presses and releases meet in runAction, which
 * keeps the held directions and motor actions in one list and derives the current direction and
 * motor speeds from it. The newest controller made becomes the shared one and holds a reference
 * through the slot. Characters are retained while listed, whereas joints and subscribed objects
 * are plain pointers that must be taken out before they go.
 */
#include "game/KZPInputController.h"

#include <box2d/b2_body.h>
#include <box2d/b2_revolute_joint.h>

#include <algorithm>
#include <cmath>

#include "game/KZPObjectAssetCharacter.h"
#include "game/KZPWorldSettings.h"
#include "model/KZHelpers.h"
#include "model/KZModelController.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/classes/KZModelComponents.h"
#include "model/classes/KZModelLevelSection.h"
#include "model/classes/KZModelObjectAsset.h"
#include "ui/KZPScreen.h"

namespace {

KZPInputController* shared = nullptr;  // the slot holds a reference

// Whether sharedInputController registered the controller with the keypad.
bool listensToKeypad(const KZPInputController* controller) {
    return engine::KeypadDispatcher::sharedDispatcher()->hasDelegate(controller);
}

// The caller must have pointed the slot elsewhere first, since the release may run the destructor.
// The keypad delegate is removed while the controller is surely still there.
void leaveSlot(KZPInputController* controller) {
    if (!controller) return;
    if (listensToKeypad(controller)) engine::KeypadDispatcher::sharedDispatcher()->removeDelegate(controller);
    controller->release();
}

// Relies on the four directions lying side by side in the enum, from up to left.
bool isDirection(int action) { return action >= kInputActionUp && action <= kInputActionLeft; }
bool isMotor(int action) { return action == kInputActionMotorCW || action == kInputActionMotorCCW; }

engine::Point directionOf(int action) {
    switch (action) {
    case kInputActionUp: return engine::Point(0, 1);
    case kInputActionDown: return engine::Point(0, -1);
    case kInputActionRight: return engine::Point(1, 0);
    case kInputActionLeft: return engine::Point(-1, 0);
    default: return engine::Point();
    }
}

// 0 stands for no action, and the press and release handlers drop it.
int gamepadAction(int button) {
    switch (button) {
    case 0: return kInputActionJump;
    case 1: return kInputActionShoot;
    case 12: return kInputActionUp;
    case 13: return kInputActionRight;
    case 14: return kInputActionDown;
    case 15: return kInputActionLeft;
    default: return 0;
    }
}

float linkerSpeed(const KZModelLinker* linker) {
    // No linker, no such attribute or one of another type all give speed 0.
    const auto* speed = linker ? dynamic_cast<const KZPAttributeFloat*>(linker->getAttributeByName("Speed")) : nullptr;
    return speed ? speed->getValue() : 0;
}

bool isDying(const KZPObject* object) { return object->getState() == kObjectStateDying; }

bool fixedPositionPlay() {
    KZPWorldSettings* settings = KZPWorldSettings::sharedWorldSettings();
    return settings && settings->isFixedPosition();
}

// The characters as they are, retained while an effect runs: a character
// may die and leave the list, or a callback reset the controller.
class CharacterSnapshot {
public:
    explicit CharacterSnapshot(const std::vector<KZPObjectAssetCharacter*>& characters) : list(characters) {
        for (KZPObjectAssetCharacter* character : list) character->retain();
    }
    ~CharacterSnapshot() {
        for (KZPObjectAssetCharacter* character : list) character->release();
    }
    // A copy would release characters that it had not retained.
    CharacterSnapshot(const CharacterSnapshot&) = delete;
    CharacterSnapshot& operator=(const CharacterSnapshot&) = delete;

    std::vector<KZPObjectAssetCharacter*>::const_iterator begin() const { return list.begin(); }
    std::vector<KZPObjectAssetCharacter*>::const_iterator end() const { return list.end(); }

private:
    std::vector<KZPObjectAssetCharacter*> list;
};

}  // namespace

// The shared one

KZPInputController* KZPInputController::sharedInputController() {
    if (!shared) {
        auto* made = new KZPInputController();  // the constructor makes it the shared one
        engine::KeypadDispatcher::sharedDispatcher()->addDelegate(made);
        // Making the object gives one reference and the constructor adds the slot's. Giving up the
        // first leaves the slot as the owner.
        made->release();
    }
    return shared;
}

// Unlike sharedInputController this makes nothing, so it may be null.
KZPInputController* KZPInputController::currentSharedController() { return shared; }

void KZPInputController::purgeSharedController() {
    KZPInputController* controller = shared;
    // The slot is emptied before the release, so code that runs during destruction sees no shared
    // controller.
    shared = nullptr;
    leaveSlot(controller);
}

// The new controller replaces the shared one at once. When the autorelease pool lets go, the
// slot's reference still holds it.
KZPInputController* KZPInputController::create() { return engine::autoreleased(new KZPInputController()); }

KZPInputController::KZPInputController() {
    KZPInputController* replaced = shared;
    retain();
    // The slot is switched before the old controller leaves: its destructor clears the slot only
    // if it finds itself there, so the new entry stays.
    shared = this;
    leaveSlot(replaced);
}

KZPInputController::~KZPInputController() {
    // Subscribers that go with the characters released below find it gone.
    life.reset();
    debugLog("KZPInputController - deallocated");
    if (shared == this) shared = nullptr;
    for (KZPObjectAssetCharacter* character : characters) character->release();
    characters.clear();
}

// Actions

void KZPInputController::actionBegan(int action, engine::Ref* sender) { runAction(action, sender, true); }

void KZPInputController::actionEnded(int action, engine::Ref* sender) { runAction(action, sender, false); }

void KZPInputController::runAction(int action, engine::Ref* sender, bool began) {
    // Held actions are kept in a list, not a set. Two presses of up count twice and give (0, 2)
    // until a release removes both.
    if (isDirection(action) || isMotor(action)) {
        // A release lets go of every press of the action.
        if (began)
            heldActions.push_back(action);
        else
            heldActions.remove(action);
        // The direction is worked out anew from everything held, so letting go of left while right
        // is down turns the characters right.
        if (isDirection(action))
            applyDirection(getDirection());
        else
            applyMotorSpeeds();
    } else {
        characterEffect(action, began);
    }
    // Subscribers run after the characters have reacted, and spawn triggers are set last.
    callSubscribers(action, sender);
    setSpawnTriggers(action, began);
}

void KZPInputController::characterEffect(int action, bool began) {
    // The range test needs jump, the rotations and shoot to lie together in the enum.
    if (action < kInputActionJump || action > kInputActionShoot || characters.empty()) return;
    const CharacterSnapshot snapshot(characters);
    for (KZPObjectAssetCharacter* character : snapshot) {
        // Asked inside the loop, because the effect on one character may have changed the state of
        // a later one.
        if (isDying(character)) continue;
        switch (action) {
        case kInputActionJump: began ? character->jump() : character->releaseJump(); break;
        case kInputActionRotateLeft: began ? character->startRotateLeft() : character->stopRotateLeft(); break;
        case kInputActionRotateRight: began ? character->startRotateRight() : character->stopRotateRight(); break;
        case kInputActionShoot: character->setShooting(began); break;
        default: break;
        }
    }
}

void KZPInputController::callSubscribers(int action, engine::Ref* sender) {
    const auto entry = subscriptions.find(action);
    if (entry == subscriptions.end()) return;
    const auto* node = dynamic_cast<engine::Node*>(sender);
    // The sender's identity comes from the model stored as the node's user object.
    const auto* senderModel = node ? dynamic_cast<const KZModel*>(node->getUserObject()) : nullptr;
    entry->second.dispatch([sender, senderModel](const KZPActionSubscription& subscription) {
        if (!subscription.target || !subscription.callback) return;
        // Filter 0 accepts each sender. With filter 7 a sender whose model has id 7 passes and one
        // without a model does not, but a null sender, as the game pad gives, passes too.
        if (subscription.modelIdFilter != 0 && sender &&
            (!senderModel || senderModel->getId() != subscription.modelIdFilter))
            return;
        subscription.callback(sender);
    });
}

void KZPInputController::setSpawnTriggers(int action, bool value) {
    const auto entry = objectSubscriptions.find(action);
    if (entry == objectSubscriptions.end()) return;
    // Copied so that a trigger that changes the subscriptions can't upset the loop. The objects
    // are not retained, so they must unsubscribe before they are destroyed.
    const std::vector<KZPObjectAsset*> objects = entry->second;
    for (KZPObjectAsset* object : objects) object->setSpawnTrigger(value);
}

// Calls subscribers only, without touching characters, held actions or spawn triggers. The caller
// names the model id, and 0 on either side matches: filter 7 accepts ids 7 and 0, but not 5.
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
    // Read before the subscription is moved away, so the key doesn't depend on the order of
    // evaluation.
    const int action = subscription.action;
    subscriptions[action].add(std::move(subscription));
}

// Takes one entry per action, so a target subscribed twice to the same action needs two calls.
void KZPInputController::unsubscribeTarget(const void* target) {
    for (auto& [action, list] : subscriptions) {
        const auto handle = list.findIf([target](const KZPActionSubscription& s) { return s.target == target; });
        if (!handle) continue;
        list.remove(handle);
        debugLog("action unsubscribed");
    }
}

void KZPInputController::subscribeObject(KZPObjectAsset* object, int action) {
    // Null is ignored. Subscribing an object twice to one action lists it twice, and
    // unsubscribeObject takes out one entry per action at a time.
    if (object) objectSubscriptions[action].push_back(object);
}

void KZPInputController::unsubscribeObject(KZPObjectAsset* object) {
    for (auto& [action, objects] : objectSubscriptions) {
        const auto found = std::find(objects.begin(), objects.end(), object);
        if (found != objects.end()) objects.erase(found);
    }
}

void KZPInputController::clearSubscribedObjects() { objectSubscriptions.clear(); }

// Characters

void KZPInputController::addCharacter(KZPObjectAssetCharacter* character) {
    if (!character) return;
    // Paired with the release in removeCharacter, reset or the destructor.
    character->retain();
    characters.push_back(character);
    noCharacter = false;
    // A direction already held reaches the newcomer at once, without waiting for the next press.
    applyDirection(getDirection());
}

void KZPInputController::removeCharacter(KZPObjectAssetCharacter* character) {
    const auto found = std::find(characters.begin(), characters.end(), character);
    // Only listed characters are released, so a second call for the same one does nothing.
    if (found == characters.end()) return;
    characters.erase(found);
    character->release();
}

void KZPInputController::reset() {
    std::vector<KZPObjectAssetCharacter*> gone;
    // The list is emptied before the releases, because a release may destroy a character and lead
    // back into the controller, which then finds no stale pointers.
    gone.swap(characters);
    noCharacter = true;
    centre = engine::Point();
    heldActions.clear();
    for (KZPObjectAssetCharacter* character : gone) character->release();
}

bool KZPInputController::hasLiveCharacter() const {
    for (const KZPObjectAssetCharacter* character : characters)
        if (!isDying(character)) return true;
    // After a reset, and until a character is added, the answer is true, so a field still waiting
    // for its characters isn't taken for lost. Once one has been added, an empty or wholly dying
    // list gives false.
    return noCharacter;
}

engine::Point KZPInputController::getCharactersCenter() {
    const bool fixed = fixedPositionPlay();
    engine::Point sum;
    int counted = 0;
    for (const KZPObjectAssetCharacter* character : characters) {
        const int state = character->getState();
        if (state == kObjectStateDying || state == kObjectStateRemoved) continue;
        // In fixed-position play the target positions are averaged, the same values that
        // pushCharacters moves.
        sum = sum + (fixed ? character->getTargetPosition() : character->getPosition());
        ++counted;
    }
    // Characters at (100, 0) and (200, 50) give (150, 25). When none counts, the last centre is
    // kept, so a camera that follows it doesn't jump as the last character dies.
    if (counted > 0) centre = engine::Point(sum.x / counted, sum.y / counted);
    return centre;
}

engine::Rect KZPInputController::getCharactersBounds() const {
    bool any = false;
    b2AABB bounds;
    for (const KZPObjectAssetCharacter* character : characters) {
        // A body without a shape (or out of the world) has no box, not one
        // at the origin.
        const b2Body* body = character->getBody();
        if (!body || !body->GetFixtureList() || !body->IsEnabled()) continue;
        const b2AABB box = character->getBodyAabb();
        // The first box is taken as it is; combining it with the untouched bounds would mix in
        // values that mean nothing.
        if (any) {
            bounds.Combine(box);
        } else {
            bounds = box;
            any = true;
        }
    }
    if (!any) return engine::Rect();
    // The boxes come in metres and the result is in points. Dying characters count here, unlike in
    // the centre.
    const float scale = 1 / kMetresPerPoint;
    return engine::Rect(bounds.lowerBound.x * scale, bounds.lowerBound.y * scale,
                        (bounds.upperBound.x - bounds.lowerBound.x) * scale,
                        (bounds.upperBound.y - bounds.lowerBound.y) * scale);
}

int KZPInputController::getFirstCharacterZOrder() const {
    return characters.empty() ? 0 : characters.front()->getZOrder();
}

KZModelComponentHealth* KZPInputController::getFirstCharacterHealth() const {
    if (characters.empty()) return nullptr;
    // Goes from the placed object's model to the asset behind it, whose component this is; a
    // missing link on the way gives null.
    const KZModelObjectAsset* placed = characters.front()->getAssetModel();
    const KZModelAsset* asset = placed ? placed->getAsset() : nullptr;
    return asset ? dynamic_cast<KZModelComponentHealth*>(asset->getComponentOfClass("KZModelComponentHealth"))
                 : nullptr;
}

engine::Point KZPInputController::getCharacterStartPosition() {
    engine::Point sum;
    int counted = 0;
    // Reads the level's models, not the live characters, so it works before any have been added.
    // Several characters in the initial sections are averaged, and none at all gives (0, 0).
    for (KZModel* model : KZModelController::sharedModelController()->getModelsOfClass("KZModelLevelSection")) {
        const auto* section = dynamic_cast<const KZModelLevelSection*>(model);
        if (!section || !section->isInitSection()) continue;
        for (const KZModelObject* child : section->getChildren()) {
            if (child->getClassName() != "KZModelObjectAssetCharacter") continue;
            sum = sum + child->getPosition(0, 0);
            ++counted;
        }
    }
    return counted > 0 ? engine::Point(sum.x / counted, sum.y / counted) : engine::Point();
}

void KZPInputController::applyDirection(const engine::Point& direction) {
    if (characters.empty()) return;
    const CharacterSnapshot snapshot(characters);
    // Dying characters keep the direction they had.
    for (KZPObjectAssetCharacter* character : snapshot)
        if (!isDying(character)) character->setMoveDirection(direction.x, direction.y);
}

engine::Point KZPInputController::getDirection() const {
    engine::Point sum;
    // Opposite directions cancel out, while up and right together give (1, 1), which is not
    // shortened to length 1. Held motor actions add nothing.
    for (int action : heldActions) sum = sum + directionOf(action);
    return sum;
}

void KZPInputController::setJoystickInput(float x, float y) {
    if (characters.empty()) return;
    const CharacterSnapshot snapshot(characters);
    // The values go straight to the characters and leave the held actions alone, so getDirection
    // doesn't know about them.
    for (KZPObjectAssetCharacter* character : snapshot) character->move(x, y);
}

void KZPInputController::killCharacters() {
    if (characters.empty()) return;
    // One without a defeated animation is removed at once and leaves the
    // list: walk the characters as they were.
    const CharacterSnapshot snapshot(characters);
    for (KZPObjectAssetCharacter* character : snapshot) {
        // Lifted before the state is set, so that the kill reaches invincible characters too.
        character->setInvincible(false);
        character->setState(kObjectStateDying);
    }
}

// The camera calls this with the way back into its frame, in points.
void KZPInputController::pushCharacters(float dx, float dy, bool /*forced*/) {
    if (characters.empty()) return;
    const bool fixed = fixedPositionPlay();
    const CharacterSnapshot snapshot(characters);
    for (KZPObjectAssetCharacter* character : snapshot) {
        if (isDying(character)) continue;
        if (fixed) {
            // Only the target moves here, not the body.
            character->setTargetPosition(character->getTargetPosition() + engine::Point(dx, dy));
            continue;
        }
        const engine::Point position = character->getPosition();
        const engine::Point moved = position + engine::Point(dx, dy);
        // A push of zero, or one too small to change the float position, leaves the body
        // untouched.
        if (moved.x != position.x || moved.y != position.y) character->moveBodyTo(moved.x, moved.y);
    }
}

void KZPInputController::placeCharacters(const engine::Point& point) {
    if (characters.empty()) return;
    const CharacterSnapshot snapshot(characters);
    for (KZPObjectAssetCharacter* character : snapshot) {
        // The target is set along with the body, so that the two agree in fixed-position play,
        // where the centre is read from the target.
        character->setTargetPosition(point);
        character->moveBodyTo(point.x, point.y);
        // An update of zero length brings the character up to date without time passing.
        character->update(0);
    }
}

// Motors

void KZPInputController::addMotor(b2RevoluteJoint* joint, KZModelLinker* linker) {
    if (!joint) return;
    KZPMotorBinding binding;
    // Box2D owns the joint and this is a plain pointer. The binding must go, through
    // removeMotorsOfObjects or clearMotors, before the joint or one of its bodies is destroyed, or
    // applyMotorSpeeds would use freed memory.
    binding.joint = joint;
    binding.linker.set(linker);
    motors.push_back(binding);
}

void KZPInputController::clearMotors() { motors.clear(); }

void KZPInputController::removeMotorsOfObjects(const std::vector<KZPObject*>& objects) {
    // Asks each joint for its bodies, so it has to run while the joints still exist. One matching
    // end is enough, and objects without a body match nothing.
    const auto attachedToOne = [&objects](const KZPMotorBinding& binding) {
        const b2Body* a = binding.joint->GetBodyA();
        const b2Body* b = binding.joint->GetBodyB();
        return std::any_of(objects.begin(), objects.end(), [a, b](const KZPObject* object) {
            return object && object->getBody() && (object->getBody() == a || object->getBody() == b);
        });
    };
    motors.erase(std::remove_if(motors.begin(), motors.end(), attachedToOne), motors.end());
}

float KZPInputController::getMotorSpeed(const b2RevoluteJoint* /*joint*/, const KZModelLinker* linker) const {
    const float speed = linkerSpeed(linker);
    float sum = 0;
    // Each held press counts. At speed 3, two clockwise presses and one counter-clockwise give -3;
    // in Box2D positive is counter-clockwise.
    for (int action : heldActions) {
        if (action == kInputActionMotorCW) sum -= speed;
        if (action == kInputActionMotorCCW) sum += speed;
    }
    return sum;
}

void KZPInputController::applyMotorSpeeds() {
    // Every motor is set anew, so after the last release they all get speed 0.
    for (KZPMotorBinding& binding : motors)
        binding.joint->SetMotorSpeed(getMotorSpeed(binding.joint, binding.linker.get()));
}

// Game pad

void KZPInputController::gamepadAxisMoved(int value, int axis) {
    // Brings the value into the range from -1 to just under 1. Readings below a quarter count as
    // rest: 8000 gives about 0.244 and becomes 0, while 8192 gives 0.25 and passes.
    float v = static_cast<float>(value) / 32768;
    if (std::fabs(v) < 0.25f) v = 0;
    debugLog("Gamepad axis: %i   value: %i   valueF: %f", axis, value, v);
    if (axis != 0 && axis != 1) return;
    if (characters.empty()) return;
    const CharacterSnapshot snapshot(characters);
    for (KZPObjectAssetCharacter* character : snapshot) {
        // Axis 1 drives x and axis 0 drives y, the latter with its sign turned round.
        if (axis == 1)
            character->setAxisX(v);
        else
            character->setAxisY(-v);
    }
}

void KZPInputController::gamepadButtonPressed(int button) {
    debugLog("Gamepad press button: %i", button);
    // There is no sender, so subscribers with a model filter are called as well.
    if (const int action = gamepadAction(button)) actionBegan(action, nullptr);
}

void KZPInputController::gamepadButtonReleased(int button) {
    debugLog("Gamepad release button: %i", button);
    if (const int action = gamepadAction(button)) actionEnded(action, nullptr);
}

// Keypad

void KZPInputController::keyBackClicked() {
    debugLog("key Back CLCIKED");
    // Without a running screen the key is dropped.
    if (KZPScreen* screen = getRunningScreen()) screen->keyBackClicked();
}

void KZPInputController::onKeyDown(int code) {
    debugLog("[KZPInputController] key Down clicked");
    if (KZPScreen* screen = getRunningScreen()) screen->onKeyDown(code);
}

void KZPInputController::onKeyUp(int code) {
    debugLog("[KZPInputController] key UP clicked");
    // The screen gets the raw code first, and then the mapped effect follows. keypadAction asks
    // for the running screen again, since this call may have changed it.
    if (KZPScreen* screen = getRunningScreen()) screen->onKeyUp(code);
    switch (code) {
    case 4:
    case 97: keyBackClicked(); break;
    // Codes 12 to 15 are meant for hilightButton and don't match the button numbers in
    // gamepadAction: 13 comes from key 20 here, but means right there.
    case 19: keypadAction(12); break;
    case 20: keypadAction(13); break;
    case 21: keypadAction(14); break;
    case 22: keypadAction(15); break;
    case 23:
    case 96:
    case 99:
    case 100: keypadAction(11); break;
    default: break;
    }
}

void KZPInputController::keypadAction(int code) {
    debugLog("[KZPInputController] - keyPressed: %d", code);
    KZPScreen* screen = getRunningScreen();
    if (!screen) return;
    // 11 presses the highlighted button, 12 to 15 go to hilightButton unchanged, and other codes
    // do nothing.
    if (code == 11)
        screen->pressHilightButton();
    else if (code >= 12 && code <= 15)
        screen->hilightButton(code);
}
