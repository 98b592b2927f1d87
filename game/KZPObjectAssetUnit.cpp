/*
 * Runs a placed unit from its model: the constructor builds the animations, draws the random
 * spreads and turns the model's text keys into mode numbers that later methods branch on. wakeUp()
 * marks a static body as pending and the next update() sets it moving; update() also advances the
 * current state's animation, spawns copies and applies pending transform changes. Contacts settle
 * damage, waking and one-way passage through a pass-through list shared by beginContact(),
 * preSolve() and endContact(). setState() leads through dying to removed, where the input
 * subscription and the wake-up sound end.
 */
#include "game/KZPObjectAssetUnit.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cmath>

#include "game/KZPAnimationObject.h"
#include "game/KZPInputController.h"
#include "game/KZPObjectFactory.h"
#include "game/KZPPhysicsWorld.h"
#include "game/KZPScreenScene.h"
#include "model/classes/KZModelObjectAssetUnit.h"
#include "model/media/KZModelAnimation.h"
#include "model/media/KZModelPolygon.h"
#include "model/media/KZModelSound.h"
#include "platform/base/Random.h"
#include "ui/KZPScreenNavigator.h"

namespace {

constexpr float kFarAway = 3000.0f;

// A fresh draw in [-1, 1] for each random spread.
float spread() { return 2.0f * static_cast<float>(engine::randomNext()) / engine::randomMax - 1.0f; }

// Value plus its variable value times a fresh draw, y drawn before x.
engine::Point spreadPoint(const engine::Point& value, const engine::Point& variable) {
    // Named locals fix the order of the two draws, which C++ leaves open for constructor
    // arguments. With value 10, variable value 2 and a draw of 0.5 the result is 11.
    const float y = value.y + variable.y * spread();
    const float x = value.x + variable.x * spread();
    return engine::Point(x, y);
}

// With current 10 and change 3, "kAdd" gives 13, "kMultiply" 30 and "kReplace" 3; other keys,
// "kNone" among them, keep 10.
float applied(float current, float change, const std::string& operation) {
    if (operation == "kAdd") return change + current;
    if (operation == "kMultiply") return change * current;
    if (operation == "kReplace") return change;
    return current;
}

// The mode number is the key's position in the table; a key that is not in the table gives the
// fallback.
template <class Table>
int modeOf(const std::string& key, const Table& keys, int otherwise) {
    for (int i = 0; i < static_cast<int>(std::size(keys)); ++i)
        if (key == keys[i]) return i;
    return otherwise;
}

}  // namespace

KZPObject* KZPObjectAssetUnit::make(KZModel* model) {
    auto* unit = dynamic_cast<KZModelObjectAssetUnit*>(model);
    return unit && unit->getAsset() ? new KZPObjectAssetUnit(unit) : nullptr;
}

// A null model ends construction early, without animations or modes, which is why several methods
// test unitModel or idleAnimation first.
KZPObjectAssetUnit::KZPObjectAssetUnit(KZModelObjectAssetUnit* model) : KZPObjectAsset(model), unitModel(model) {
    KZPObject::setType(kObjectTypeUnit);
    if (!model) return;
    idleAnimation = makeAnimation(model->getIdleAnimation());
    if (idleAnimation) addChild(idleAnimation, model->getZDepth());
    // Unlike the idle animation, this one is not added as a child yet; setState() adds it when
    // dying starts.
    defeatedAnimation = makeAnimation(model->getDefeatedAnimation());
    if (defeatedAnimation)
        defeatedAnimation->setFinishCallback([this] {
            // The end of the defeated animation is what completes dying; in another state the
            // callback does nothing.
            if (state == kObjectStateDying) setState(kObjectStateRemoved);
        });

    if (model->getMovementType() == "kMovementLinear") {
        angularSpeed = model->getAngularVelocity() + model->getAngularVelocityVariableValue() * spread();
        selfMoving = true;
    } else {
        angularSpeed = 0;
        selfMoving = false;
    }
    // This spread is drawn once per unit. For a unit that is not self-moving startMoving() adds a
    // second draw, so velocity 5 with variable value 1 can start anywhere from 3 to 7.
    motionVector = spreadPoint(model->getLinearVelocity(), model->getLinearVelocityVariableValue());
    readModes();
    updateBoundingRect();
}

