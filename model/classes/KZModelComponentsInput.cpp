/*
 * Builds the attribute sets behind four gameplay components, reads them back through thin getters,
 * and fills their drop-down choices from the shared model registry. Each constructor adds its
 * attributes under fixed names and keeps the returned pointers, so the getters need no lookup by
 * name. When refreshEnumLists runs, the list functions turn registered controls or obstacles into
 * key and label pairs, which are then added to the enum attributes. Move and Motor also answer
 * attributeChanged by showing or hiding the settings that depend on the chosen Event. Values are
 * only stored and returned here; no velocity is applied and no sound is played.
 */
#include "model/classes/KZModelComponentsInput.h"

#include <initializer_list>

#include "model/KZModelController.h"
#include "model/attributes/KZPAttributeAnimation.h"
#include "model/attributes/KZPAttributeBoolean.h"
#include "model/attributes/KZPAttributeEnum.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributePoint.h"
#include "model/attributes/KZPAttributeShape.h"
#include "model/attributes/KZPAttributeSound.h"
#include "model/classes/KZAttributeDeclarations.h"
#include "model/classes/KZModelObjectButton.h"
#include "model/media/KZModelPolygon.h"

namespace {

// These keys are both offered as choices and compared with the stored Event, so a changed spelling
// would stop existing selections from matching.
const char* const eventNone = "kEventNone";
const char* const eventCollision = "kEventCollision";

// Starts with a polygon model already set, so getCollisionShape has something to return before a
// file or the user supplies an outline. Move, iso-jump and slide share the attribute name through
// this helper.
KZPAttributeShape* declareShape(KZModel* model) {
    auto* shape = model->addAttribute<KZPAttributeShape>("Collision Shape");
    shape->setValue(KZPAttributeShape::createShapeModel(KZPAttributeShape::kShapePolygon));
    return shape;
}

// Collects items, skipping a control whose first label is already listed.
class ControlCollector {
public:
    // Takes all the items of one control or none of them. Comparing the first label is enough,
    // because a control's labels differ only in a fixed prefix before the same name: a second
    // button called "Jump" finds "Button - Jump" and is dropped, while a switch called "Jump" is
    // kept as "Switch A - Jump". The list must not be empty, since its first element is read
    // unconditionally.
    void add(std::initializer_list<KZEnumItem> controlItems) {
        const std::string& first = controlItems.begin()->label;
        for (const KZEnumItem& item : items)
            if (item.label == first) return;
        // The reference to the first label points into the argument, not into this vector, so
        // growing the vector here cannot invalidate it.
        items.insert(items.end(), controlItems);
    }
    std::vector<KZEnumItem> items;
};

std::vector<KZModel*> modelsOfClass(const char* className) {
    return KZModelController::sharedModelController()->getModelsOfClass(className);
}

// Items hold the key first, but addItem takes the label first; swapping them would store labels as
// selections.
void offerItems(KZPAttributeEnum* attribute, const std::vector<KZEnumItem>& items) {
    for (const KZEnumItem& item : items) attribute->addItem(item.label, item.key);
}

// The fixed items, then the generated ones; the key selected before comes
// back.
void refreshKeepingSelection(KZPAttributeEnum* attribute, std::initializer_list<KZEnumItem> fixed,
                             const std::vector<KZEnumItem>& generated) {
    // Copied before any item is added, because addItem can itself select an item when the
    // selection is empty.
    const std::string selected = attribute->getValue();
    for (const KZEnumItem& item : fixed) attribute->addItem(item.label, item.key);
    offerItems(attribute, generated);
    // A key that is not among the items, such as that of a renamed control, is not put back; the
    // attribute then keeps whatever selection it has after the additions.
    if (attribute->hasItem(selected)) attribute->setValue(selected);
}

}  // namespace

