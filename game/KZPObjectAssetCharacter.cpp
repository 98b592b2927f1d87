/*
 * Turns player input into the motion, pictures, sounds and death of a character that Box2D
 * simulates. Input calls mostly leave flags, a direction or a target point behind, and update
 * reads these once per step and writes the body's velocity, or moves the target of a mouse joint
 * when the world settings ask for a fixed position. Landing is found by rays cast from update,
 * which feed the same contact handling as real Box2D contacts. State changes pass through
 * setState, which guards the one-way road from dying to removed. A gun built at run time hangs on
 * the character as a child and shares its bullet animation.
 */
#include "game/KZPObjectAssetCharacter.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_mouse_joint.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/KZPAnimationObject.h"
#include "game/KZPInputController.h"
#include "game/KZPObjectAssetUnit.h"
#include "game/KZPObjectFactory.h"
#include "game/KZPPhysicsWorld.h"
#include "game/KZPScreenScene.h"
#include "game/KZPWorldSettings.h"
#include "model/KZHelpers.h"
#include "model/KZModelController.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributeString.h"
#include "model/classes/KZModelAssetObstacle.h"
#include "model/classes/KZModelComponents.h"
#include "model/classes/KZModelObjectAssetCharacter.h"
#include "model/classes/KZModelObjectAssetUnit.h"
#include "model/media/KZModelPolygon.h"
#include "model/media/KZModelSpriteContainer.h"
#include "model/media/KZModelAnimation.h"
#include "model/media/KZModelSound.h"
#include "ui/KZPScreenNavigator.h"

namespace {

float length(const engine::Point& p) { return std::sqrt(p.x * p.x + p.y * p.y); }

// Node positions are in points while Box2D works in metres, so a position crosses over through
// this scale.
b2Vec2 metres(const engine::Point& p) { return b2Vec2(p.x * kMetresPerPoint, p.y * kMetresPerPoint); }

// The world settings give velocities in metres per second already.
b2Vec2 velocity(const engine::Point& p) { return b2Vec2(p.x, p.y); }

// Present: made and holding something to show.
bool present(const KZPAnimationObject* animation) { return animation && animation->getChildrenCount() > 0; }

// Writes the visibility just when it changes and accepts null, so callers can pass animations that
// were not made.
void showOnly(KZPAnimationObject* animation, bool visible) {
    if (animation && animation->isVisible() != visible) animation->setVisible(visible);
}

// Without a sound the stored id keeps its old value. Callers that need no later stop pass a null
// id.
void playOnce(KZModelSound* sound, int* id) {
    if (!sound) return;
    const int played = sound->playEffect(false);
    if (id) *id = played;
}

// The nearest fixture the character may stand on below it.
class GroundRay : public b2RayCastCallback {
public:
    explicit GroundRay(const KZPObjectAssetCharacter* character) : character(character) {}

    // Returning -1 makes Box2D ignore the fixture and go on; returning the fraction cuts the ray
    // short there. Fixtures arrive in no fixed order: after a hit at 0.6 one at 0.3 can still be
    // reported and replaces it, but one at 0.8 cannot, so the last stored hit is the nearest.
    float ReportFixture(b2Fixture* fixture, const b2Vec2& /*point*/, const b2Vec2& /*normal*/,
                        float fraction) override {
        if (fixture->IsSensor()) return -1;
        auto* object = getBodyOwner<KZPObjectAsset>(fixture);
        if (!object || object == character) return -1;
        if (object->getDestroyMode() == 1 || object->getDestroyMode() == 3) return -1;
        hit = object;
        return fraction;
    }

    // Stays null when nothing qualifies, which is how testGround decides on a second ray.
    KZPObjectAsset* hit = nullptr;

private:
    const KZPObjectAssetCharacter* character;
};

// The gun's placement, made at run time. It owns the obstacle asset it
// links, registered so that the link finds it, and the asset's damage
// component; bullets hold their placement, so what they need stays while
// any of them flies, after the gun is gone too.
class GunPlacement : public KZModelObjectAssetUnit {
public:
    // Takes its own reference to the obstacle, so the creator can release the one it got from
    // createModel.
    explicit GunPlacement(KZModelAssetObstacle* obstacle) : obstacle(obstacle) {
        obstacle->retain();
        setAsset(obstacle);
    }
    ~GunPlacement() override {
        // The damage copy that makeGun creates is not released there; this release gives back that
        // creation reference.
        for (KZModelComponent* component : obstacle->getComponents()) {
            component->remove();
            component->release();
        }
        // Out of the registry without detaching its attributes: its idle
        // animation is the character's bullet animation, which stays.
        KZModelController::sharedModelController()->removeModel(obstacle);
        // Comes last because the calls above still use the obstacle.
        obstacle->release();
    }

private:
    KZModelAssetObstacle* obstacle;
};

}  // namespace