// The caller gets a retained animation and owes the release, which the destructor makes for both
// animations.
KZPAnimationObject* KZPObjectAssetUnit::makeAnimation(KZModelAnimation* animation) const {
    if (!animation) return nullptr;
    KZPAnimationObject* made = KZPAnimationObject::create(animation);
    made->retain();
    made->setAlpha(unitModel->getOpacity(0, 0));
    made->setZOrder(unitModel->getZDepth());
    return made;
}

// The order of these tables is part of the logic: wakeUp(), startMoving(), getWakeDistance() and
// the contact methods compare against the positions as bare numbers, so a new key belongs at the
// end.
void KZPObjectAssetUnit::readModes() {
    static const char* const objectTypes[] = {"", "kPlatformObjectType", "kEnemyObjectType", "kDecorationObjectType"};
    static const char* const collisionTypes[] = {"kNoCollision", "kCharacterCollision"};
    static const char* const destroyTypes[] = {"kDestroyNo", "kDestroyCollision", "kDestroyEnemyCollision",
                                               "kDestroyAllCollision"};
    static const char* const wakeUps[] = {"kNoWakeup", "kTimeBasedWakeup", "kCollisionBasedWakeup"};
    const std::string type = unitModel->getObjectType();
    if (!type.empty()) objectType = modeOf(type, objectTypes, objectType);
    // An unknown collision key keeps the mode already set, while unknown destroy and wake-up keys
    // fall back to 0.
    collisionMode = modeOf(unitModel->getCollisionType(), collisionTypes, collisionMode);
    destroyMode = modeOf(unitModel->getDestroyType(), destroyTypes, 0);
    wakeUpMode = modeOf(unitModel->getWakeUp(), wakeUps, 0);
    sleepMode = unitModel->getSleep() == "kDistanceBasedSleep" ? 1 : 0;
}

KZPObjectAssetUnit::~KZPObjectAssetUnit() {
    // The unit's own removal first: it leaves the input controller and
    // silences its wake-up sound.
    if (state != kObjectStateRemoved) KZPObjectAssetUnit::setState(kObjectStateRemoved);
    unsubscribe();
    // The removal listeners held by other objects capture this unit, so they must be taken off
    // before it is gone.
    dropPassThrough(nullptr, true);
    if (defeatedAnimation) {
        // The callback captures this unit too, and the animation may outlive it if something else
        // still holds a reference.
        defeatedAnimation->setFinishCallback({});
        defeatedAnimation->release();
    }
    engine::safeRelease(idleAnimation);
}

KZModelObject* KZPObjectAssetUnit::getModel() const { return KZPObjectAsset::getModel(); }

bool KZPObjectAssetUnit::advancesItself(const engine::Node* child) const {
    return child && (child == idleAnimation || child == defeatedAnimation);
}

void KZPObjectAssetUnit::createBody(KZPPhysicsWorld* world, bool onlyWhenNeeded) {
    if (!idleAnimation) return;
    KZPObjectAsset::createBody(world, onlyWhenNeeded);
    // A sensor still reports contacts but pushes nothing, so a hidden spawner does not block what
    // touches it.
    if (body && spawner)
        if (b2Fixture* fixture = body->GetFixtureList()) fixture->SetSensor(true);
}

float KZPObjectAssetUnit::getWakeDistance() const {
    if (state == kObjectStateRemoved) return kFarAway;
    switch (wakeUpMode) {
        case 1:
            return unitModel->getWakeupDistance();
        case 2:
            // Only a character's touch wakes it.
            return -kFarAway;
        default:
            return kFarAway;
    }
}

float KZPObjectAssetUnit::getSleepDistance() const { return sleepMode == 1 ? unitModel->getSleepDistance() : 0.0f; }

