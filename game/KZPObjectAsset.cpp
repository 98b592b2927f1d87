/*
 * Ties a placed asset's node to its physics body. Each update runs the common object update first,
 * then wakes or stops the object, copies the transform from node to body or from body to node, and
 * scales the velocity. Destruction is only noted when asked for and turns into the dying state at
 * the end of an update, while reaching the removed state tells the removal listeners. The idle
 * sound follows the distance to the middle of the screen, and the state animations are kept so
 * that one of them is current and shares the object's visibility.
 */
#include "game/KZPObjectAsset.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/KZComponent.h"
#include "game/KZComponentHealth.h"
#include "game/KZPAnimationObject.h"
#include "game/KZPInputController.h"
#include "model/media/KZModelAnimation.h"
#include "game/KZPPhysicsWorld.h"
#include "game/KZPWorldSettings.h"
#include "model/KZHelpers.h"
#include "model/KZModelGeneralSettings.h"
#include "model/classes/KZModelComponents.h"
#include "model/classes/KZModelObjectAsset.h"
#include "model/media/KZModelPolygon.h"
#include "model/media/KZModelSound.h"
#include "platform/graphics/Director.h"

namespace {

float length(const engine::Point& p) { return std::sqrt(p.x * p.x + p.y * p.y); }

// A zero vector stays zero instead of being divided by its length.
engine::Point normalised(const engine::Point& p) {
    const float l = length(p);
    return l > 0 ? engine::Point(p.x / l, p.y / l) : engine::Point();
}

engine::Point gameplayDirection() {
    KZPWorldSettings* settings = KZPWorldSettings::sharedWorldSettings();
    return settings ? settings->getGameplayDirection() : engine::Point(1, 0);
}

// Where the characters stand and whether one lives, for waking by distance
// and the idle sounds, as the field's input controller knows them; with no
// controller, as one that was never given a character.
engine::Point charactersCentre() {
    KZPInputController* input = KZPInputController::currentSharedController();
    return input ? input->getCharactersCenter() : engine::Point();
}

// Without a controller the answer is yes, so idle sounds are not faded out for want of a
// character.
bool hasLiveCharacter() {
    const KZPInputController* input = KZPInputController::currentSharedController();
    return !input || input->hasLiveCharacter();
}

}  // namespace

KZPObjectAsset::KZPObjectAsset(KZModelObjectAsset* model) : model(model) {
    engine::safeRetain(model);
    if (!model) return;
    idleSound.set(model->getIdleSound());
    setPosition(model->getPosition(0, 0));
    setRotation(model->getRotation(0, 0));
    const engine::Point scale = model->getScale(0, 0);
    setScaleX(scale.x);
    setScaleY(scale.y);
    // An asset component for which no runtime component is made yields null, which addComponent
    // ignores; the indices therefore count only the components that exist.
    for (KZModelComponent* component : model->getAssetComponents())
        addComponent(KZComponent::createComponent(component));
}

KZPObjectAsset::~KZPObjectAsset() {
    // Spawn triggers reach objects by plain pointer.
    if (KZPInputController* input = KZPInputController::currentSharedController()) input->unsubscribeObject(this);
    // Removal listeners hear of it even when the object goes without
    // reaching the removed state first.
    if (state != kObjectStateRemoved) KZPObjectAsset::setState(kObjectStateRemoved);
    // Released after the removal listeners have run, so they still find the body, the animations
    // and the model in place.
    releaseBody();
    listeners.clear();
    for (auto& entry : stateAnimations) entry.second->release();
    stateAnimations.clear();
    for (KZPAnimationObject* animation : attachedAnimations) animation->release();
    attachedAnimations.clear();
    engine::safeRelease(model);
}

KZModelObject* KZPObjectAsset::getModel() const { return model; }

