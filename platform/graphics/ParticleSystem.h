#pragma once
// A particle emitter in gravity mode: particles leave the emitter's origin
// (spread by the position variance) at an angle and speed, fall with the
// gravity, are pushed away from the origin by the radial acceleration, and
// change size, spin and colour linearly over their life. Every "...Var"
// value is the half-width of a uniform random spread around its value.
//
// The system advances only when its owner calls update: owners pause and
// step their effects with the game, so it never schedules itself.
//
// Position types say what particles follow once emitted:
// - free: nothing; they stay where they were emitted in the world;
// - relative: the parent's moves, but not the emitter's own moves;
// - grouped: the emitter; they are drawn in its space.
#include <vector>

#include "platform/base/Color.h"
#include "platform/base/Geometry.h"
#include "platform/graphics/Node.h"

namespace engine {

enum class ParticlePositionType { free, relative, grouped };

struct Particle {
    Point position;   // node space, from the emitter's origin
    Point origin;     // the emitter's origin at emission: world space for free, parent space for relative
    Point velocity;
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;  // degrees, clockwise
    float radialAccel = 0;
    float timeToLive = 0;
};

class ParticleSystem : public Node {
public:
    // Larger counts from data are refused rather than allocated.
    static constexpr int maxTotalParticles = 65536;
    // Duration of a system that emits until stopped.
    static constexpr float durationInfinity = -1;

    static ParticleSystem* createWithTotalParticles(int count);
    // False for a negative count or one above maxTotalParticles.
    virtual bool initWithTotalParticles(int count);

    // One step: emission, then every living particle ages and moves.
    void update(float dt) override;
    // Kills every particle and starts emitting again.
    void resetSystem();
    // Stops emitting; living particles run out their life.
    void stopSystem();
    bool isActive() const { return active; }
    bool isFull() const { return particleCount >= static_cast<unsigned>(totalParticles); }

    // The living particles.
    unsigned getParticleCount() const { return particleCount; }
    const Particle& getParticle(unsigned i) const { return particles[i]; }
    // Where a particle is drawn, in this node's space, by the position type.
    Point drawPosition(const Particle& particle) const;

    // Keeps the living particles that still fit; clamps to [0, maxTotalParticles].
    void setTotalParticles(int count);
    int getTotalParticles() const { return totalParticles; }
    void setDuration(float seconds) { duration = seconds; }
    float getDuration() const { return duration; }
    void setEmissionRate(float perSecond) { emissionRate = perSecond; }
    float getEmissionRate() const { return emissionRate; }

    void setLife(float v) { life = v; }
    void setLifeVar(float v) { lifeVar = v; }
    float getLife() const { return life; }
    float getLifeVar() const { return lifeVar; }
    void setSpeed(float v) { speed = v; }
    void setSpeedVar(float v) { speedVar = v; }
    float getSpeed() const { return speed; }
    float getSpeedVar() const { return speedVar; }
    // Degrees, counter-clockwise from the x axis: 90 goes up.
    void setAngle(float v) { angle = v; }
    void setAngleVar(float v) { angleVar = v; }
    float getAngle() const { return angle; }
    float getAngleVar() const { return angleVar; }

    void setStartSize(float v) { startSize = v; }
    void setStartSizeVar(float v) { startSizeVar = v; }
    void setEndSize(float v) { endSize = v; }
    void setEndSizeVar(float v) { endSizeVar = v; }
    float getStartSize() const { return startSize; }
    float getStartSizeVar() const { return startSizeVar; }
    float getEndSize() const { return endSize; }
    float getEndSizeVar() const { return endSizeVar; }
    void setStartSpin(float v) { startSpin = v; }
    void setStartSpinVar(float v) { startSpinVar = v; }
    void setEndSpin(float v) { endSpin = v; }
    void setEndSpinVar(float v) { endSpinVar = v; }
    float getStartSpin() const { return startSpin; }
    float getStartSpinVar() const { return startSpinVar; }
    float getEndSpin() const { return endSpin; }
    float getEndSpinVar() const { return endSpinVar; }

    // Colours on the 0-1 scale; a particle's colour is clamped to it.
    void setStartColor(const Color4F& c) { startColor = c; }
    void setStartColorVar(const Color4F& c) { startColorVar = c; }
    void setEndColor(const Color4F& c) { endColor = c; }
    void setEndColorVar(const Color4F& c) { endColorVar = c; }
    const Color4F& getStartColor() const { return startColor; }
    const Color4F& getStartColorVar() const { return startColorVar; }
    const Color4F& getEndColor() const { return endColor; }
    const Color4F& getEndColorVar() const { return endColorVar; }

    void setGravity(const Point& g) { gravity = g; }
    const Point& getGravity() const { return gravity; }
    void setRadialAccel(float v) { radialAccel = v; }
    void setRadialAccelVar(float v) { radialAccelVar = v; }
    float getRadialAccel() const { return radialAccel; }
    float getRadialAccelVar() const { return radialAccelVar; }
    void setPosVar(const Point& v) { posVar = v; }
    const Point& getPosVar() const { return posVar; }

    void setPositionType(ParticlePositionType type) { positionType = type; }
    ParticlePositionType getPositionType() const { return positionType; }
    // Additive blending adds the particles' light to what lies below.
    void setBlendAdditive(bool additive) { blendAdditive = additive; }
    bool isBlendAdditive() const { return blendAdditive; }

protected:
    ParticleSystem() = default;

private:
    void addParticle();
    void updateParticle(Particle& particle, float dt);
    // The emitter's origin in the space of its position type.
    Point currentOrigin() const;

    std::vector<Particle> particles;  // the first particleCount live
    unsigned particleCount = 0;
    int totalParticles = 0;
    bool active = true;
    float elapsed = 0;
    float emitCounter = 0;

    float duration = durationInfinity;
    float emissionRate = 0;
    float life = 0, lifeVar = 0;
    float speed = 0, speedVar = 0;
    float angle = 0, angleVar = 0;
    float startSize = 0, startSizeVar = 0, endSize = 0, endSizeVar = 0;
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Color4F startColor, startColorVar{0, 0, 0, 0}, endColor, endColorVar{0, 0, 0, 0};
    Point gravity;
    float radialAccel = 0, radialAccelVar = 0;
    Point posVar;
    ParticlePositionType positionType = ParticlePositionType::free;
    bool blendAdditive = false;
};

}  // namespace engine