// Without a model the character gets no animations, and the other methods therefore test
// characterModel and the animation pointers before use.
KZPObjectAssetCharacter::KZPObjectAssetCharacter(KZModelObjectAssetCharacter* model)
    : KZPObjectAsset(model), characterModel(model) {
    collisionMode = 1;
    destroyMode = 2;
    type = kObjectTypeCharacter;
    KZPWorldSettings* settings = KZPWorldSettings::sharedWorldSettings();
    if (!model) {
        if (settings) lastBounceForce = settings->getBounceForce();
        return;
    }

    KZModelAsset* asset = model->getAsset();
    // Runs before the settings are read further down, so that what the character's own component
    // changes is already in them.
    if (settings && asset)
        settings->applyCharacterSettings(dynamic_cast<KZModelComponentCharacterGameplaySettings*>(
            asset->getComponentOfClass("KZModelComponentCharacterGameplaySettings")));

    // The extra retain keeps the member pointer valid even if the animation is taken off its
    // parent; the destructor gives it back. A missing animation yields null.
    auto made = [&](KZModelAnimation* animation, bool shown) -> KZPAnimationObject* {
        if (!animation) return nullptr;
        KZPAnimationObject* object = KZPAnimationObject::create(animation);
        object->setAlpha(model->getOpacity(0, 0));
        addChild(object, model->getZDepth());
        object->retain();
        if (!shown) object->setVisible(false);
        return object;
    };
    idleAnimation = made(model->getDefaultAnimation(), true);
    shootingAnimation = made(model->getShootingAnimation(), false);
    KZModelAnimation* jump = model->getJumpAnimation();
    // A jump animation without frames is not made at all, so jumpAnimation stays null and a jump
    // goes on showing another picture.
    if (jump && jump->getFrameCount() > 0) jumpAnimation = made(jump, false);
    moveAnimation = made(model->getMoveAnimation(), false);

    // When a jump needs no ground, the end of its animation brings the idle picture back by
    // itself, without a change of state.
    if (jumpAnimation && settings && !settings->isUpForceFromGround())
        // The animation is this object's own child: it calls back only from
        // this object's update.
        jumpAnimation->setFinishCallback([this] {
            showOnly(jumpAnimation, false);
            showOnly(idleAnimation, true);
        });
    // Starting from the current value keeps the first update from taking it for a change and
    // clearing kGrounded.
    if (settings) lastBounceForce = settings->getBounceForce();
}

KZPObjectAssetCharacter::~KZPObjectAssetCharacter() {
    // The callback captures this object, and the animation may outlive the release below if
    // someone else holds it, so the link is cut first.
    if (jumpAnimation) jumpAnimation->setFinishCallback(nullptr);
    for (KZPAnimationObject* animation : {idleAnimation, shootingAnimation, jumpAnimation, moveAnimation})
        engine::safeRelease(animation);
    if (defeatedAnimation) {
        // The parent is checked because the animation is added when dying starts and may have been
        // taken off since.
        if (defeatedAnimation->getParent() == this) defeatedAnimation->removeFromParentAndCleanup(true);
        defeatedAnimation->release();
    }
    if (characterModel) {
        // An id of -1 means that no sound was started. Stopping by id leaves other plays of the
        // same sound alone.
        if (KZModelSound* sound = characterModel->getShootSound(); sound && shootSoundId != -1)
            sound->stop(shootSoundId);
        if (KZModelSound* sound = characterModel->getJumpSound(); sound && jumpSoundId != -1)
            sound->stop(jumpSoundId);
    }
    engine::safeRelease(gun);
    // The mouse joint goes with its anchor.
    if (targetAnchorBody) getPhysicsWorld()->requestDestroyBody(targetAnchorBody);
}

// Returns null when the placement leads to no character model. The registration with the input
// controller made here is undone by setState when the character is removed.
KZPObject* KZPObjectAssetCharacter::createForPlacement(KZModel* placed) {
    auto* model = dynamic_cast<KZModelObjectAssetCharacter*>(
        KZPObjectFactory::characterModelFor(dynamic_cast<KZModelObjectAsset*>(placed)));
    if (!model) return nullptr;
    auto* character = new KZPObjectAssetCharacter(model);
    KZPInputController::sharedInputController()->addCharacter(character);
    debugLog("character created");
    return character;
}

bool KZPObjectAssetCharacter::isFixedPosition() const {
    KZPWorldSettings* settings = KZPWorldSettings::sharedWorldSettings();
    return settings && settings->isFixedPosition();
}

// --- Input -------------------------------------------------------------