// The new state is stored and the components are told before anything else, so listeners called
// from here already read it from getState. Dying is passed on to child objects at once; the
// removed state is not.
void KZPObjectAsset::setState(int value) {
    KZPObject::setState(value);
    if (value != kObjectStateIdle) stopIdleSound();
    if (value == kObjectStateDying) {
        engine::ChildrenSnapshot children(*this);
        for (engine::Node* child : children)
            if (auto* object = dynamic_cast<KZPObject*>(child)) object->setState(kObjectStateDying);
    }
    if (value == kObjectStateRemoved) {
        callListeners(kObjectEventRemoved, nullptr);
        listeners.removeIf([](const EventListener& entry) { return entry.event == kObjectEventRemoved; });
    }
}

void KZPObjectAsset::createBody(KZPPhysicsWorld* world, bool onlyWhenNeeded) {
    if (!world || !model || getScaleX() == 0 || getScaleY() == 0) return;
    // The body is skipped only if all of these hold: an object that does not move itself, or a
    // spawner, gets one even with no collision, destruction or motion.
    if (onlyWhenNeeded && collisionMode == 0 && destroyMode == 0 && length(motionVector) == 0 && angularSpeed == 0 &&
        selfMoving && !spawner)
        return;
    KZModelPolygon* outline = model->getCollisionShape();
    if (!outline || outline->isEmpty()) return;
    KZOutlineFixtureDef fixture = outline->createFixtureDef(getScaleX(), getScaleY());
    if (!fixture.hasShape()) return;

    KZPWorldSettings* settings = KZPWorldSettings::sharedWorldSettings();
    fixture.def.density = 0.1f;
    if (settings) {
        fixture.def.friction = settings->getFriction();
        fixture.def.restitution = settings->getRestitution();
    }
    // A sensor still reports contacts but pushes nothing away.
    if (collisionMode == 0) fixture.def.isSensor = true;
    setBodyOwner(fixture.def.userData, this);

    b2BodyDef definition;
    definition.type = b2_staticBody;
    const engine::AffineTransform transform = nodeToParentTransform();
    // Points become metres and the clockwise angle changes sign: x = 200 gives 10 m, and a
    // rotation of 90 degrees gives about -1.57 radians.
    definition.position.Set(transform.tx * kMetresPerPoint, transform.ty * kMetresPerPoint);
    definition.angle = -(getRotation() * kRadiansPerDegree);
    definition.allowSleep = false;
    definition.awake = true;
    setBodyOwner(definition.userData, this);
    b2Body* created = world->createBody(definition);
    world->createFixture(created, fixture);
    adoptBody(world, created);
}

void KZPObjectAsset::update(float dt) {
    KZPObject::update(dt);
    updateIdleSound(dt);
    // Without a body the rest is skipped, so a destroy request stays pending until an update that
    // has one.
    if (!body) return;

    // The distance is signed, so anything behind the characters counts as near: with a wake
    // distance of 1000 an object 1200 ahead sleeps on, while one 900 ahead or 300 behind wakes.
    // Waking comes before the body is followed, so that the own motion can start in the same
    // update.
    if (!awake && getWakeDistance() > distanceToCharacters()) wakeUp();
    if (!stopped && sleepMode == 1 && travelled > getSleepDistance()) stopped = true;
    if (stopped && body->GetType() != b2_staticBody) {
        body->SetLinearVelocity(b2Vec2(0, 0));
        body->SetAngularVelocity(0);
    }
    if (followsParent)
        placeBodyFromNode();
    else
        followBody(dt);

    if (body->GetType() != b2_staticBody) {
        KZPWorldSettings* settings = KZPWorldSettings::sharedWorldSettings();
        // Must come after followBody, which sets the own motion's velocity afresh; done earlier,
        // the scale would be overwritten.
        if (settings) body->SetLinearVelocity(settings->getVelocityScale() * body->GetLinearVelocity());
    }
    if (destroyRequested) {
        destroyRequested = false;
        setState(kObjectStateDying);
    }
}

// Goes through world space into the game layer, so the body lands right however deeply the node is
// nested. The angle comes from the transformed x axis, in which a positive scale cancels out.
void KZPObjectAsset::placeBodyFromNode() {
    engine::AffineTransform transform = nodeToWorldTransform();
    if (gameLayer) transform = engine::concat(transform, gameLayer->worldToNodeTransform());
    getPhysicsWorld()->setTransform(body, b2Vec2(transform.tx * kMetresPerPoint, transform.ty * kMetresPerPoint),
                                    std::atan2(transform.b, transform.a));
}