// Scale is taken without its sign so that a mirrored unit keeps a positive size. An animation of
// 100 by 40 at scale (-2, 1) gives origin (-100, -20) and size 200 by 40.
void KZPObjectAssetUnit::updateBoundingRect() {
    const engine::Size size = idleAnimation ? idleAnimation->getBoundingRect().size : engine::Size();
    const float sx = std::fabs(getScaleX()), sy = std::fabs(getScaleY());
    boundingRect = engine::Rect(-size.width * 0.5f * sx, -size.height * 0.5f * sy, size.width * sx, size.height * sy);
}

// Only the position is read afresh; the size and scale are those of the last updateBoundingRect()
// call, and rotation is not counted.
engine::Rect KZPObjectAssetUnit::getBoundingRect() const {
    const engine::Point at = getPositionInGameLayer();
    return engine::Rect(at.x + boundingRect.origin.x, at.y + boundingRect.origin.y, boundingRect.size.width,
                        boundingRect.size.height);
}

// The model's opacity scales the given value: opacity 0.5 and alpha 0.5 show the animations at
// 0.25.
void KZPObjectAssetUnit::setAlpha(float value) {
    KZPObjectAsset::setAlpha(value);
    const float opacity = unitModel ? unitModel->getOpacity(0, 0) : 1.0f;
    if (idleAnimation) idleAnimation->setAlpha(opacity * value);
    if (defeatedAnimation) defeatedAnimation->setAlpha(opacity * value);
}

void KZPObjectAssetUnit::wakeUp() {
    // Without a body the unit stays unawake, so a later call can still wake it; once awake,
    // further calls do nothing.
    if (state == kObjectStateRemoved || awake || !body) return;
    awake = true;
    KZModelSound* sound = unitModel->getWakeUpSound();
    if (sound && wakeUpMode != 0) wakeUpSoundChannel = sound->playEffect(false);
    const std::string movement = unitModel->getMovementType();
    // Only a flag is set, because a character's touch calls this from a contact callback, while
    // Box2D's world is locked and a body's type must not change. The next update() does the work.
    if ((movement == "kMovementPhysics" || movement == "kMovementLinear") && body->GetType() == b2_staticBody &&
        !spawner)
        wakePending = true;
}

void KZPObjectAssetUnit::update(float dt) {
    KZPObjectAsset::update(dt);
    if (state == kObjectStateIdle && idleAnimation)
        idleAnimation->update(dt);
    else if (state == kObjectStateDying && defeatedAnimation)
        defeatedAnimation->update(dt);

    if (wakePending) {
        wakePending = false;
        if (body) startMoving();
    }
    // A dying unit no longer pushes others while its defeated animation plays. This is done here
    // rather than in setState().
    if (state == kObjectStateDying && body)
        if (b2Fixture* fixture = body->GetFixtureList()) fixture->SetSensor(true);
    // Spawning comes before the countdown: with a spawn rate of 0.5 and steps of 0.25, a copy made
    // in one step leaves 0.25, the next step reaches 0, and the step after spawns again.
    if (spawnTrigger && spawner && awake) spawnObject();
    if (spawnTimer > 0) spawnTimer -= dt;
    applyChanges();
    notifyTransformChanged();
}

void KZPObjectAssetUnit::startMoving() {
    KZPPhysicsWorld* world = getPhysicsWorld();
    if (!selfMoving) {
        // The type must change first, since Box2D ignores velocities set on a static body.
        world->setType(body, b2_dynamicBody);
        const engine::Point v =
            motionVector + spreadPoint(engine::Point(), unitModel->getLinearVelocityVariableValue());
        // The velocity is given in the unit's own frame: (4, 0) on a body turned by 90 degrees
        // becomes (0, 4) in the world.
        const b2Vec2 turned = b2Mul(b2Rot(body->GetAngle()), b2Vec2(v.x, v.y));
        body->SetLinearVelocity(body->GetLinearVelocity() + turned);
        body->SetAngularVelocity(unitModel->getAngularVelocity() +
                                 unitModel->getAngularVelocityVariableValue() * spread());
        return;
    }
    // Bullets that destroy or are destroyed need continuous collision.
    if (destroyMode == 2 || destroyMode == 3) {
        // Box2D makes contacts only where at least one body is dynamic, so a kinematic body would
        // miss hits on static and kinematic ones.
        world->setType(body, b2_dynamicBody);
        body->SetBullet(true);
    } else {
        world->setType(body, b2_kinematicBody);
    }
    // A dynamic bullet would otherwise turn on impact and fall, so rotation and gravity are
    // switched off for both body types.
    world->setFixedRotation(body, true);
    body->SetAngularVelocity(0);
    body->SetGravityScale(0);
}