std::vector<KZEnumItem> listControlEventSources() {
    ControlCollector collector;
    for (KZModel* model : modelsOfClass("KZModelObjectButtonControl")) {
        auto* button = dynamic_cast<KZModelObjectButton*>(model);
        // A button with any other action is not an event source, and a model that fails the cast
        // is passed over in the same way.
        if (!button || button->getAction() != "kInputControllerActionButton") continue;
        const std::string name = model->getName();
        collector.add({{"kButton-" + name + "-0", "Button - " + name}});
    }
    // One switch gives two sources, one for each state: a switch named "Door" yields
    // "kSwitch-Door-0" for A and "kSwitch-Door-1" for B.
    for (KZModel* model : modelsOfClass("KZModelObjectButtonSwitch")) {
        const std::string name = model->getName();
        collector.add({{"kSwitch-" + name + "-0", "Switch A - " + name},
                       {"kSwitch-" + name + "-1", "Switch B - " + name}});
    }
    // The number at the end of the key is the direction, so the order is part of the saved format:
    // for an area named "Pad", "kSwipe-Pad-2" is Swipe Top.
    for (KZModel* model : modelsOfClass("KZModelObjectSwipeControl")) {
        const std::string name = model->getName();
        collector.add({{"kSwipe-" + name + "-0", "Swipe Left - " + name},
                       {"kSwipe-" + name + "-1", "Swipe Right - " + name},
                       {"kSwipe-" + name + "-2", "Swipe Top - " + name},
                       {"kSwipe-" + name + "-3", "Swipe Bottom - " + name}});
    }
    return collector.items;
}

// Keys are ids rather than names, so no duplicate check is needed: two obstacles both named "Rock"
// with ids 12 and 15 become two choices with the same label. Renaming an obstacle leaves its key
// unchanged.
std::vector<KZEnumItem> listObstacleAssets() {
    std::vector<KZEnumItem> items;
    for (KZModel* model : modelsOfClass("KZModelAssetObstacle"))
        items.push_back({std::to_string(model->getId()), model->getName()});
    return items;
}

// Move

KZModelComponentMove::KZModelComponentMove() : KZModelComponent("KZModelComponentMove", std::string()) {
    collisionShape = declareShape(this);
    animation = addAttribute<KZPAttributeAnimation>("Animation");
    sound = addAttribute<KZPAttributeSound>("Sound");
    activateOnRelease = declareBoolean(this, "Activate On Release", false);
    forcedSwitchButton = declareBoolean(this, "Forced Switch Button", false);
    // Unset velocities leave the body's own alone.
    linearVelocity = declarePoint(this, "Linear Velocity", {0, 0});
    // Emptiness is a flag for each axis, separate from the number, so an axis that is set to 0 can
    // still be told from one that was left unset.
    linearVelocity->setXEmpty(true);
    linearVelocity->setYEmpty(true);
    angularVelocity = declareFloat(this, "Angular Velocity", 0);
    angularVelocity->setEmpty(true);
    mathematicalOperation = declareEnum(this, "Mathematical Operation", {"kReplace", "kAdd", "kMultiply"});
    event = declareEnum(this, "Event", {eventNone});
    affectedAsset = declareEnum(this, "Affected asset", {"None", "-1"});
    // Selects "-1", which refreshEnumLists labels "All", so a new component is not limited to one
    // obstacle.
    affectedAsset->setValue("-1");
    timeout = declareFloat(this, "Timeout", 0);
}

void KZModelComponentMove::initWithDictionary(const engine::PlistDictionary& dictionary) {
    // The base class must load first, so that the test below sees the Event from the file and not
    // the constructor's default.
    KZModelComponent::initWithDictionary(dictionary);
    const engine::PlistDictionary activateOnStart = dictionary.dictionaryForKey("Activate On Start");
    // The old entry is a nested dictionary whose "value" is a number. It counts only while the
    // Event is still "kEventNone": an old value of 1 then becomes "kEventStart", but a file that
    // also says "kEventCollision" keeps that.
    if (activateOnStart && activateOnStart.stringObjectForKey("value").intValue() != 0 &&
        event->getValue() == eventNone)
        event->setValue("kEventStart");
}

// The copy is built by the constructor, so its pointers lead to its own attributes and not to
// those of this component.
KZModel* KZModelComponentMove::clone() { return finishClone(new KZModelComponentMove()); }

KZModelSpriteContainer* KZModelComponentMove::getAnimationSprite() const { return animation->getSpriteContainer(); }

void KZModelComponentMove::refreshEnumLists() {
    // The fixed choices come first and the registry's controls after them. Both lists are read
    // from the registry again at each call, so controls and obstacles added since the last refresh
    // are included.
    refreshKeepingSelection(event, {{eventNone, "None"}, {"kEventStart", "On Start"}, {eventCollision, "Collision"}},
                            listControlEventSources());
    refreshKeepingSelection(affectedAsset, {{"None", "None"}, {"-1", "All"}}, listObstacleAssets());
}

void KZModelComponentMove::attributeChanged(KZPAttribute* attribute) {
    // Compares pointers, not names. A change to any attribute other than the Event leaves the
    // visibility as it was.
    if (attribute == event) affectedAsset->setVisible(event->getValue() == eventCollision);
}