void KZPObjectAsset::followBody(float dt) {
    // The own motion only while nothing else carries the object.
    if (selfMoving && awake && !stopped && motionControl) {
        const float angle = -(getRotation() * kRadiansPerDegree);
        const float c = std::cos(angle), s = std::sin(angle);
        // The motion vector is relative to the object's own rotation: (4, 0) on a node turned 90
        // degrees clockwise becomes (0, -4).
        const b2Vec2 turned(motionVector.x * c - motionVector.y * s, motionVector.x * s + motionVector.y * c);
        // Counts the intended path, not the one the body really took, so an object held up by an
        // obstacle still reaches its sleep distance. A vector of length 4 adds 64 points in half a
        // second.
        travelled += length(motionVector) * dt * 32;
        // A length of 4 points per step is 128 points, or 6.4 metres, per second. Box2D ignores
        // velocities set on a static body, so this moves only bodies of another type.
        body->SetLinearVelocity(kMetresPerPoint * 32 * turned);
        body->SetAngularVelocity(angularSpeed * 0.03125f);
    }
    // Setting a velocity does not move the body, so the node takes the place the last world step
    // left it at; the new velocity shows after the next step.
    const b2Vec2 position = body->GetPosition();
    setPosition(engine::Point(position.x / kMetresPerPoint, position.y / kMetresPerPoint));
    setRotation(-(body->GetAngle() * kDegreesPerRadian));
}

void KZPObjectAsset::beginContact(KZPObjectAsset* other, b2Contact* /*contact*/, bool /*known*/) {
    callListeners(kObjectEventCollision, other);
}

// The length is kept only for a direction of length 1: (3, 4) turned to (0, 1) gives (0, 5), but
// (2, 0) would give (10, 0). A zero motion vector stays zero.
void KZPObjectAsset::setMoveDirection(float x, float y) {
    const float l = length(motionVector);
    motionVector = engine::Point(x * l, y * l);
}

KZPObjectAsset::ListenerHandle KZPObjectAsset::addEventListener(int event, Listener listener) {
    // An empty function is not stored and gives the handle 0.
    if (!listener) return 0;
    return listeners.add({event, std::move(listener)});
}

void KZPObjectAsset::removeEventListener(ListenerHandle handle) { listeners.remove(handle); }

void KZPObjectAsset::callListeners(int event, KZPObjectAsset* other) {
    // A listener may drop this object's last other holder; from the
    // destructor there is none left to keep.
    const bool held = retainCount() > 0;
    if (held) retain();
    listeners.dispatch([&](const EventListener& entry) {
        if (entry.event == event) entry.call(this, other);
    });
    if (held) release();
}

void KZPObjectAsset::setSpawnTrigger(bool value) {
    spawnTrigger = value;
    // Clearing the trigger leaves the timer as it is.
    if (value && resetSpawnTimerOnTrigger) spawnTimer = 0;
}

// With the direction (1, 0) and the centre at (100, 50), a position of (400, 90) projects to (400,
// 50) and gives 300, while (40, 90) gives -60. The sideways offset has no influence.
float KZPObjectAsset::distanceAlongGameplay(const engine::Point& centre, const engine::Point& position) {
    const engine::Point u = gameplayDirection();
    const engine::Point projected = projectPointOnLine(centre.x + 10000 * u.x, centre.y + 10000 * u.y,
                                                       centre.x - 10000 * u.x, centre.y - 10000 * u.y, position.x,
                                                       position.y);
    const engine::Point offset = projected - centre;
    const float d = length(offset);
    const engine::Point along = normalised(offset);
    const engine::Point forward = normalised(u);
    // The offset lies along the line, so its unit vector either matches the forward one or opposes
    // it; the tolerance only absorbs rounding.
    const bool ahead = std::fabs(along.x - forward.x) <= 0.05f && std::fabs(along.y - forward.y) <= 0.05f;
    return ahead ? d : -d;
}

