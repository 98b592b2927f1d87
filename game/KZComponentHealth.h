#pragma once
// Hit points that damage takes away, each hit followed by a spell of
// invulnerability and shown by a hit animation in the idle state, and a
// delay between the last hit point going and the owner's destruction.
// Invulnerability is measured on a clock of its own, not in steps, so it
// runs on while the game is paused.
#include <cstdint>
#include <functional>

#include "game/KZComponent.h"

class KZModelComponentHealth;
class KZPAnimationObject;

class KZComponentHealth : public KZComponent {
public:
    // Monotonic ticks of 100 ns.
    using Clock = std::function<std::int64_t()>;
    // std::chrono::steady_clock in such ticks.
    static std::int64_t steadyClockTicks();

    KZComponentHealth();
    ~KZComponentHealth() override;

    // Hit points from "Health", truncated.
    void initWithModel(KZModelComponent* model) override;
    // The hit animation is made for the owner, hidden until a hit.
    void setOwner(KZPObject* object) override;
    // Counts the death delay down; at its end the owner is asked to destroy
    // itself.
    void update(float dt) override;
    void ownerStateChanged(int state) override;

    // False, and nothing changes, while the last hit's invulnerability
    // lasts; otherwise the hit points drop by the amount (not below 0) and
    // the owner is invulnerable for the given seconds.
    bool applyDamage(int amount, float invulnerableSeconds);
    // Starts the death delay, once.
    void startDying();

    int getHitPoints() const { return hitPoints; }
    bool isDying() const { return dying; }
    KZPAnimationObject* getHitAnimation() const { return hitAnimation; }
    void setClock(Clock source) { clock = std::move(source); }

private:
    // Off the owner's idle animations and hidden.
    void hideHitAnimation();

    KZModelComponentHealth* model = nullptr;  // retained
    KZPAnimationObject* hitAnimation = nullptr;  // retained
    int hitPoints = 0;
    bool dying = false;
    float deathTimer = 0;
    std::int64_t invulnerableUntil = 0;
    Clock clock;
};
