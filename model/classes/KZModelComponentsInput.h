#pragma once
// The component kinds that input or contacts drive: move, iso-jump, slide
// and motor. Move and iso-jump name the on-screen control that starts them
// by an event-source key: "kButton-" + name + "-0", "kSwitch-" + name +
// "-0" or "-1" (states A and B), "kSwipe-" + name + "-0" to "-3" (left,
// right, top, bottom).
#include <string>
#include <vector>

#include "model/classes/KZModelComponent.h"
#include "platform/base/Geometry.h"

class KZModelAnimation;
class KZModelPolygon;
class KZModelSound;
class KZPAttributeAnimation;
class KZPAttributeBoolean;
class KZPAttributeEnum;
class KZPAttributeFloat;
class KZPAttributePoint;
class KZPAttributeShape;
class KZPAttributeSound;

// A choice generated from other models: its key and the authoring tool's
// label.
struct KZEnumItem {
    std::string key;
    std::string label;
    bool operator==(const KZEnumItem& other) const { return key == other.key && label == other.label; }
};

// The event sources of the registry's control buttons (those whose Action
// is "kInputControllerActionButton"), switches and swipe areas, in that
// order and each class's list order; a control whose first label is
// already listed adds nothing.
std::vector<KZEnumItem> listControlEventSources();
// Every obstacle asset: its id in decimal, labelled with its name.
std::vector<KZEnumItem> listObstacleAssets();

class KZModelComponentMove : public KZModelComponent {
public:
    KZModelComponentMove();
    // Older files said "Activate On Start" where the Event now says
    // "kEventStart".
    void initWithDictionary(const engine::PlistDictionary& dictionary) override;
    KZModel* clone() override;
    KZModelSpriteContainer* getAnimationSprite() const override;
    // Offers the controls and obstacles of the registry; the Event and the
    // Affected asset keep their keys.
    void refreshEnumLists() override;
    // "Affected asset" is shown only for collision events.
    void attributeChanged(KZPAttribute* attribute) override;

    // The outline swapped in while active (an empty polygon when unset).
    KZModelPolygon* getCollisionShape() const;
    // 1 polygon, 2 circle.
    int getCollisionShapeType() const;
    KZModelAnimation* getAnimation() const;
    KZModelSound* getSound() const;
    bool isActivateOnRelease() const;
    bool isForcedSwitchButton() const;
    // Metres and radians per second. A part marked empty leaves the body's
    // own velocity alone.
    engine::Point getLinearVelocity() const;
    bool hasLinearVelocityX() const;
    bool hasLinearVelocityY() const;
    float getAngularVelocity() const;
    bool hasAngularVelocity() const;
    // "kReplace", "kAdd" or "kMultiply".
    std::string getMathematicalOperation() const;
    // "kEventNone", "kEventStart", "kEventCollision" or an event-source key.
    std::string getEvent() const;
    // "None", "-1" or an obstacle asset's id in decimal.
    std::string getAffectedAsset() const;
    float getTimeout() const;

private:
    KZPAttributeShape* collisionShape;
    KZPAttributeAnimation* animation;
    KZPAttributeSound* sound;
    KZPAttributeBoolean* activateOnRelease;
    KZPAttributeBoolean* forcedSwitchButton;
    KZPAttributePoint* linearVelocity;
    KZPAttributeFloat* angularVelocity;
    KZPAttributeEnum* mathematicalOperation;
    KZPAttributeEnum* event;
    KZPAttributeEnum* affectedAsset;
    KZPAttributeFloat* timeout;
};

class KZModelComponentIsoJump : public KZModelComponent {
public:
    KZModelComponentIsoJump();
    KZModel* clone() override;
    KZModelSpriteContainer* getAnimationSprite() const override;
    // Offers the controls of the registry; the Event keeps its key.
    void refreshEnumLists() override;

    // Points per second, times the Jump Speed.
    engine::Point getJumpVelocity() const;
    engine::Point getJumpGravity() const;
    float getJumpSpeed() const;
    float getJumpDuration() const;
    float getJumpTimeout() const;
    float getJumpCount() const;
    bool isContinuousJump() const;
    bool isActivateOnRelease() const;
    // "kEventNone" or an event-source key.
    std::string getEvent() const;
    bool isSynchronizeAnimation() const;
    // The outline while in the air (an empty polygon when unset).
    KZModelPolygon* getCollisionShape() const;
    // 1 polygon, 2 circle.
    int getCollisionShapeType() const;
    KZModelAnimation* getAnimation() const;
    // The shadow that stays on the ground.
    KZModelAnimation* getGround() const;
    KZModelSound* getJumpSound() const;
    KZModelSound* getDoubleJumpSound() const;

private:
    KZPAttributePoint* jumpVelocity;
    KZPAttributePoint* jumpGravity;
    KZPAttributeFloat* jumpSpeed;
    KZPAttributeFloat* jumpDuration;
    KZPAttributeFloat* jumpTimeout;
    KZPAttributeFloat* jumpCount;
    KZPAttributeBoolean* continuousJump;
    KZPAttributeBoolean* activateOnRelease;
    KZPAttributeEnum* event;
    KZPAttributeBoolean* synchronizeAnimation;
    KZPAttributeShape* collisionShape;
    KZPAttributeAnimation* animation;
    KZPAttributeAnimation* ground;
    KZPAttributeSound* jumpSound;
    KZPAttributeSound* doubleJumpSound;
};

class KZModelComponentSlide : public KZModelComponent {
public:
    KZModelComponentSlide();
    KZModel* clone() override;
    KZModelSpriteContainer* getAnimationSprite() const override;

    // The lower outline while sliding (an empty polygon when unset).
    KZModelPolygon* getCollisionShape() const;
    // 1 polygon, 2 circle.
    int getCollisionShapeType() const;
    KZModelAnimation* getAnimation() const;
    // "kEventNone" or "kEventButton".
    std::string getEvent() const;
    KZModelSound* getSlideSound() const;

private:
    KZPAttributeShape* collisionShape;
    KZPAttributeAnimation* animation;
    KZPAttributeEnum* event;
    KZPAttributeSound* slideSound;
};

class KZModelComponentMotor : public KZModelComponent {
public:
    KZModelComponentMotor();
    KZModel* clone() override;
    // Offers the registry's obstacles once there is one.
    void refreshEnumLists() override;
    // Without an event the multipliers and the Affected asset are hidden;
    // the asset shows only for collisions.
    void attributeChanged(KZPAttribute* attribute) override;

    // Metres and radians per second; an axis of 0 keeps the body's own.
    engine::Point getLinearVelocity() const;
    float getAngularVelocity() const;
    // "kEventNone", "kEventButton" or "kEventCollision".
    std::string getEvent() const;
    engine::Point getLinearMultiplier() const;
    float getAngularMultiplier() const;
    // "None" or an obstacle asset's id in decimal.
    std::string getAffectedAsset() const;

private:
    KZPAttributePoint* linearVelocity;
    KZPAttributeFloat* angularVelocity;
    KZPAttributeEnum* event;
    KZPAttributePoint* linearMultiplier;
    KZPAttributeFloat* angularMultiplier;
    KZPAttributeEnum* affectedAsset;
};