void KZPObjectAssetCharacter::jump() {
    KZPWorldSettings* settings = KZPWorldSettings::sharedWorldSettings();
    if (!settings) return;
    // When jumps must start from the ground, a character that merely walked off a ledge has
    // jumpCount 0 and is refused, while one that has already jumped may jump again in the air.
    if (settings->isUpForceFromGround() && !isGrounded() && jumpCount == 0) return;
    const float counter = settings->getUpForceCounter();
    // A counter of zero or less sets no limit. With a counter of 2, the first jump makes the count
    // 1, the second makes it 2, and a third is refused until setGrounded resets the count.
    if (counter > 0 && static_cast<float>(jumpCount) >= counter) return;
    // Leaves before counting, so that a jump without any force does not use up one of the allowed
    // jumps.
    if (length(settings->getUpForce()) == 0) return;

    ++jumpCount;
    // No velocity is set here. While this flag holds, update applies the up force in each step and
    // uses the restarted timer to end the lift.
    setFlag(kJumpHeld, true);
    jumpTimer = 0;
    if (characterModel) playOnce(characterModel->getJumpSound(), &jumpSoundId);
    if (motionControl) setState(kObjectStateJump);
    const engine::Point bounce = settings->getBounceForce();
    if (bounce.x != 0 && bounce.y != 0) setFlag(kGrounded, false);
}

// Ends the lift early. The body keeps the velocity it has; update just stops renewing it.
void KZPObjectAssetCharacter::releaseJump() { setFlag(kJumpHeld, false); }
void KZPObjectAssetCharacter::startRotateLeft() { setFlag(kRotateLeft, true); }
void KZPObjectAssetCharacter::stopRotateLeft() { setFlag(kRotateLeft, false); }
void KZPObjectAssetCharacter::startRotateRight() { setFlag(kRotateRight, true); }
void KZPObjectAssetCharacter::stopRotateRight() { setFlag(kRotateRight, false); }

// Ending the shot goes to idle even while the character moves; setVisible then still prefers the
// move animation because kMoving is set.
void KZPObjectAssetCharacter::setShooting(bool value) {
    setFlag(kShooting, value);
    setState(value ? kObjectStateShooting : kObjectStateIdle);
}

// The direction stays in force until it is set again, as update adds it in each step. A zero
// vector is the way to stop.
void KZPObjectAssetCharacter::setMoveDirection(float x, float y) {
    moveDirection = engine::Point(x, y);
    if (length(moveDirection) > 0) {
        setFlag(kMoving, true);
        setState(kObjectStateMove);
        KZPWorldSettings* settings = KZPWorldSettings::sharedWorldSettings();
        // Mirrors the image by flipping the sign of the scale, so its size is kept: x = 0.5 with
        // scale -1 gives scale 1. Between -0.1 and 0.1 the character keeps facing the way it did,
        // which avoids flicker around zero.
        if (settings && settings->isAutoImageDirection() &&
            ((x > 0.1f && getScaleX() < 0) || (x < -0.1f && getScaleX() > 0)))
            setScaleX(-getScaleX());
    } else {
        setFlag(kMoving, false);
        setState(kObjectStateIdle);
    }
}

// The axis setters change the direction alone; neither kMoving nor the state follows.
void KZPObjectAssetCharacter::setAxisX(float value) { moveDirection.x = value; }
void KZPObjectAssetCharacter::setAxisY(float value) { moveDirection.y = value; }

// Outside fixed position the input adds to the direction already set: with speed 2, x = 1 and
// direction 0, the direction becomes 2. In fixed position it shifts the target point instead,
// which update hands to the mouse joint.
void KZPObjectAssetCharacter::move(float x, float y) {
    KZPWorldSettings* settings = KZPWorldSettings::sharedWorldSettings();
    if (!settings) return;
    const engine::Point speed = settings->getMoveSpeed();
    if (!settings->isFixedPosition()) {
        setMoveDirection(speed.x * x + moveDirection.x, speed.y * y + moveDirection.y);
        return;
    }
    targetPosition = targetPosition + engine::Point(speed.x * x, speed.y * y);
    const bool still = x == 0 && y == 0;
    setFlag(kMoving, !still);
    setState(still ? kObjectStateIdle : kObjectStateMove);
}

// In fixed position the mouse joint governs the body, so the values are taken as a move. Otherwise
// they go to Box2D directly, in metres per second.
void KZPObjectAssetCharacter::setVelocity(float x, float y) {
    if (isFixedPosition()) {
        move(x, y);
        return;
    }
    if (body) body->SetLinearVelocity(b2Vec2(x, y));
}

void KZPObjectAssetCharacter::moveBodyTo(float x, float y) {
    if (!body) return;
    KZPPhysicsWorld* world = getPhysicsWorld();
    const b2Vec2 target(x * kMetresPerPoint, y * kMetresPerPoint);
    // Must be taken before the body is placed, since it needs the old position. From (1, 1) to (3,
    // 1) it is (2, 0), so a joined body at (1, 2) goes to (3, 2).
    const b2Vec2 delta = target - body->GetPosition();
    world->setTransform(body, target, body->GetAngle());
    // What hangs on the character comes along.
    std::vector<b2Body*> joined;
    // A body linked by two joints appears twice in the list and would be shifted twice, hence the
    // search. Bodies joined further along the chain are not followed.
    for (b2JointEdge* edge = body->GetJointList(); edge; edge = edge->next)
        if (std::find(joined.begin(), joined.end(), edge->other) == joined.end()) joined.push_back(edge->other);
    for (b2Body* other : joined) world->setTransform(other, other->GetPosition() + delta, other->GetAngle());
}