KZModelPolygon* KZModelComponentMove::getCollisionShape() const { return collisionShape->getValue(); }
int KZModelComponentMove::getCollisionShapeType() const { return collisionShape->getShapeType(); }
KZModelAnimation* KZModelComponentMove::getAnimation() const { return animation->getValue(); }
KZModelSound* KZModelComponentMove::getSound() const { return sound->getValue(); }
bool KZModelComponentMove::isActivateOnRelease() const { return activateOnRelease->getValue(); }
bool KZModelComponentMove::isForcedSwitchButton() const { return forcedSwitchButton->getValue(); }
engine::Point KZModelComponentMove::getLinearVelocity() const { return linearVelocity->getValue(); }
// Check this before using the x of getLinearVelocity: a new component returns 0 there although no
// velocity was set, and only the flag shows the difference.
bool KZModelComponentMove::hasLinearVelocityX() const { return !linearVelocity->isXEmpty(); }
bool KZModelComponentMove::hasLinearVelocityY() const { return !linearVelocity->isYEmpty(); }
float KZModelComponentMove::getAngularVelocity() const { return angularVelocity->getValue(); }
bool KZModelComponentMove::hasAngularVelocity() const { return !angularVelocity->isEmpty(); }
std::string KZModelComponentMove::getMathematicalOperation() const { return mathematicalOperation->getValue(); }
std::string KZModelComponentMove::getEvent() const { return event->getValue(); }
std::string KZModelComponentMove::getAffectedAsset() const { return affectedAsset->getValue(); }
float KZModelComponentMove::getTimeout() const { return timeout->getValue(); }

// Iso-jump

KZModelComponentIsoJump::KZModelComponentIsoJump() : KZModelComponent("KZModelComponentIsoJump", std::string()) {
    // With the defaults, the y velocity of 50 times a Jump Speed of 1 stays 50 points per second;
    // a Jump Speed of 2 would make it 100.
    jumpVelocity = declarePoint(this, "Jump Velocity", {0, 50});
    jumpGravity = declarePoint(this, "Jump Gravity", {0, 100});
    jumpSpeed = declareFloat(this, "Jump Speed", 1);
    jumpDuration = declareFloat(this, "Jump Duration", 0.75f);
    jumpTimeout = declareFloat(this, "Jump Timeout", 0.25f);
    jumpCount = declareFloat(this, "Jump Count", 1);
    continuousJump = declareBoolean(this, "Continuous Jump", false);
    activateOnRelease = declareBoolean(this, "Activate On Release", false);
    event = declareEnum(this, "Event", {eventNone, "kEventButton"});
    // The file key keeps the authoring tool's spelling.
    synchronizeAnimation = declareBoolean(this, "Syncronize Animation", false);
    collisionShape = declareShape(this);
    animation = addAttribute<KZPAttributeAnimation>("Animation");
    ground = addAttribute<KZPAttributeAnimation>("Ground");
    jumpSound = addAttribute<KZPAttributeSound>("Jump Sound");
    doubleJumpSound = addAttribute<KZPAttributeSound>("Double Jump Sound");
}

KZModel* KZModelComponentIsoJump::clone() { return finishClone(new KZModelComponentIsoJump()); }

KZModelSpriteContainer* KZModelComponentIsoJump::getAnimationSprite() const {
    return animation->getSpriteContainer();
}

void KZModelComponentIsoJump::refreshEnumLists() {
    // Unlike Move, this offers neither "On Start" nor "Collision", so the choices added are "None"
    // and the on-screen controls.
    refreshKeepingSelection(event, {{eventNone, "None"}}, listControlEventSources());
}

// Returns the stored value without the Jump Speed applied; the caller has to multiply by
// getJumpSpeed.
engine::Point KZModelComponentIsoJump::getJumpVelocity() const { return jumpVelocity->getValue(); }
engine::Point KZModelComponentIsoJump::getJumpGravity() const { return jumpGravity->getValue(); }
float KZModelComponentIsoJump::getJumpSpeed() const { return jumpSpeed->getValue(); }
float KZModelComponentIsoJump::getJumpDuration() const { return jumpDuration->getValue(); }
float KZModelComponentIsoJump::getJumpTimeout() const { return jumpTimeout->getValue(); }
// Held as a float and returned unrounded, so a caller that counts whole jumps must convert it.
float KZModelComponentIsoJump::getJumpCount() const { return jumpCount->getValue(); }
bool KZModelComponentIsoJump::isContinuousJump() const { return continuousJump->getValue(); }
bool KZModelComponentIsoJump::isActivateOnRelease() const { return activateOnRelease->getValue(); }
std::string KZModelComponentIsoJump::getEvent() const { return event->getValue(); }
bool KZModelComponentIsoJump::isSynchronizeAnimation() const { return synchronizeAnimation->getValue(); }
KZModelPolygon* KZModelComponentIsoJump::getCollisionShape() const { return collisionShape->getValue(); }
int KZModelComponentIsoJump::getCollisionShapeType() const { return collisionShape->getShapeType(); }
KZModelAnimation* KZModelComponentIsoJump::getAnimation() const { return animation->getValue(); }
KZModelAnimation* KZModelComponentIsoJump::getGround() const { return ground->getValue(); }
KZModelSound* KZModelComponentIsoJump::getJumpSound() const { return jumpSound->getValue(); }
KZModelSound* KZModelComponentIsoJump::getDoubleJumpSound() const { return doubleJumpSound->getValue(); }