// Each setter overwrites what is pending: "kAdd" of 3 and then of 4 before one update moves the
// unit by 4, not 7.
void KZPObjectAssetUnit::setPositionXChange(float value, const std::string& operation) { changeX = {value, operation}; }
void KZPObjectAssetUnit::setPositionYChange(float value, const std::string& operation) { changeY = {value, operation}; }
void KZPObjectAssetUnit::setRotationChange(float value, const std::string& operation) {
    changeRotation = {value, operation};
}

void KZPObjectAssetUnit::applyChanges() {
    // With nothing pending the transform is left alone, so the body is not placed anew in each
    // step.
    if (changeX.operation == "kNone" && changeY.operation == "kNone" && changeRotation.operation == "kNone") return;
    const engine::Point at = getPosition();
    const float x = applied(at.x, changeX.value, changeX.operation);
    const float y = applied(at.y, changeY.value, changeY.operation);
    const float rotation = applied(getRotation(), changeRotation.value, changeRotation.operation);
    changeX = changeY = changeRotation = Change();
    // The node moves too, so that a unit without a body, or one whose body
    // follows its node, takes the change as well.
    setPosition(engine::Point(x, y));
    setRotation(rotation);
    // The body counts in metres and radians, with the opposite turning sense: a node rotation of
    // 90 degrees becomes about -1.57.
    if (body)
        getPhysicsWorld()->setTransform(body, b2Vec2(x * kMetresPerPoint, y * kMetresPerPoint),
                                        -(rotation * kRadiansPerDegree));
}

void KZPObjectAssetUnit::setVisible(bool visible) {
    KZPObjectAsset::setVisible(visible);
    if (hasType(kObjectTypeSpawnedUnit) && !visible) {
        // A copy that left the visible area is done.
        if (state != kObjectStateRemoved) setState(kObjectStateRemoved);
        return;
    }
    // The unit's own animations show only when no state animation takes their place; otherwise
    // both are hidden below. A spawner's idle animation is not turned on here even when the unit
    // is made visible.
    if (visible && !getCurrentStateAnimation()) {
        if (state == kObjectStateDying) {
            if (idleAnimation) idleAnimation->setVisible(false);
            if (defeatedAnimation) defeatedAnimation->setVisible(true);
        } else if (state != kObjectStateRemoved && !spawner && idleAnimation) {
            idleAnimation->setVisible(true);
        }
        return;
    }
    if (idleAnimation) idleAnimation->setVisible(false);
    if (defeatedAnimation) defeatedAnimation->setVisible(false);
}

void KZPObjectAssetUnit::setState(int value) {
    KZPObjectAsset::setState(value);
    if (value == kObjectStateDying) {
        // Taken out without cleanup; the reference retained in the constructor keeps the animation
        // alive.
        if (idleAnimation && idleAnimation->getParent()) idleAnimation->removeFromParentAndCleanup(false);
        if (defeatedAnimation) {
            if (!defeatedAnimation->getParent()) addChild(defeatedAnimation, unitModel->getZDepth());
            defeatedAnimation->restartAnimation();
        } else {
            // Without a defeated animation the unit goes straight to removed through a nested
            // call, and the death sound below still plays.
            setState(kObjectStateRemoved);
        }
        if (KZModelSound* sound = unitModel ? unitModel->getDeathSound() : nullptr)
            deathSoundChannel = sound->playEffect(false);
    } else if (value == kObjectStateRemoved) {
        unsubscribe();
        if (defeatedAnimation && defeatedAnimation->getParent()) defeatedAnimation->removeFromParentAndCleanup(false);
        if (KZModelSound* sound = unitModel ? unitModel->getWakeUpSound() : nullptr) {
            if (wakeUpSoundChannel >= 0) sound->stop(wakeUpSoundChannel);
            wakeUpSoundChannel = -1;
        }
    }
}