// Landing takes effect on the change from air to ground, so testGround can report the ground in
// step after step without repeating the sound or the bounce.
void KZPObjectAssetCharacter::setGrounded(bool value) {
    if (!value) {
        setFlag(kGrounded, false);
        return;
    }
    if (isGrounded()) return;
    jumpCount = 0;
    if (state != kObjectStateDying) {
        if (characterModel) playOnce(characterModel->getGroundCollision(), nullptr);
        KZPWorldSettings* settings = KZPWorldSettings::sharedWorldSettings();
        // The bounce is merely noted. When the landing comes from testGround, update has already
        // passed its bounce block, so the velocity changes in the next step.
        if (settings && length(settings->getBounceForce()) > 0) {
            setFlag(kBouncePending, true);
            setFlag(kJumpHeld, false);
        }
        setState(hasInputFlag(kMoving) ? kObjectStateMove : kObjectStateIdle);
    }
    // A dying character still counts as grounded, but without sound, bounce or new state.
    setFlag(kGrounded, true);
}

void KZPObjectAssetCharacter::setMotionControl(bool value) {
    KZPObject::setMotionControl(value);
    // Without force the joint lets the body go wherever else it is moved. On return the target is
    // first set to the present position, or the joint would drag the body back to the old one.
    if (!targetJoint || !isFixedPosition()) return;
    if (value) {
        targetPosition = getPosition();
        targetJoint->SetMaxForce(10000);
    } else {
        targetJoint->SetMaxForce(0);
    }
}

// --- Body --------------------------------------------------------------

void KZPObjectAssetCharacter::createBody(KZPPhysicsWorld* world, bool onlyWhenNeeded) {
    // The base may leave body null, and then there is nothing to set up.
    KZPObjectAsset::createBody(world, onlyWhenNeeded);
    if (!body) return;
    KZPWorldSettings* settings = KZPWorldSettings::sharedWorldSettings();
    world->setType(body, b2_dynamicBody);
    if (b2Fixture* fixture = body->GetFixtureList()) {
        // Characters collide with the field, never with each other.
        b2Filter filter;
        // Two characters share the negative group, which in Box2D rules out a collision before the
        // masks are looked at. Against the field the bits decide: mask 1 accepts category 1.
        filter.categoryBits = 2;
        filter.maskBits = 1;
        filter.groupIndex = -1;
        fixture->SetFilterData(filter);
        fixture->SetSensor(false);
    }
    world->setFixedRotation(body, settings && settings->isFixedRotation());
    // Starting the target at the character's own place keeps the joint from pulling at once.
    targetPosition = getPosition();

    if (settings && settings->isFixedPosition()) {
        // A default definition gives a static body, which stays put while the joint pulls the
        // character.
        b2BodyDef anchorDefinition;
        targetAnchorBody = world->createBody(anchorDefinition);
        b2MouseJointDef joint;
        joint.bodyA = targetAnchorBody;
        joint.bodyB = body;
        joint.collideConnected = false;
        joint.target = metres(targetPosition);
        // Caps the pull, and is the value setMotionControl restores. The spring set up below has a
        // frequency of 10 Hz and damping ratio 1, which is critical damping, so it settles without
        // swinging about the target.
        joint.maxForce = 10000;
        // The body is dynamic and has its mass by now, which the stiffness
        // is computed from.
        b2LinearStiffness(joint.stiffness, joint.damping, 10, 1, targetAnchorBody, body);
        targetJoint = static_cast<b2MouseJoint*>(world->createJoint(joint));
    }
    // A body may be created more than once; the gun is kept from the first time.
    if (!gun) makeGun(world);
}

