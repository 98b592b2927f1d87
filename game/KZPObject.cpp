/*
 * Runs the per-step life of a node on the field: a state asked for earlier is applied first, then
 * components and children advance, and children in the removed state are taken out before the
 * on-screen test sets the visibility. State and transform changes are handed on to the components
 * in the order they were added. A body and the hold on its world are taken and given up together,
 * so the world stays alive as long as the object has a body in it.
 */
#include "game/KZPObject.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include "game/KZComponent.h"
#include "game/KZComponentHealth.h"
#include "game/KZComponentMove.h"
#include "game/KZPAnimationObject.h"
#include "model/media/KZModelAnimation.h"
#include "game/KZPPhysicsWorld.h"
#include "game/KZPWorldSettings.h"
#include "platform/graphics/Director.h"

KZPObject::KZPObject() = default;

KZPObject::~KZPObject() {
    // Does nothing when a derived destructor has already let the body go.
    releaseBody();
    // Components go before the node parts they may still point at.
    components.clear();
}

void KZPObject::update(float dt) {
    if (pendingState != -1) {
        const int next = pendingState;
        // Cleared before setState runs, so that a state requested from within that call is kept
        // for the next update.
        pendingState = -1;
        setState(next);
    }
    // Goes by index because a component may add another while it updates, which can move the
    // vector's storage.
    for (std::size_t i = 0; i < components.size(); ++i) components[i]->update(dt);

    // Children update themselves and may leave meanwhile.
    std::vector<engine::Node*> removed;
    {
        engine::ChildrenSnapshot children(*this);
        for (engine::Node* child : children) {
            if (!advancesItself(child)) child->update(dt);
            auto* object = dynamic_cast<KZPObject*>(child);
            if (object && object->getState() == kObjectStateRemoved && object->getParent() == this)
                removed.push_back(object);
        }
    }
    // Taken out only once the walk over the children is over; the parent is checked again because
    // an earlier removal may have moved a child elsewhere.
    for (engine::Node* child : removed)
        if (child->getParent() == this) removeChild(child, true);

    setVisible(isOnScreen());
}

void KZPObject::notifyTransformChanged() {
    for (std::size_t i = 0; i < components.size(); ++i) components[i]->ownerTransformChanged();
}

void KZPObject::setState(int value) {
    state = value;
    for (std::size_t i = 0; i < components.size(); ++i) components[i]->ownerStateChanged(value);
}

engine::Point KZPObject::getPositionInGameLayer() const {
    engine::Node* parent = getParent();
    if (!parent || parent == gameLayer || !gameLayer) return getPosition();
    const engine::Point world = parent->nodeToWorldTransform().apply(getPosition());
    return gameLayer->worldToNodeTransform().apply(world);
}

// Only the direct parent's position is added, not its scale or rotation: at (10, 20) under a
// parent at (100, 0) the centre is (110, 20) and the box starts at (60, -30).
engine::Rect KZPObject::getBoundingRect() const {
    engine::Point centre = getPosition();
    engine::Node* parent = getParent();
    if (parent && parent != gameLayer) centre = centre + parent->getPosition();
    return engine::Rect(centre.x - 50, centre.y - 50, 100, 100);
}

b2AABB KZPObject::getBodyAabb() const {
    b2AABB box;
    box.lowerBound.SetZero();
    box.upperBound.SetZero();
    if (!body) return box;
    b2Fixture* fixture = body->GetFixtureList();
    // Disabled bodies have no proxies.
    if (!fixture || !body->IsEnabled()) return box;
    return fixture->GetAABB(0);
}

bool KZPObject::isOnScreen() {
    // A tagged child (a light, an effect) that shows keeps the object shown.
    bool tagged = false;
    for (engine::Node* child : getChildren())
        if (child->getTag() > 0) tagged = child->isVisible();
    if (tagged) return true;
    if (!gameLayer) return true;

    const engine::Size window = engine::Director::sharedDirector()->getWinSize();
    const engine::Point layer = gameLayer->getPosition();
    KZPWorldSettings* settings = KZPWorldSettings::sharedWorldSettings();
    const float back = settings ? settings->getBackDeletionThreshold() : 0;
    const float sides = settings ? settings->getSidesDeletionThreshold() : 0;
    // The window in layer coordinates, widened on both sides: with the layer at x = -300, a window
    // 480 wide and a back threshold of 100, it reaches from 200 to 880.
    const engine::Rect visible(-layer.x - back, -layer.y - sides, window.width + 2 * back, window.height + 2 * sides);
    return visible.intersectsRect(getBoundingRect());
}

void KZPObject::addComponent(std::unique_ptr<KZComponent> component) {
    if (!component) return;
    component->setOwner(this);
    components.push_back(std::move(component));
}

std::vector<KZComponent*> KZPObject::getComponents() const {
    std::vector<KZComponent*> list;
    list.reserve(components.size());
    for (const auto& component : components) list.push_back(component.get());
    return list;
}

KZComponentHealth* KZPObject::getHealthComponent() const {
    for (const auto& component : components)
        if (auto* health = dynamic_cast<KZComponentHealth*>(component.get())) return health;
    return nullptr;
}

void KZPObject::copyComponentStates(const KZPObject& source) {
    const std::size_t count = std::min(components.size(), source.components.size());
    for (std::size_t i = 0; i < count; ++i) {
        const bool enabled = source.components[i]->isEnabled();
        // A move component goes on at the velocity the body already has.
        if (auto* move = dynamic_cast<KZComponentMove*>(components[i].get()))
            move->setActive(enabled, true);
        else
            components[i]->setEnabled(enabled);
    }
}

int KZPObject::getRootZOrder() const {
    const engine::Node* last = this;
    for (engine::Node* parent = getParent(); parent; parent = parent->getParent()) {
        // The first ancestor that is neither object nor animation ends the climb; last is then the
        // node just below it, or this object itself when it hangs there directly.
        if (!dynamic_cast<KZPObject*>(parent) && !dynamic_cast<KZPAnimationObject*>(parent))
            return parent == gameLayer ? last->getZOrder() : 0;
        last = parent;
    }
    return 0;
}

void KZPObject::adoptBody(KZPPhysicsWorld* world, b2Body* newBody) {
    releaseBody();
    // Counted even when no new body follows, so that a component comparing counts sees that its
    // fixture is gone.
    ++shapeSwaps;
    if (!world || !newBody) return;
    world->retain();
    physics = world;
    body = newBody;
}

void KZPObject::releaseBody() {
    if (!body) return;
    physics->requestDestroyBody(body);
    body = nullptr;
    // Held in a local because the member is cleared before the release, which may be the world's
    // last.
    KZPPhysicsWorld* world = physics;
    physics = nullptr;
    world->release();
}
