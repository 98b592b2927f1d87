/*
 * Runs particles from emission to death in a preallocated vector whose first particleCount slots
 * hold the living ones. A call to update first turns accumulated time into new particles through
 * addParticle, then ages the living ones and moves the survivors through updateParticle. The
 * emitter's own motion is kept apart: a particle stores its origin at birth, and drawPosition maps
 * it back into the current node space. initWithTotalParticles sizes the pool that addParticle
 * writes into.
 */
#include "platform/graphics/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Random.h"

namespace engine {
namespace {

// Uniform in [-1, 1].
float randomMinus1To1() {
    return static_cast<float>(randomNext()) * 2.0f / static_cast<float>(randomMax) - 1.0f;
}

float spread(float value, float variance) { return value + variance * randomMinus1To1(); }

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

Color4F spreadColor(const Color4F& value, const Color4F& variance) {
    return Color4F(clamp01(spread(value.r, variance.r)), clamp01(spread(value.g, variance.g)),
                   clamp01(spread(value.b, variance.b)), clamp01(spread(value.a, variance.a)));
}

}  // namespace

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    ParticleSystem* system = new ParticleSystem();
    if (!system->initWithTotalParticles(count)) {
        delete system;
        return nullptr;
    }
    return autoreleased(system);
}

bool ParticleSystem::initWithTotalParticles(int count) {
    if (!Node::init() || count < 0 || count > maxTotalParticles) return false;
    setTotalParticles(count);
    return true;
}

void ParticleSystem::setTotalParticles(int count) {
    totalParticles = std::min(maxTotalParticles, std::max(0, count));
    particles.resize(static_cast<size_t>(totalParticles));
    // Shrinking drops the slots at the end: with 100 living and a new size of 40, the first 40 go
    // on. A size of 0 makes isFull true, so nothing is emitted.
    particleCount = std::min(particleCount, static_cast<unsigned>(totalParticles));
}

void ParticleSystem::resetSystem() {
    active = true;
    elapsed = 0;
    emitCounter = 0;
    // The slots keep their old contents; addParticle overwrites every field before a slot counts
    // as living again.
    particleCount = 0;
}

void ParticleSystem::stopSystem() {
    active = false;
    elapsed = duration;
    emitCounter = 0;
}

Point ParticleSystem::currentOrigin() const {
    switch (positionType) {
    case ParticlePositionType::free: return nodeToWorldTransform().apply(Point());
    case ParticlePositionType::relative: return nodeToParentTransform().apply(Point());
    case ParticlePositionType::grouped: break;
    }
    return Point();
}

Point ParticleSystem::drawPosition(const Particle& particle) const {
    // The origin the particle left from, seen from where the emitter is now.
    switch (positionType) {
    // If the emitter has moved from world x 100 to 130 without turning or scaling, the origin maps
    // to -30, and a particle at 5 is drawn at -25, still world x 105.
    case ParticlePositionType::free: return particle.position + worldToNodeTransform().apply(particle.origin);
    case ParticlePositionType::relative: return particle.position + parentToNodeTransform().apply(particle.origin);
    case ParticlePositionType::grouped: break;
    }
    return particle.position;
}

void ParticleSystem::addParticle() {
    // Needs a free slot, so update checks isFull before each call.
    Particle& p = particles[particleCount++];
    p.timeToLive = std::max(0.0f, spread(life, lifeVar));
    p.position = Point(posVar.x * randomMinus1To1(), posVar.y * randomMinus1To1());
    p.origin = currentOrigin();

    const Color4F start = spreadColor(startColor, startColorVar);
    const Color4F end = spreadColor(endColor, endColorVar);
    const float startScale = std::max(0.0f, spread(startSize, startSizeVar));
    const float endScale = std::max(0.0f, spread(endSize, endSizeVar));
    const float startRotation = spread(startSpin, startSpinVar);
    const float endRotation = spread(endSpin, endSpinVar);
    // A particle without life dies in this step's update and needs no rates.
    const float perSecond = p.timeToLive > 0 ? 1.0f / p.timeToLive : 0.0f;

    p.color = start;
    p.deltaColor = Color4F((end.r - start.r) * perSecond, (end.g - start.g) * perSecond,
                           (end.b - start.b) * perSecond, (end.a - start.a) * perSecond);
    p.size = startScale;
    // Growing from 10 to 30 over a life of 2 seconds gives 10 per second.
    p.deltaSize = (endScale - startScale) * perSecond;
    p.rotation = startRotation;
    p.deltaRotation = (endRotation - startRotation) * perSecond;

    const float radians = spread(angle, angleVar) * 3.14159265358979f / 180.0f;
    const float v = spread(speed, speedVar);
    p.velocity = Point(std::cos(radians) * v, std::sin(radians) * v);
    p.radialAccel = spread(radialAccel, radialAccelVar);
}

void ParticleSystem::updateParticle(Particle& p, float dt) {
    Point radial;
    const float length = std::sqrt(p.position.x * p.position.x + p.position.y * p.position.y);
    // Dividing by the length leaves a pure direction to scale; a particle exactly on its origin
    // has none and gets no radial push.
    if (length > 0) radial = p.position * (p.radialAccel / length);
    p.velocity = p.velocity + (radial + gravity) * dt;
    // Uses the velocity just changed above, so swapping the two steps would alter the paths.
    p.position = p.position + p.velocity * dt;
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::update(float dt) {
    if (active && emissionRate > 0) {
        const float interval = 1.0f / emissionRate;
        if (!isFull()) emitCounter += dt;
        // The remainder carries over: at 10 per second a step of 0.25 emits two particles and
        // keeps about 0.05 for the next step.
        while (!isFull() && emitCounter > interval) {
            addParticle();
            emitCounter -= interval;
        }
        // A long step leaves no backlog beyond what the pool could hold.
        if (isFull()) emitCounter = 0;
        elapsed += dt;
        if (duration != durationInfinity && duration < elapsed) stopSystem();
    }

    // Particles emitted above are aged by the full step as well. The index stays put after a
    // death, because the particle moved into the slot has not been updated yet.
    unsigned i = 0;
    while (i < particleCount) {
        Particle& p = particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            updateParticle(p, dt);
            ++i;
        } else {
            // The last living particle takes the dead one's place.
            particles[i] = particles[--particleCount];
        }
    }
}

}  // namespace engine