void KZPObjectAssetCharacter::makeGun(KZPPhysicsWorld* world) {
    KZModelAnimation* bullet = characterModel ? characterModel->getBulletAnimation() : nullptr;
    // Without a bullet picture there is no gun, and gun stays null.
    if (!bullet || bullet->getFrameCount() == 0) return;
    KZModelController* controller = KZModelController::sharedModelController();
    auto* obstacle = dynamic_cast<KZModelAssetObstacle*>(controller->createModel("KZModelAssetObstacle"));
    if (!obstacle) return;
    obstacle->getNameAttribute()->setValue(characterModel->getName());
    obstacle->setIdleAnimation(bullet);
    // The box of the first frame's image, as an idle sprite gives one; the
    // sprite itself would rebuild the animation, which is the character's.
    KZModelObject* first = bullet->getFrame(0);
    KZModelSpriteContainer* sprite = first ? first->getSpriteContainer() : nullptr;
    if (sprite)
        obstacle->getCollisionShape()->setBox(sprite->getCurrentFrameSize(), sprite->getAnchorOffset());
    else
        obstacle->setIdleAnimationSprite(nullptr);
    KZModelAsset* asset = characterModel->getAsset();
    if (auto* damage = dynamic_cast<KZModelComponentDamage*>(
            asset ? asset->getComponentOfClass("KZModelComponentDamage") : nullptr)) {
        // The bullets get a copy, so the character's own component stays with its asset and is
        // untouched when GunPlacement clears its components.
        if (auto* copy = dynamic_cast<KZModelComponentDamage*>(controller->createModel("KZModelComponentDamage"))) {
            copy->setDamage(damage->getDamage());
            copy->setDamageDelay(damage->getDamageDelay());
            obstacle->addComponent(copy);
        }
    }

    auto* placement = engine::autoreleased(new GunPlacement(obstacle));
    // The placement holds its own reference by now, so the one from createModel can go.
    obstacle->release();
    placement->setPosition(engine::Point(0, 0));
    placement->setZDepth(getZOrder() - 1);
    placement->setLinearVelocity(engine::Point(60, 0));
    placement->setCollisionType("kNoCollision");
    placement->setDestroyType("kDestroyEnemyCollision");
    placement->setSpawnerEnabled(true);
    placement->setSpawnAction("kShootingSpawning");
    placement->setSpawnRate(0.25f);

    // The autorelease pool keeps the unit alive while it changes parents below, when no parent
    // holds it.
    auto* unit = engine::autoreleased(new KZPObjectAssetUnit(placement));
    unit->setSpawner(true);
    engine::Node* layer = gameLayer ? gameLayer : getParent();
    // The layer is the parent just while the body is made; afterwards the unit is handed over to
    // the character.
    if (layer) layer->addChild(unit, getZOrder() - 1);
    unit->setGameLayer(gameLayer);
    unit->createBody(world, true);
    unit->setType(kObjectTypeCharacter);
    // It moves with the character.
    if (unit->getParent()) unit->removeFromParentAndCleanup(false);
    addChild(unit, getZOrder() - 1);
    // A reference for the gun member beside the one held as a child; the destructor releases it.
    unit->retain();
    gun = unit;
}

// Under a mouse joint the box is reported where the body is being pulled, not where it is. With
// centre (2, 2), lower corner (1.5, 1) and target (5, 2), the lower corner becomes (4.5, 1).
b2AABB KZPObjectAssetCharacter::getBodyAabb() const {
    b2AABB box = KZPObject::getBodyAabb();
    if (!targetJoint || !body || !body->IsEnabled() || !body->GetFixtureList()) return box;
    const b2Vec2 target = targetJoint->GetTarget();
    const b2Vec2 centre = body->GetWorldCenter();
    box.lowerBound = target + (box.lowerBound - centre);
    box.upperBound = target + (box.upperBound - centre);
    return box;
}

bool KZPObjectAssetCharacter::castsShadow() const {
    if (state == kObjectStateDying || state == kObjectStateRemoved) return false;
    return characterModel && characterModel->isCastShadow();
}

// --- Step --------------------------------------------------------------