void KZPObjectAssetUnit::setType(int flags) {
    KZPObject::setType(flags);
    if (!(flags & kObjectTypeSpawnedUnit) || !idleAnimation) return;
    // A copy's inner units are no templates.
    for (int i = 0; i < idleAnimation->getChildCount(); ++i)
        if (auto* inner = dynamic_cast<KZPObjectAssetUnit*>(idleAnimation->getChildNode(i))) inner->setSpawner(false);
}

void KZPObjectAssetUnit::setSpawner(bool value) {
    KZPObject::setSpawner(value);
    // Turned on again, it still follows one action once.
    unsubscribe();
    if (!value) {
        setVisible(true);
        return;
    }
    setVisible(false);
    const std::string action = unitModel ? unitModel->getSpawnAction() : std::string();
    // Permanent spawning sets its trigger at once; the shooting and jumping actions leave it to
    // the input controller they subscribe to.
    if (action == "kPermanentSpawning") {
        setSpawnTrigger(true);
    } else if (action == "kShootingSpawning") {
        resetSpawnTimerOnTrigger = true;
        subscribe(kInputActionShoot);
    } else if (action == "kJumpingSpawning") {
        subscribe(kInputActionJump);
    } else if (action == "kNonResetShootingSpawning") {
        resetSpawnTimerOnTrigger = false;
        subscribe(kInputActionShoot);
    }
}

void KZPObjectAssetUnit::subscribe(int action) {
    KZPInputController::sharedInputController()->subscribeObject(this, action);
    subscribed = true;
}

void KZPObjectAssetUnit::unsubscribe() {
    if (!subscribed) return;
    subscribed = false;
    // A controller that is no longer the shared one was let go with its
    // subscriptions.
    if (KZPInputController* controller = KZPInputController::currentSharedController())
        controller->unsubscribeObject(this);
}

void KZPObjectAssetUnit::spawnObject() {
    if (spawnTimer > 0 || !unitModel) return;
    auto* field = dynamic_cast<KZPScreenScene*>(KZPScreenNavigator::sharedScreenNavigator()->getGameScreen());
    // Bodies cannot be created while the world steps. Returning before the timer is set lets the
    // next update try again.
    if (!field || !field->getWorld() || field->getWorld()->isLocked()) return;
    // Set before the copy is made, so a failed creation also waits for the full spawn rate.
    spawnTimer = unitModel->getSpawnRate();
    auto* copy = dynamic_cast<KZPObjectAssetUnit*>(KZPObjectFactory::createObject(unitModel));
    if (!copy) return;
    // The spawned flag goes on first, so that setType() turns off spawning in the units inside the
    // copy's idle animation.
    copy->setType(copy->getType() | kObjectTypeSpawnedUnit);
    copy->setSpawner(false);
    copy->setZOrder(followsParent ? getZOrder() : unitModel->getZDepth());
    field->addSpawnedObject(copy, this);
    // wakeUp() does nothing without a body, so it has to follow the copy's entry into the field.
    copy->wakeUp();
}

// Contacts. Both objects of a contact hear of it; this side decides for
// itself whether the other lands on it, passes through it or wakes it.