// Slide

KZModelComponentSlide::KZModelComponentSlide() : KZModelComponent("KZModelComponentSlide", std::string()) {
    collisionShape = declareShape(this);
    animation = addAttribute<KZPAttributeAnimation>("Animation");
    // Slide does not override refreshEnumLists, so this class adds no control keys to the two
    // declared here.
    event = declareEnum(this, "Event", {eventNone, "kEventButton"});
    slideSound = addAttribute<KZPAttributeSound>("Slide Sound");
}

KZModel* KZModelComponentSlide::clone() { return finishClone(new KZModelComponentSlide()); }

KZModelSpriteContainer* KZModelComponentSlide::getAnimationSprite() const { return animation->getSpriteContainer(); }

KZModelPolygon* KZModelComponentSlide::getCollisionShape() const { return collisionShape->getValue(); }
int KZModelComponentSlide::getCollisionShapeType() const { return collisionShape->getShapeType(); }
KZModelAnimation* KZModelComponentSlide::getAnimation() const { return animation->getValue(); }
std::string KZModelComponentSlide::getEvent() const { return event->getValue(); }
KZModelSound* KZModelComponentSlide::getSlideSound() const { return slideSound->getValue(); }

// Motor

KZModelComponentMotor::KZModelComponentMotor() : KZModelComponent("KZModelComponentMotor", std::string()) {
    // Neither velocity is marked empty, as Move does with its own. The Motor has no such flags to
    // query, and a plain 0 carries that meaning instead.
    linearVelocity = declarePoint(this, "Linear Velocity", {0, 0});
    angularVelocity = declareFloat(this, "Angular Velocity", 0);
    event = declareEnum(this, "Event", {eventNone, "kEventButton", eventCollision});
    // Multipliers of 1 leave a velocity unchanged, so choosing an event has no scaling effect
    // until they are edited.
    linearMultiplier = declarePoint(this, "Linear Multiplier", {1, 1});
    angularMultiplier = declareFloat(this, "Angular Multiplier", 1);
    affectedAsset = declareEnum(this, "Affected asset", {"None"});
}

KZModel* KZModelComponentMotor::clone() { return finishClone(new KZModelComponentMotor()); }

void KZModelComponentMotor::refreshEnumLists() {
    // No restore of the key: only an empty selection takes the first item.
    const std::vector<KZEnumItem> obstacles = listObstacleAssets();
    // Without obstacles the enum keeps the choices it already has, and "None" is not added again.
    if (obstacles.empty()) return;
    // Added ahead of the obstacles, so that an empty selection falls on "None" and not on the
    // first obstacle.
    affectedAsset->addItem("None", "None");
    offerItems(affectedAsset, obstacles);
}

void KZModelComponentMotor::attributeChanged(KZPAttribute* attribute) {
    if (attribute != event) return;
    const std::string key = event->getValue();
    // "kEventNone" hides all three settings, "kEventButton" shows the two multipliers, and
    // "kEventCollision" shows the Affected asset as well.
    const bool driven = key != eventNone;
    linearMultiplier->setVisible(driven);
    angularMultiplier->setVisible(driven);
    affectedAsset->setVisible(key == eventCollision);
}

engine::Point KZModelComponentMotor::getLinearVelocity() const { return linearVelocity->getValue(); }
float KZModelComponentMotor::getAngularVelocity() const { return angularVelocity->getValue(); }
std::string KZModelComponentMotor::getEvent() const { return event->getValue(); }
engine::Point KZModelComponentMotor::getLinearMultiplier() const { return linearMultiplier->getValue(); }
float KZModelComponentMotor::getAngularMultiplier() const { return angularMultiplier->getValue(); }
std::string KZModelComponentMotor::getAffectedAsset() const { return affectedAsset->getValue(); }