void KZPObjectAssetCharacter::update(float dt) {
    // The body leads and the node follows. Box2D angles are radians and the node wants degrees
    // with the opposite sign, so 0.5 rad becomes about -28.6.
    if (body) {
        const b2Vec2 position = body->GetPosition();
        setPosition(engine::Point(position.x / kMetresPerPoint, position.y / kMetresPerPoint));
        setRotation(-(body->GetAngle() * kDegreesPerRadian));
    }
    // The asset update is left out: no idle sound, no velocity scale.
    KZPObject::update(dt);
    // Gathered anew in each step; left standing, it would pile up.
    extraVelocity = engine::Point();
    KZPWorldSettings* settings = KZPWorldSettings::sharedWorldSettings();
    if (!body || !settings) return;
    const bool fixedPosition = settings->isFixedPosition();

    if (hasInputFlag(kJumpHeld)) {
        const engine::Point up = settings->getUpForce();
        // Replaces the vertical speed, so gravity cannot wear the lift down, and keeps the
        // horizontal one. Outside fixed position the up force is added again through
        // extraVelocity: an upward force of 8 gives 16 before the clamp and the drag.
        body->SetLinearVelocity(b2Vec2(body->GetLinearVelocity().x, up.y));
        extraVelocity = extraVelocity + up;
        jumpTimer += dt;
        // Tested after the force was applied, so even a zero duration gives one step of lift.
        if (jumpTimer >= settings->getUpForceDuration()) setFlag(kJumpHeld, false);
    }
    if (hasInputFlag(kBouncePending)) {
        // Overwrites whatever the jump block has just set, and clearing both flags makes the
        // bounce a single push.
        body->SetLinearVelocity(velocity(settings->getBounceForce()));
        setFlag(kBouncePending, false);
        setFlag(kJumpHeld, false);
    }
    // Has to precede the drag below, which depends on whether the character is grounded.
    if (!fixedPosition && motionControl) testGround();

    float spin = body->GetAngularVelocity();
    const bool left = hasInputFlag(kRotateLeft), right = hasInputFlag(kRotateRight);
    if (left && spin > -5) spin += settings->getLeftLeanForce();
    if (right && spin < 5) spin -= settings->getRightLeanForce();
    // Applied per step, so a scale of 0.9 turns a spin of 2 into 1.8 and then 1.62.
    if (!left && !right) spin *= settings->getRotationScale();
    body->SetAngularVelocity(spin);

    const engine::Point direction = settings->getGameplayDirection();
    const engine::Point speed = settings->getMoveSpeed();
    const float gameSpeed = settings->getGameSpeed();
    if (!fixedPosition) {
        if (gameSpeed != 0 && settings->isForcedMovement())
            extraVelocity = extraVelocity + engine::Point(gameSpeed * direction.x, gameSpeed * direction.y);
        // With direction 1 and speed 8 this adds 10, which the clamp cuts to 8; the surplus lets a
        // body drifting at -2 reach full speed within one step.
        extraVelocity =
            extraVelocity + engine::Point(moveDirection.x * speed.x * 1.25f, moveDirection.y * speed.y * 1.25f);
        b2Vec2 v = body->GetLinearVelocity() + velocity(extraVelocity);
        // The input is added to the present velocity in each step and would grow without this
        // limit. A speed of zero on an axis means no limit there, which leaves falling and jumping
        // free.
        if (speed.x > 0) v.x = std::clamp(v.x, -speed.x, speed.x);
        if (speed.y > 0) v.y = std::clamp(v.y, -speed.y, speed.y);
        // Drag acts in the air, after the clamp. On the ground the friction that preSolve sets
        // does the braking.
        if (!isGrounded()) {
            const engine::Point drag = settings->getCharacterFriction();
            v = b2Vec2(v.x * drag.x, v.y * drag.y);
        }
        body->SetLinearVelocity(v);
    } else {
        // The factor of dt times 60 scales the game speed to sixtieths of a second: at dt = 1/60
        // it is 1, at 1/30 it is 2. Without forced movement the target shifts just through move.
        if (settings->isForcedMovement())
            targetPosition =
                targetPosition + engine::Point(moveDirection.x * speed.x + gameSpeed * direction.x * dt * 60,
                                               moveDirection.y * speed.y + gameSpeed * direction.y * dt * 60);
        if (targetJoint) targetJoint->SetTarget(metres(targetPosition));
        if (characterModel && characterModel->isAutoTilt()) {
            const float c = std::clamp(body->GetLinearVelocity().x, -20.0f, 20.0f);
            // Smooths the tilt by keeping four tenths of the old angle. At speed 10 from upright
            // the first step gives -0.5 * 1.571 * 0.6, about -0.47 rad; held at that speed it
            // settles near -0.785, a lean of 45 degrees. The clamp limits the lean to 90 degrees.
            tiltAngle = (c / -20) * 1.5707964f * 0.6f + tiltAngle * 0.39999998f;
            // Turns the body by velocity rather than placing it, faster the further it is off: 0.1
            // rad away gives 2 rad/s. This replaces the spin computed above.
            body->SetAngularVelocity((tiltAngle - body->GetAngle()) * 20);
        }
    }

    if (fallPending) {
        fallPending = false;
        if (b2Fixture* fixture = body->GetFixtureList()) fixture->SetSensor(true);
        body->SetLinearVelocity(b2Vec2(0, (characterModel ? characterModel->getFallAttribute() : 0) * 20));
        // The character falls through everything, with what hangs on it.
        for (b2JointEdge* edge = body->GetJointList(); edge; edge = edge->next)
            if (b2Fixture* fixture = edge->other->GetFixtureList()) fixture->SetSensor(true);
    }
    if (destroyRequested) {
        destroyRequested = false;
        setState(kObjectStateDying);
    }
    const engine::Point bounce = settings->getBounceForce();
    // While kGrounded is set, setGrounded returns early and a new bounce force would have no
    // effect. Clearing the flag makes the next ground test count as a fresh landing.
    if (bounce.x != lastBounceForce.x || bounce.y != lastBounceForce.y) {
        lastBounceForce = bounce;
        setFlag(kGrounded, false);
    }
    // The setting can change during play. When rotation becomes locked the body is first turned to
    // the model's angle, or it would freeze at whatever tilt it had: 90 degrees becomes about
    // -1.571 rad. The body is tested again because the state change above may have removed the
    // character.
    if (body && body->IsFixedRotation() != settings->isFixedRotation()) {
        getPhysicsWorld()->setFixedRotation(body, settings->isFixedRotation());
        if (settings->isFixedRotation() && characterModel)
            getPhysicsWorld()->setTransform(body, body->GetPosition(),
                                            -(characterModel->getRotationAttribute()->getValue() * kRadiansPerDegree));
    }
}

