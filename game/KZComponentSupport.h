#pragma once
// What the component kinds share: the event-source keys that name the
// control driving a component, the match of a control against such a key,
// the component's subscriptions on the input controller, the swaps of the
// owner's shape fixture, and the body changes that must wait while the
// owner's world steps.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class KZModelAnimation;
class KZModelPolygon;
class KZPAnimationObject;
class KZPInputController;
class KZPObject;
class KZPObjectAsset;
class b2Fixture;

namespace engine {
class Ref;
}

// "kButton-" name "-0", "kSwitch-" name "-0" or "-1", "kSwipe-" name "-0" to
// "-3", or a plain key ("kEventNone", "kEventStart", ...). Split at the first
// and the last '-', so that a name may hold '-' itself; with a single '-'
// the name is what follows it and the index is empty.
struct KZPEventSource {
    std::string kind, name, index;
    static KZPEventSource parse(const std::string& key);
};

// The sender of an input action is a control (button, switch or swipe
// control) whose model has that name.
bool KZPControlMatches(engine::Ref* sender, const std::string& name);

// A component's subscriptions on the shared input controller. They stay with
// the controller that was shared when they were made, and go from that one
// alone when this object goes (or is cleared): never from a controller made
// or shared later, and none is made for it. The controller is not retained:
// it holds characters that may own components.
class KZPComponentSubscriptions {
public:
    using Callback = std::function<void(engine::Ref* sender)>;

    KZPComponentSubscriptions() = default;
    KZPComponentSubscriptions(const KZPComponentSubscriptions&) = delete;
    KZPComponentSubscriptions& operator=(const KZPComponentSubscriptions&) = delete;
    ~KZPComponentSubscriptions() { clear(); }

    // Any sender.
    void subscribe(int action, Callback callback);
    // Buttons and switches: press on 11 and release on 12 for index "0",
    // the other way round for any other index. Swipes: press on 13 to 16
    // by the index's first character, '0' to '3'. Other kinds: nothing.
    void subscribeControl(const KZPEventSource& source, Callback press, Callback release);
    void clear();
    bool isEmpty() const { return controllers.empty(); }

private:
    struct Subscribed {
        std::weak_ptr<KZPInputController*> controller;
        int count = 0;
    };
    std::vector<Subscribed> controllers;
};

// The owner's shape fixture replaced by a component's own. The owner counts
// the replacements of its shape: a component's swap stands while the count
// is the one it left, and once another swap (or a new body) took over, the
// component forgets its fixture (Box2D may have given its address to
// another one) and leaves the shape to whoever replaced it.
struct KZPShapeSwap {
    b2Fixture* fixture = nullptr;  // the one made from the component's shape, or null
    int mark = 0;                  // the owner's count after the swap; 0: no swap stands
    bool isActive() const { return mark != 0; }
};

// Whether the shape makes a fixture at the owner's current scale.
bool KZPShapeMakesFixture(const KZPObjectAsset* owner, const KZModelPolygon* shape);

// With a body: its first fixture (if any) is destroyed and one made from the
// shape at the owner's scale, with the owner as user data and the outline's
// own defaults, takes its place. False, and nothing changed, without a body
// or when the shape makes no fixture, unless removeAnyway: then the first
// fixture goes all the same and the body is left without one. The world
// must not be locked.
bool KZPSwapShapeFixture(KZPObjectAsset* owner, const KZModelPolygon* shape, KZPShapeSwap& swap,
                         bool removeAnyway = false);
// Ends the swap: while it still stands, its fixture goes and (with rebuild)
// one from the collision shape of the owner's model takes its place; else
// nothing changes. The swap is cleared either way.
void KZPRestoreShapeFixture(KZPObjectAsset* owner, KZPShapeSwap& swap, bool rebuild = true);

// Body and fixture changes that a component asks for: at once while the
// owner's world is unlocked, else at the component's next update (which
// calls runPending first); always in the order asked.
class KZPOwnerChanges {
public:
    using Change = std::function<void()>;
    void run(const KZPObject* owner, Change change);
    void runPending();
    bool hasPending() const { return !pending.empty(); }

private:
    std::vector<Change> pending;
};

// The animation a component shows on its owner, retained for the component
// (which releases it): its units take their own spawner settings, it stands
// at the owner's z-order and is hidden until the component shows it.
KZPAnimationObject* KZPMakeComponentAnimation(KZModelAnimation* model, const KZPObject* owner);
