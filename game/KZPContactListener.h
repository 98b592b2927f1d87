#pragma once
// Hands the world's contacts to the runtime objects on both sides: begin,
// end and pre-solve reach the first object with the second and then the
// second with the first. A contact with a fixture that carries no runtime
// object reaches nobody. In pre-solve, a camera border's contact with a
// fixture outside the camera's rectangle is disabled for the step first.
// The physics world owns one and keeps it for its whole life.
#include <box2d/b2_world_callbacks.h>

class KZPContactListener : public b2ContactListener {
public:
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* /*contact*/, const b2ContactImpulse* /*impulse*/) override {}
};