// Expects a body, which update has checked.
void KZPObjectAssetCharacter::testGround() {
    if (!body->IsEnabled()) return;
    // At take-off the feet are still close to the ground. Without this exit the rays would report
    // a landing and reset jumpCount in the middle of a jump.
    if (hasInputFlag(kJumpHeld)) {
        setFlag(kGrounded, false);
        return;
    }
    b2Fixture* fixture = body->GetFixtureList();
    KZPWorldSettings* settings = KZPWorldSettings::sharedWorldSettings();
    if (!fixture || !settings) return;
    const b2AABB box = fixture->GetAABB(0);
    const float t = settings->getJumpGroundThreshold();
    b2World* world = getPhysicsWorld()->getWorld();

    GroundRay ray(this);
    // The ray slants across the lower edge. For a box from x = 0 to 1 with its bottom at 2 and t =
    // 0.1, it runs from (0, 2.1) to (1, 1.9), and is below the feet just in the right half. The
    // mirrored ray covers the left half, so a character standing on a ledge with either side is
    // found.
    world->RayCast(&ray, b2Vec2(box.lowerBound.x, box.lowerBound.y + t), b2Vec2(box.upperBound.x, box.lowerBound.y - t));
    if (!ray.hit)
        world->RayCast(&ray, b2Vec2(box.upperBound.x, box.lowerBound.y + t),
                       b2Vec2(box.lowerBound.x, box.lowerBound.y - t));
    if (!ray.hit) {
        setFlag(kGrounded, false);
        return;
    }
    // Both stay alive through the calls: the field's walk over its objects
    // holds them.
    KZPObjectAsset* ground = ray.hit;
    // The ground hears of the contact even when it is not landable. There is no Box2D contact
    // behind it, so null is passed and beginContact must cope with that.
    ground->beginContact(this, nullptr, false);
    if (ground->isLandable() && ground->getCollisionMode() == 1 && ground->getObjectType() != 3) {
        beginContact(ground, nullptr, false);
        setGrounded(true);
    }
}

// --- Contacts ----------------------------------------------------------

void KZPObjectAssetCharacter::beginContact(KZPObjectAsset* other, b2Contact* contact, bool known) {
    KZPObjectAsset::beginContact(other, contact, known);
    if (state == kObjectStateDying || state == kObjectStateRemoved || !other) return;
    // Damage is skipped just when both destroy modes are 0.
    if (destroyMode != 0 || other->getDestroyMode() != 0) resolveDamage(this, other);
}

void KZPObjectAssetCharacter::preSolve(KZPObjectAsset* other, b2Contact* contact, const b2Manifold* /*oldManifold*/) {
    if (!contact) return;
    const int both = kObjectTypeCharacter | kObjectTypeUnit;
    // The other's type must contain both bits, not one of them. Box2D enables a contact again for
    // the next step, so this has to be repeated in each preSolve.
    if (other && ((other->getType() & both) == both || other->isSpawner())) contact->SetEnabled(false);
    // Full friction on level ground, none against a wall.
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    KZPWorldSettings* settings = KZPWorldSettings::sharedWorldSettings();
    const float friction = settings ? settings->getPlatformFriction() : 0;
    // The normal has length 1, so its x part tells how steep the surface is: 0 on a floor keeps
    // the full value, 1 at a wall gives 0, and a 45 degree slope keeps about 0.29 of it. Without
    // friction at walls a character pressed against one does not stick.
    contact->SetFriction(friction * (1 - std::fabs(manifold.normal.x)));
}

// --- States and animations ---------------------------------------------

void KZPObjectAssetCharacter::setState(int value) {
    // Invincibility blocks dying but not removal. Together with the next two tests it makes death
    // final: dying leads to removed alone, and removed leads nowhere.
    if (value == kObjectStateDying && invincible) return;
    if (state == kObjectStateDying && value != kObjectStateRemoved) return;
    if (state == kObjectStateRemoved) return;
    // A listener or a child may let go of this object meanwhile.
    const bool held = retainCount() > 0;
    // An object whose count is already zero is not held, since the matching release would bring
    // the count to zero a second time.
    if (held) retain();
    KZPObjectAsset::setState(value);
    KZModelSound* shootSound = characterModel ? characterModel->getShootSound() : nullptr;
    switch (value) {
        case kObjectStateIdle:
            if (shootSound) shootSound->finishLoop();
            break;
        case kObjectStateShooting:
            if (shootingAnimation) shootingAnimation->restartAnimation();
            // The looping sound ends on idle or dying; a change to moving or jumping lets it run
            // on. The id is kept for the destructor.
            if (shootSound) shootSoundId = shootSound->playEffect(true);
            break;
        case kObjectStateJump:
            if (jumpAnimation) jumpAnimation->restartAnimation();
            break;
        case kObjectStateDying:
            // Can call setState again with the removed state before it returns, so the lines after
            // it may run on a removed character.
            startDying();
            if (shootSound) shootSound->finishLoop();
            break;
        case kObjectStateRemoved: {
            if (KZPInputController* input = KZPInputController::currentSharedController()) input->removeCharacter(this);
            // Works on a snapshot because a child that is removed may leave the list during the
            // walk. The gun is among these children.
            engine::ChildrenSnapshot children(*this);
            for (engine::Node* child : children)
                if (auto* object = dynamic_cast<KZPObject*>(child)) object->setState(kObjectStateRemoved);
            break;
        }
        default:
            break;
    }
    if (held) release();
}

