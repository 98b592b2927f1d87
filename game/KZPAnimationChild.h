#pragma once
// The children of an animation that are runtime objects rather than images:
// units, particles, lights, trails, flags and powerups. An animation object
// asks the installed maker for one per such model and drives it through a
// node's own calls (update, visibility, tag) and the few below.
#include <functional>

class KZModelObject;

namespace engine {
class Node;
}

class KZPAnimationChild {
public:
    virtual ~KZPAnimationChild() = default;
    // The animation's opacity factor.
    virtual void setAnimationAlpha(float alpha) = 0;
    // Particles restart or stop their systems with the animation; the other
    // kinds have nothing to do.
    virtual void restartAnimation() {}
    virtual void stopAnimation() {}
};

// Makes the runtime object for an asset model of an animation (autoreleased),
// or null to leave the model out. The maker gives the object its model's
// spawner setting when asked to propagate spawners, a game layer and a body
// only while a game scene shows, and has powerups follow their parent.
using KZPAnimationChildMaker = std::function<engine::Node*(KZModelObject* model, bool propagateSpawners)>;

// Returns the maker it replaces. Without one every such child is left out.
KZPAnimationChildMaker setAnimationChildMaker(KZPAnimationChildMaker maker);
// Through the installed maker; null without one.
engine::Node* makeAnimationChild(KZModelObject* model, bool propagateSpawners);
