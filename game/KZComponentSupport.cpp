/*
 * Parses event keys, matches and subscribes to controls, swaps a body's collision fixture and
 * delays changes while the physics world is locked. A swap fills a KZPShapeSwap that the matching
 * restore must get back; the owner's swap count decides whether that record is still current.
 * Subscriptions remember the input controllers they were made with, so that clear can undo them.
 */
#include "game/KZComponentSupport.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include <utility>

#include "game/KZPAnimationObject.h"
#include "game/KZPInputController.h"
#include "game/KZPObjectAsset.h"
#include "game/KZPPhysicsWorld.h"
#include "model/KZModel.h"
#include "model/classes/KZModelObjectAsset.h"
#include "model/media/KZModelPolygon.h"
#include "platform/graphics/Node.h"
#include "ui/KZPInputActions.h"

// Splits at the first and last dash, so a name may hold dashes when an index follows:
// "kSwitch-Big-Door-1" gives kind kSwitch, name Big-Door and index 1. With one dash the rest is
// the name and the index stays empty.
KZPEventSource KZPEventSource::parse(const std::string& key) {
    KZPEventSource source;
    const std::size_t first = key.find('-');
    if (first == std::string::npos) {
        source.kind = key;
        return source;
    }
    source.kind = key.substr(0, first);
    const std::size_t last = key.rfind('-');
    if (last == first) {
        source.name = key.substr(first + 1);
        return source;
    }
    source.name = key.substr(first + 1, last - first - 1);
    source.index = key.substr(last + 1);
    return source;
}

bool KZPControlMatches(engine::Ref* sender, const std::string& name) {
    const auto* node = dynamic_cast<engine::Node*>(sender);
    const auto* model = node ? dynamic_cast<const KZModel*>(node->getUserObject()) : nullptr;
    if (!model) return false;
    const std::string className = model->getClassName();
    if (className != "KZModelObjectButtonControl" && className != "KZModelObjectButtonSwitch" &&
        className != "KZModelObjectSwipeControl")
        return false;
    return model->getName() == name;
}

// Subscriptions

void KZPComponentSubscriptions::subscribe(int action, Callback callback) {
    KZPInputController* controller = KZPInputController::sharedInputController();
    KZPActionSubscription subscription;
    subscription.action = action;
    subscription.target = this;
    subscription.callback = std::move(callback);
    controller->subscribeAction(std::move(subscription));

    // The weak token tells whether the controller still lives, so clear never calls one that is
    // gone. A new controller gets an entry of its own.
    const std::weak_ptr<KZPInputController*> token = controller->getLifeToken();
    for (Subscribed& entry : controllers) {
        const auto held = entry.controller.lock();
        if (held && *held == controller) {
            ++entry.count;
            return;
        }
    }
    controllers.push_back({token, 1});
}

void KZPComponentSubscriptions::subscribeControl(const KZPEventSource& source, Callback press, Callback release) {
    if (source.kind == "kButton" || source.kind == "kSwitch") {
        // State B of a switch presses on the release.
        const bool stateA = source.index == "0";
        subscribe(kInputActionButtonPress, stateA ? press : release);
        subscribe(kInputActionButtonRelease, stateA ? release : press);
    } else if (source.kind == "kSwipe" && !source.index.empty()) {
        const char direction = source.index[0];
        // Needs the four swipe actions to have consecutive values from kInputActionSwipeLeft on.
        // The release callback is not used for a swipe.
        if (direction >= '0' && direction <= '3') subscribe(kInputActionSwipeLeft + (direction - '0'), press);
    }
}

void KZPComponentSubscriptions::clear() {
    std::vector<Subscribed> left;
    // Emptied first, so a second clear finds nothing to undo.
    left.swap(controllers);
    for (const Subscribed& entry : left) {
        const auto held = entry.controller.lock();
        if (!held) continue;
        // Each call takes one subscription of this target off every action.
        for (int i = 0; i < entry.count; ++i) (*held)->unsubscribeTarget(this);
    }
}

// Shape swaps

namespace {

KZOutlineFixtureDef fixtureFor(const KZPObjectAsset* owner, const KZModelPolygon* shape) {
    if (!shape || shape->isEmpty()) return KZOutlineFixtureDef();
    KZOutlineFixtureDef fixture = shape->createFixtureDef(owner->getScaleX(), owner->getScaleY());
    setBodyOwner(fixture.def.userData, const_cast<KZPObjectAsset*>(owner));
    return fixture;
}

}  // namespace

bool KZPShapeMakesFixture(const KZPObjectAsset* owner, const KZModelPolygon* shape) {
    return owner && fixtureFor(owner, shape).hasShape();
}

bool KZPSwapShapeFixture(KZPObjectAsset* owner, const KZModelPolygon* shape, KZPShapeSwap& swap, bool removeAnyway) {
    b2Body* body = owner ? owner->getBody() : nullptr;
    if (!body) return false;
    const KZOutlineFixtureDef fixture = fixtureFor(owner, shape);
    if (!fixture.hasShape() && !removeAnyway) return false;
    KZPPhysicsWorld* world = owner->getPhysicsWorld();
    if (b2Fixture* first = body->GetFixtureList()) world->destroyFixture(first);
    swap.fixture = world->createFixture(body, fixture);
    // Swaps can overlap: if another component swaps next, it destroys this fixture and changes the
    // count, and the mark no longer matches. The restore then leaves the body alone instead of
    // destroying a fixture that no longer exists.
    swap.mark = owner->countShapeSwap();
    return true;
}

void KZPRestoreShapeFixture(KZPObjectAsset* owner, KZPShapeSwap& swap, bool rebuild) {
    const KZPShapeSwap ended = swap;
    // Reset first, so a second restore with the same record does nothing.
    swap = KZPShapeSwap();
    b2Body* body = owner ? owner->getBody() : nullptr;
    if (!body || !ended.isActive() || owner->getShapeSwapCount() != ended.mark) return;
    KZPPhysicsWorld* world = owner->getPhysicsWorld();
    if (ended.fixture) world->destroyFixture(ended.fixture);
    // Ending a swap counts as well, so a record from an older swap stays outdated.
    owner->countShapeSwap();
    if (!rebuild) return;
    KZModelObjectAsset* model = owner->getAssetModel();
    world->createFixture(body, fixtureFor(owner, model ? model->getCollisionShape() : nullptr));
}

// Changes that wait for the world

void KZPOwnerChanges::run(const KZPObject* owner, Change change) {
    const KZPPhysicsWorld* world = owner ? owner->getPhysicsWorld() : nullptr;
    if (world && world->isLocked()) {
        pending.push_back(std::move(change));
        return;
    }
    // In the order asked: a stop after a start still waiting ends it.
    runPending();
    change();
}

void KZPOwnerChanges::runPending() {
    std::vector<Change> due;
    // Taking the list away first lets a change queue another one without disturbing this loop; the
    // new one waits for the next run.
    due.swap(pending);
    for (Change& change : due) change();
}

KZPAnimationObject* KZPMakeComponentAnimation(KZModelAnimation* model, const KZPObject* owner) {
    KZPAnimationObject* made = KZPAnimationObject::create(model, true);
    // The caller owns this reference and must release it; the components do so in their
    // destructors.
    made->retain();
    if (owner) made->setZOrder(owner->getZOrder());
    made->setVisible(false);
    return made;
}