void KZPObjectAssetCharacter::startDying() {
    // No character shoots on, nor does the gun.
    if (KZPInputController* input = KZPInputController::currentSharedController())
        input->actionEnded(kInputActionShoot, nullptr);
    // Clears the direction and kMoving, so update stops driving the body. The idle state it asks
    // for is refused once the character is dying.
    KZPObjectAssetCharacter::setMoveDirection(0, 0);
    KZModelAnimation* defeated = characterModel ? characterModel->getDefeatedAnimation() : nullptr;
    if (defeated && !defeatedAnimation) {
        defeatedAnimation = KZPAnimationObject::create(defeated);
        defeatedAnimation->retain();
        defeatedAnimation->setAlpha(characterModel->getOpacity(0, 0));
        defeatedAnimation->restartAnimation();
        addChild(defeatedAnimation, characterModel->getZDepth());
        defeatedAnimation->setVisible(true);
    }
    // With no frames to play there is no animation end to wait for, so removal follows at once.
    // The effects below still run, as setState holds the object.
    if (!defeatedAnimation || !defeated || defeated->getFrameCount() == 0) deathAnimationDidEnd();
    // The cast gives null when the game screen is of another kind, and then flash and shake are
    // left out.
    auto* field = dynamic_cast<KZPScreenScene*>(KZPScreenNavigator::sharedScreenNavigator()->getGameScreen());
    if (field && characterModel) {
        field->flash(characterModel->getCameraFlash());
        field->shake(characterModel->getCameraShake());
    }
    // The change to the fixtures is left to update, which also covers the bodies joined to this
    // one.
    if (characterModel && characterModel->getFallAttribute() > 0) fallPending = true;
    if (characterModel) playOnce(characterModel->getDefeatedSound(), &defeatedSoundId);
}

void KZPObjectAssetCharacter::deathAnimationDidEnd() {
    debugLog("deathAnimationDidEnd --- ");
    setState(kObjectStateRemoved);
}

void KZPObjectAssetCharacter::setVisible(bool visible) {
    KZPObjectAsset::setVisible(visible);
    KZPAnimationObject* all[] = {idleAnimation, shootingAnimation, jumpAnimation, moveAnimation, defeatedAnimation};
    KZPAnimationObject* stateAnimation = getCurrentStateAnimation();
    // A visible state animation replaces the character's own pictures, so those are hidden to
    // avoid showing two at once.
    if (!visible || (stateAnimation && stateAnimation->isVisible())) {
        for (KZPAnimationObject* animation : all) showOnly(animation, false);
        return;
    }
    // Idle is the fallback when the animation a state asks for is missing or empty.
    KZPAnimationObject* wanted = idleAnimation;
    switch (state) {
        case kObjectStateIdle:
            if (hasInputFlag(kMoving) && present(moveAnimation))
                wanted = moveAnimation;
            else if (hasInputFlag(kShooting) && present(shootingAnimation))
                wanted = shootingAnimation;
            break;
        case kObjectStateMove:
            if (present(moveAnimation)) wanted = moveAnimation;
            break;
        case kObjectStateShooting:
            // A character that shoots while its move animation is showing keeps that picture.
            if (moveAnimation && moveAnimation->isVisible())
                wanted = moveAnimation;
            else if (present(shootingAnimation))
                wanted = shootingAnimation;
            break;
        case kObjectStateJump:
            if (present(jumpAnimation)) wanted = jumpAnimation;
            break;
        case kObjectStateDying:
            if (present(defeatedAnimation)) wanted = defeatedAnimation;
            break;
        default:
            // In other states, removed among them, the pictures stay as they are.
            return;
    }
    // Leaves at most one picture visible. If even the idle animation is missing, wanted is null
    // and the others are hidden.
    for (KZPAnimationObject* animation : all) showOnly(animation, animation == wanted);
}

void KZPObjectAssetCharacter::setFlag(InputFlag flag, bool on) {
    // Touches just the given bit, so jumping, moving, shooting and rotating can be held at the
    // same time.
    if (on)
        inputFlags |= flag;
    else
        inputFlags &= ~static_cast<std::uint32_t>(flag);
}