float KZPObjectAsset::distanceToScreenCentre() const {
    if (!gameLayer) return 0;
    const engine::Size window = engine::Director::sharedDirector()->getWinSize();
    const engine::Point layer = gameLayer->getPosition();
    // The layer moves against the view, so its position is subtracted: a window 480 wide over a
    // layer at x = -300 has its middle at 540 in layer coordinates.
    return distanceAlongGameplay(engine::Point(window.width / 2 - layer.x, window.height / 2 - layer.y), getPosition());
}

float KZPObjectAsset::distanceToCharacters() const {
    return distanceAlongGameplay(charactersCentre(), getPositionInGameLayer());
}

void KZPObjectAsset::updateIdleSound(float dt) {
    KZModelSound* sound = idleSound.get();
    if (!sound || !gameLayer) return;
    KZModelGeneralSettings* general = KZModelGeneralSettings::sharedGeneralSettings();
    const float range = (general ? general->getSoundFadeDistance() : 0) +
                        engine::Director::sharedDirector()->getWinSize().width * 0.5f;
    const float d = std::fabs(distanceToScreenCentre());
    // Falls off linearly to silence: at a range of 500, a distance of 125 gives 0.75. A range of 0
    // is caught before the division.
    float volume = d > range || range <= 0 ? 0 : 1 - d / range;
    // With no character alive the distance no longer counts: a playing sound loses dt from its
    // present volume, so 0.6 becomes 0.5 after a tenth of a second, and no new sound starts.
    if (!hasLiveCharacter())
        volume = idleSoundChannel >= 0 ? std::max(0.0f, sound->getVolume(idleSoundChannel) - dt) : 0;
    if (idleSoundChannel >= 0) {
        if (volume == 0) stopIdleSound();
    } else if (volume > 0 && state == kObjectStateIdle) {
        idleSoundChannel = sound->playEffect(true);
    }
    // Checked again because the channel may have been stopped or started just above.
    if (idleSoundChannel >= 0) sound->setVolume(idleSoundChannel, volume);
}

void KZPObjectAsset::stopIdleSound() {
    if (idleSoundChannel < 0) return;
    if (KZModelSound* sound = idleSound.get()) sound->stop(idleSoundChannel);
    // Forgotten even when the sound itself is gone, so a later start is not blocked by an old
    // channel.
    idleSoundChannel = -1;
}

// Works in one direction only; for mutual damage it has to be called a second time with the roles
// swapped.
void KZPObjectAsset::resolveDamage(KZPObjectAsset* attacker, KZPObjectAsset* victim) {
    if (!attacker || !victim || attacker->isSpawner() || victim->isSpawner() || !attacker->model) return;
    KZModelAsset* asset = attacker->model->getAsset();
    if (!asset) return;

    int damage = 1;
    float delay = 0;
    if (auto* component = dynamic_cast<KZModelComponentDamage*>(asset->getComponentOfClass("KZModelComponentDamage"))) {
        damage = component->getDamage();
        delay = component->getDamageDelay();
    } else if (asset->getClassName() == "KZModelAssetCharacter") {
        // Reached only without a damage component: a character then does harm only while
        // invincible. Any other asset without one keeps the damage of 1.
        damage = attacker->isInvincible() ? 99 : 0;
    }
    if (damage <= 0) return;

    const bool attackerAlive = attacker->getState() != kObjectStateDying;
    const bool victimCharacter = victim->hasType(kObjectTypeCharacter);
    const bool victimUnit = victim->hasType(kObjectTypeUnit);
    bool applies = false;
    // The attacker's mode picks the victims: 1 hits characters and units of mode 2, 2 hits units
    // of mode 1, and 3 hits every unit or character whatever its mode. Only mode 2 still counts
    // while the attacker is dying. Two units of modes 1 and 2 can thus hurt each other, while two
    // of mode 1 pass unharmed.
    switch (attacker->getDestroyMode()) {
        case 1:
            applies = attackerAlive && (victimCharacter || (victimUnit && victim->getDestroyMode() == 2));
            break;
        case 2:
            applies = victimUnit && victim->getDestroyMode() == 1;
            break;
        case 3:
            applies = attackerAlive && (victimUnit || victimCharacter);
            break;
        default:
            break;
    }
    if (!applies) return;
    KZComponentHealth* health = victim->getHealthComponent();
    if (!health) {
        // Only noted here; the victim turns to dying at the end of its own update.
        victim->requestDestroy();
        return;
    }
    health->applyDamage(damage, delay);
    if (health->getHitPoints() < 1) health->startDying();
}

