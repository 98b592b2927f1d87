/*
 * Steps particle systems by hand with direct update calls and checks emission, ageing, movement
 * and drawn positions. A shared fixture builds systems with round numbers; the tests change the
 * settings they are about, advance time and read the living particles by index. Expected values
 * follow from rate, life and elapsed time, with tolerances where a step boundary can shift a
 * count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/Random.h"
#include "platform/base/Scheduler.h"
#include "platform/graphics/Node.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/Scene.h"

using namespace engine;

namespace {

// Seeding before each test makes the variances repeat from run to run. Systems are held by bare
// pointers and left to the autorelease pool, so a test must not drain it before its last use of
// them.
class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override { randomSeed(7); }
    void TearDown() override { AutoreleasePool::sharedPool().drain(); }

    // Ten particles a second that live one second, straight up at 100
    // points a second, without any randomness.
    ParticleSystem* makeSystem(int total = 100) {
        ParticleSystem* system = ParticleSystem::createWithTotalParticles(total);
        system->setEmissionRate(10);
        system->setLife(1);
        system->setSpeed(100);
        system->setAngle(90);
        system->setStartSize(8);
        system->setEndSize(4);
        return system;
    }

    // The 1e-4 margin keeps rounding in the summed t from adding a step: 0.5 seconds at 0.05 gives
    // ten updates even if t ends just below 0.5. A time that is no multiple of the step is rounded
    // up to a whole one.
    static void run(ParticleSystem* system, float seconds, float step = 0.05f) {
        for (float t = 0; t < seconds - 1e-4f; t += step) system->update(step);
    }
};

TEST_F(ParticleSystemTest, RefusesCountsItCannotHold) {
    EXPECT_EQ(ParticleSystem::createWithTotalParticles(-1), nullptr);
    EXPECT_EQ(ParticleSystem::createWithTotalParticles(ParticleSystem::maxTotalParticles + 1), nullptr);
    ParticleSystem* empty = ParticleSystem::createWithTotalParticles(0);
    ASSERT_NE(empty, nullptr);
    empty->setEmissionRate(100);
    empty->update(1);
    EXPECT_EQ(empty->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, EmitsAtTheRateUpToTheTotalAndParticlesDieAtTheEndOfTheirLife) {
    ParticleSystem* system = makeSystem(100);
    run(system, 0.5f);
    EXPECT_NEAR(system->getParticleCount(), 5, 1);
    run(system, 1.5f);
    // A steady state: one second of emission alive at any time.
    EXPECT_NEAR(system->getParticleCount(), 10, 1);

    ParticleSystem* small = makeSystem(3);
    // At ten a second, 0.9 seconds would give about nine particles, and none has lived its full
    // second yet, so only the total of three limits the count.
    run(small, 0.9f);
    EXPECT_EQ(small->getParticleCount(), 3u);
    EXPECT_TRUE(small->isFull());
    // A huge step neither overflows the pool nor leaves a backlog.
    small->setTotalParticles(6);
    small->update(1000);
    EXPECT_EQ(small->getParticleCount(), 0u);
    // Half a particle is due in 0.05 seconds, so more than one would mean emission time was left
    // over from the huge step.
    small->update(0.05f);
    EXPECT_LE(small->getParticleCount(), 1u);
}

TEST_F(ParticleSystemTest, ParticlesMoveAgeAndChangeSizeOverTheirLife) {
    ParticleSystem* system = makeSystem();
    system->setStartColor(Color4F(1, 0, 0, 1));
    system->setEndColor(Color4F(0, 0, 1, 0));
    system->setGravity(Point(0, -100));
    system->setStartSpin(0);
    system->setEndSpin(90);
    // A particle is due every 0.1 seconds, so 0.11 yields exactly one. The checks count the whole
    // first step as part of its age: 0.11 + 0.39 leaves 0.5 to live. No particle dies meanwhile,
    // so index 0 is still this one.
    system->update(0.11f);
    ASSERT_EQ(system->getParticleCount(), 1u);
    run(system, 0.39f, 0.01f);
    const Particle& p = system->getParticle(0);
    EXPECT_NEAR(p.timeToLive, 0.5f, 0.02f);
    // Half a life: half way in size, colour and spin; rising, but slowing.
    EXPECT_NEAR(p.size, 6, 0.1);
    EXPECT_NEAR(p.color.r, 0.5, 0.02);
    EXPECT_NEAR(p.color.b, 0.5, 0.02);
    EXPECT_NEAR(p.color.a, 0.5, 0.02);
    EXPECT_NEAR(p.rotation, 45, 1);
    // Gravity takes 100 * 0.5 = 50 off the initial 100; the height is then about 50 - 12.5 = 37.5.
    EXPECT_NEAR(p.velocity.y, 50, 2);
    EXPECT_NEAR(p.position.x, 0, 1e-3);
    EXPECT_GT(p.position.y, 30);
}

TEST_F(ParticleSystemTest, VariancesSpreadValuesAndColoursStayInRange) {
    ParticleSystem* system = makeSystem();
    system->setEmissionRate(1000);
    system->setPosVar(Point(50, 0));
    // With these variances red can be drawn up to 1.4 and blue down to -0.4, so both need
    // clamping. Green has no variance and the same start and end value, so it must stay at 0.5.
    system->setStartColor(Color4F(0.9f, 0.5f, 0.1f, 1));
    system->setStartColorVar(Color4F(0.5f, 0, 0.5f, 0));
    system->setEndColor(system->getStartColor());
    system->setStartSizeVar(20);  // can fall below 0: sizes are clamped
    system->update(0.1f);
    ASSERT_GT(system->getParticleCount(), 50u);
    float minX = 1e9f, maxX = -1e9f;
    for (unsigned i = 0; i < system->getParticleCount(); ++i) {
        const Particle& p = system->getParticle(i);
        minX = std::min(minX, p.position.x);
        maxX = std::max(maxX, p.position.x);
        EXPECT_LE(std::abs(p.position.x), 50.0f);
        EXPECT_GE(p.color.r, 0);
        EXPECT_LE(p.color.r, 1);
        EXPECT_GE(p.color.b, 0);
        EXPECT_GE(p.size, 0);
        EXPECT_FLOAT_EQ(p.color.g, 0.5f);
    }
    EXPECT_LT(minX, -25);
    EXPECT_GT(maxX, 25);
}

TEST_F(ParticleSystemTest, DurationStopAndReset) {
    ParticleSystem* timed = makeSystem();
    timed->setDuration(0.5f);
    run(timed, 0.6f);
    EXPECT_FALSE(timed->isActive());
    const unsigned left = timed->getParticleCount();
    EXPECT_GT(left, 0u);
    // At 1.2 seconds in all, the particles of the first 0.2 seconds have died; a further second
    // outlasts even those emitted just before the duration ended.
    run(timed, 0.6f);
    EXPECT_LT(timed->getParticleCount(), left);
    run(timed, 1);
    EXPECT_EQ(timed->getParticleCount(), 0u);

    ParticleSystem* endless = makeSystem();
    run(endless, 5);
    EXPECT_TRUE(endless->isActive());

    // Stopping lets the living particles finish; resetting kills them.
    endless->stopSystem();
    const unsigned living = endless->getParticleCount();
    endless->update(0.05f);
    EXPECT_LE(endless->getParticleCount(), living);
    EXPECT_GT(endless->getParticleCount(), 0u);
    endless->resetSystem();
    EXPECT_EQ(endless->getParticleCount(), 0u);
    EXPECT_TRUE(endless->isActive());
    run(endless, 0.5f);
    EXPECT_GT(endless->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, PositionTypesDecideWhatParticlesFollow) {
    struct Case {
        ParticlePositionType type;
        Point afterEmitterMoves;  // where a particle emitted at the origin is drawn
        Point afterParentMoves;
    } cases[] = {
        {ParticlePositionType::free, Point(-30, 0), Point(-30, -20)},
        {ParticlePositionType::relative, Point(-30, 0), Point(-30, 0)},
        {ParticlePositionType::grouped, Point(0, 0), Point(0, 0)},
    };
    // With no speed the particle stays where it was emitted, so any change in its drawn position
    // comes from the nodes. Positions are in the emitter's own space: a particle left behind when
    // the emitter moves by 30 is drawn at -30, and one that moves along stays at 0.
    for (const Case& c : cases) {
        Node* parent = Node::create();
        ParticleSystem* system = makeSystem();
        system->setSpeed(0);
        system->setPositionType(c.type);
        parent->addChild(system);
        system->update(0.11f);
        ASSERT_EQ(system->getParticleCount(), 1u);
        system->setPosition(30, 0);
        Point drawn = system->drawPosition(system->getParticle(0));
        EXPECT_NEAR(drawn.x, c.afterEmitterMoves.x, 1e-3) << int(c.type);
        EXPECT_NEAR(drawn.y, c.afterEmitterMoves.y, 1e-3) << int(c.type);
        parent->setPosition(0, 20);
        drawn = system->drawPosition(system->getParticle(0));
        EXPECT_NEAR(drawn.x, c.afterParentMoves.x, 1e-3) << int(c.type);
        EXPECT_NEAR(drawn.y, c.afterParentMoves.y, 1e-3) << int(c.type);
    }
}

TEST_F(ParticleSystemTest, RadialAccelerationPushesAwayFromTheOrigin) {
    ParticleSystem* system = makeSystem();
    system->setSpeed(0);
    system->setPosVar(Point(40, 40));
    system->setRadialAccel(200);
    system->setEmissionRate(100);
    system->update(0.1f);
    std::vector<float> before;
    for (unsigned i = 0; i < system->getParticleCount(); ++i) {
        const Point& p = system->getParticle(i).position;
        before.push_back(std::hypot(p.x, p.y));
    }
    // Without new particles the indices in before keep matching. The 0.4 seconds in all are well
    // below the one-second life, so none dies either.
    system->setEmissionRate(0);
    run(system, 0.3f);
    ASSERT_EQ(system->getParticleCount(), before.size());
    // Particles are moved, not reordered, while none dies.
    for (unsigned i = 0; i < system->getParticleCount(); ++i) {
        const Point& p = system->getParticle(i).position;
        EXPECT_GT(std::hypot(p.x, p.y), before[i]);
    }
}

TEST_F(ParticleSystemTest, TheSchedulerDoesNotDriveIt) {
    Scene* scene = Scene::create();
    ParticleSystem* system = makeSystem();
    scene->addChild(system);
    scene->onEnter();
    // Two seconds of ticks would emit about twenty particles if entering the scene had scheduled
    // the system.
    for (int i = 0; i < 20; ++i) Scheduler::sharedScheduler()->update(0.1f);
    EXPECT_EQ(system->getParticleCount(), 0u);
    scene->onExit();
}

}  // namespace