void KZPObjectAssetUnit::beginContact(KZPObjectAsset* other, b2Contact* contact, bool known) {
    if (!other || !isVisible() || !other->isVisible()) return;
    if (other->getState() == kObjectStateDying || other->getState() == kObjectStateRemoved) return;
    KZPObjectAsset::beginContact(other, contact, known);
    // One side with a destroy mode is enough to settle damage between the two.
    if (destroyMode != 0 || other->getDestroyMode() != 0) resolveDamage(this, other);
    if (other->hasType(kObjectTypeCharacter) && body && body->GetType() == b2_staticBody && wakeUpMode == 2)
        wakeUp();
    if (collisionMode == 0) return;

    b2Vec2 normal(0, 0);
    if (contact && body) {
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        normal = manifold.normal;
        // Box2D's normal points from fixture A to fixture B; it is flipped when this unit is B, so
        // that it runs from this unit to the other. For a platform as B under a character, (0, -1)
        // becomes (0, 1).
        if (contact->GetFixtureB()->GetBody() == body) normal = -normal;
        normal = b2MulT(body->GetTransform().q, normal);
    }
    if (known) {
        landable = oneWayAdmits(other, normal);
        if (!landable) addPassThrough(other);
    }
}

bool KZPObjectAssetUnit::oneWayAdmits(KZPObjectAsset* other, b2Vec2 normal) const {
    KZModelPolygon* own = unitModel ? unitModel->getCollisionShape() : nullptr;
    KZModelPolygon* theirs = other && other->getAssetModel() ? other->getAssetModel()->getCollisionShape() : nullptr;
    if (!own || !theirs) return true;
    const engine::Point vector = own->getOneWayCollisionVector();
    const b2Vec2 oneWay(vector.x, vector.y);
    // A zero vector means no one-way rule, so every contact lands.
    if (!(oneWay.Length() > 0)) return true;
    // Without a usable normal the other's motion stands in for it. Against a one-way vector (0,
    // 1), falling at (0, -3) gives normal (0, 1) and lands, while rising at (0, 3) gives (0, -1)
    // and passes through.
    if (normal.LengthSquared() == 0 && body && other->getBody()) {
        b2Vec2 velocity = b2MulT(body->GetTransform().q, other->getBody()->GetLinearVelocity());
        velocity.Normalize();
        normal = -velocity;
    }
    // Up to a right angle either way lands; a zero normal lands too.
    return b2Dot(normal, oneWay) >= 0;
}

void KZPObjectAssetUnit::preSolve(KZPObjectAsset* other, b2Contact* contact, const b2Manifold* /*oldManifold*/) {
    if (!contact) return;
    // Box2D enables a contact again at each update, so it must be switched off here every step,
    // not just once when it begins.
    if (passThroughCount(other) > 0) contact->SetEnabled(false);
    // A unit that follows its parent or moves itself is not pushed by the parent it hangs on.
    if ((followsParent || selfMoving) && other && other == getParent()) contact->SetEnabled(false);
}

void KZPObjectAssetUnit::endContact(KZPObjectAsset* other, b2Contact* contact) {
    landable = true;
    if (contact) contact->SetEnabled(true);
    dropPassThrough(other, false);
}

// An object has one entry per contact let through. With two such contacts the count is 2, and
// contacts stay off until both have ended.
std::size_t KZPObjectAssetUnit::passThroughCount(const KZPObjectAsset* other) const {
    return static_cast<std::size_t>(std::count_if(passThrough.begin(), passThrough.end(),
                                                  [other](const PassThrough& entry) { return entry.object == other; }));
}

void KZPObjectAssetUnit::addPassThrough(KZPObjectAsset* other) {
    // The entry goes when the other object does, so that it never points
    // at a destroyed one.
    const ListenerHandle removal = other->addEventListener(
        kObjectEventRemoved, [this](KZPObjectAsset* gone, KZPObjectAsset*) { dropPassThrough(gone, true); });
    passThrough.push_back({other, removal});
}

// A null object matches every entry. endContact() drops one entry for one ended contact, the
// removal listener drops all of that object's, and the destructor clears the list.
void KZPObjectAssetUnit::dropPassThrough(KZPObjectAsset* other, bool all) {
    for (auto it = passThrough.begin(); it != passThrough.end();) {
        if (other && it->object != other) {
            ++it;
            continue;
        }
        it->object->removeEventListener(it->removal);
        it = passThrough.erase(it);
        if (!all) return;
    }
}