void KZPObjectAsset::setVisible(bool visible) {
    KZPObject::setVisible(visible);
    // Only the current animation follows; the waiting ones stay hidden when the object is shown.
    KZPAnimationObject* current = getCurrentStateAnimation();
    if (current && current->isVisible() != visible) current->setVisible(visible);
}

KZPAnimationObject* KZPObjectAsset::getCurrentStateAnimation() const {
    return currentStateAnimation == stateAnimations.end() ? nullptr : currentStateAnimation->second;
}

void KZPObjectAsset::detachAnimation(KZPAnimationObject* animation) {
    if (animation->getParent()) animation->removeFromParentAndCleanup(false);
}

void KZPObjectAsset::addStateAnimation(int forState, KZPAnimationObject* animation) {
    if (!animation) return;
    const auto range = stateAnimations.equal_range(forState);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == animation) return;
    // Retained before it leaves its old parent, which may have been its last holder.
    animation->retain();
    detachAnimation(animation);
    addChild(animation, 0);
    const auto added = stateAnimations.emplace(forState, animation);
    if (currentStateAnimation == stateAnimations.end()) {
        currentStateAnimation = added;
        animation->restartAnimation();
    } else if (currentStateAnimation->first >= forState) {
        currentStateAnimation->second->setVisible(false);
        currentStateAnimation = added;
        animation->restartAnimation();
    } else {
        animation->setVisible(false);
    }
    // Brings the animation now current in line with the object, so a hidden object does not show
    // it.
    setVisible(isVisible());
}

void KZPObjectAsset::removeStateAnimation(int forState, KZPAnimationObject* animation) {
    auto found = stateAnimations.end();
    const auto range = stateAnimations.equal_range(forState);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == animation) found = it;
    if (found == stateAnimations.end()) return;
    // Compared before the erase, which makes the iterator to this entry unusable.
    const bool wasCurrent = found == currentStateAnimation;
    if (animation->getParent() == this) animation->removeFromParentAndCleanup(false);
    stateAnimations.erase(found);
    animation->release();
    if (wasCurrent) {
        currentStateAnimation = stateAnimations.end();
        for (int next = kObjectStateMove; next <= kObjectStateDying && currentStateAnimation == stateAnimations.end();
             ++next) {
            const auto stored = stateAnimations.equal_range(next);
            // Entries of equal state keep their order of insertion, so the one before the range's
            // end is the newest: with A and B under 2 and C under 3, B takes over.
            if (stored.first != stored.second) currentStateAnimation = std::prev(stored.second);
        }
        if (KZPAnimationObject* current = getCurrentStateAnimation()) current->restartAnimation();
    }
    setVisible(isVisible());
}

void KZPObjectAsset::addChildObject(KZPAnimationObject* animation) {
    // Adding the same animation twice changes nothing, so one removal is enough to undo it.
    if (!animation || attachedAnimations.count(animation)) return;
    animation->retain();
    detachAnimation(animation);
    addChild(animation, 0);
    animation->restartAnimation();
    animation->setVisible(true);
    attachedAnimations.insert(animation);
}

void KZPObjectAsset::removeChildObject(KZPAnimationObject* animation) {
    const auto found = attachedAnimations.find(animation);
    if (found == attachedAnimations.end()) return;
    // The parent is checked because the animation may have been moved to another node meanwhile,
    // where it must stay.
    if (animation->getParent() == this) animation->removeFromParentAndCleanup(false);
    attachedAnimations.erase(found);
    animation->release();
}
