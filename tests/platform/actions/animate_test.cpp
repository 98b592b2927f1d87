/*
 * Plays flipbook animations on a sprite and checks which of four texture frames shows after chosen
 * time steps. The fixture cuts the frames from one texture and enters the sprite directly, without
 * a scene around it; stepping the shared scheduler moves the animation on, and the shown frame is
 * read back as an index. Teardown releases the sprite before it drains the shared autorelease
 * pool.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/actions/Animate.h"
#include "platform/actions/Animation.h"
#include "platform/actions/Composite.h"
#include "platform/base/Log.h"
#include "platform/base/Scheduler.h"
#include "platform/graphics/ActionManager.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/SpriteFrame.h"
#include "platform/graphics/Texture2D.h"

using namespace engine;

namespace {

// A running sprite and four frames of one headless 64 x 16 texture.
class AnimateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Scheduler::sharedScheduler()->scheduleUpdateForTarget(ActionManager::sharedManager(),
                                                              Scheduler::systemPriority, false);
        std::vector<unsigned char> pixels(64 * 16 * 4, 255);
        Texture2D* texture = Texture2D::create();
        ASSERT_TRUE(texture->initWithData(pixels.data(), PixelFormat::rgba8888, 64, 16, Size(64, 16)));
        for (int i = 0; i < 4; ++i) frames.push_back(SpriteFrame::create(texture, Rect(16.0f * i, 0, 16, 16)));
        sprite = Sprite::createWithSpriteFrame(frames[0]);
        sprite->retain();
        sprite->onEnter();
    }
    void TearDown() override {
        sprite->onExit();
        sprite->cleanup();
        sprite->release();
        AutoreleasePool::sharedPool().drain();
    }
    Animate* animate(std::size_t count, float delay) {
        return Animate::create(Animation::createWithSpriteFrames({frames.begin(), frames.begin() + count}, delay));
    }
    int shownFrame() const {
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (sprite->isFrameDisplayed(frames[i])) return static_cast<int>(i);
        return -1;
    }
    void step(float dt, int times = 1) {
        for (int i = 0; i < times; ++i) Scheduler::sharedScheduler()->update(dt);
    }

    std::vector<SpriteFrame*> frames;
    Sprite* sprite = nullptr;
};

}  // namespace

TEST_F(AnimateTest, AnEndlessFlipbookShowsOneFramePerDelay) {
    // Three frames played at twice the 30 frames per second of the data.
    const float delay = static_cast<float>((1.0 / 30) / 1.0 / 2.0);
    Action* flipbook = RepeatForever::create(animate(3, delay));
    flipbook->setTag(76);
    sprite->runAction(flipbook);
    std::vector<int> shown;
    for (int i = 0; i < 7; ++i) {
        // Read before stepping, so the first 0 is the frame that runAction itself put up. The
        // delay is 1/30/2 = 1/60 s, the length of one step, so the index moves on by one per step
        // and wraps after 2.
        shown.push_back(shownFrame());
        step(1.0f / 60);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(sprite->getActionByTag(76), flipbook);
}

TEST_F(AnimateTest, FrameTimesHoldForLongAndShortFrames) {
    struct Case { const char* what; bool forever; float dt; int steps; int expected; bool done; };
    // One pass takes 0.4 s. 0.25 s falls in frame 2, while 0.3 s opens frame 3 with 0.1 s still to
    // run. The endless cases drop whole passes: 0.45 - 0.4 = 0.05 is frame 0, and 95 * 0.01 = 0.95
    // less two passes is 0.15, frame 1.
    const Case cases[] = {
        {"inside frame 2", false, 0.25f, 1, 2, false},
        {"one long frame past the end keeps the last", false, 5.0f, 1, 3, true},
        {"just before the end", false, 0.1f, 3, 3, false},
        {"forever, 4.5 frames in", true, 0.45f, 1, 0, false},
        {"forever, many small steps", true, 0.01f, 95, 1, false},
    };
    for (const auto& c : cases) {
        FiniteTimeAction* once = animate(4, 0.1f);
        sprite->runAction(c.forever ? static_cast<Action*>(RepeatForever::create(once))
                                    : static_cast<Action*>(Repeat::create(once, 1)));
        step(c.dt, c.steps);
        EXPECT_EQ(shownFrame(), c.expected) << c.what;
        EXPECT_EQ(sprite->numberOfRunningActions() == 0, c.done) << c.what;
        sprite->stopAllActions();
    }
}

TEST_F(AnimateTest, RestartingShowsTheFirstFrameAtOnceAndPausingHoldsTheFrame) {
    sprite->runAction(RepeatForever::create(animate(4, 0.1f)));
    step(0.25f);
    ActionManager::sharedManager()->pauseTarget(sprite);
    // Unpaused, 0.5 s would have wrapped round to frame 1.
    step(0.25f);
    EXPECT_EQ(shownFrame(), 2);
    ActionManager::sharedManager()->resumeTarget(sprite);

    Action* running = RepeatForever::create(animate(4, 0.1f));
    sprite->runAction(running);
    // The first flipbook still runs and is now at about 0.4 s, the seam between frames 3 and 0. A
    // 1 can only come from the second, so the action added later has to write last.
    step(0.15f);
    EXPECT_EQ(shownFrame(), 1);
    sprite->stopAllActions();
    sprite->runAction(running);
    EXPECT_EQ(shownFrame(), 0);
}

TEST_F(AnimateTest, OnANodeThatIsNoSpriteItOnlyTakesItsTime) {
    ScopedLogCapture log;
    Node* plain = Node::create();
    plain->onEnter();
    plain->runAction(animate(2, 0.1f));
    // Two frames of 0.1 s last 0.2 s even with nothing to show them on, so the action is there
    // after one step and gone after the second.
    step(0.1f);
    EXPECT_EQ(plain->numberOfRunningActions(), 1u);
    step(0.1f);
    EXPECT_EQ(plain->numberOfRunningActions(), 0u);
    EXPECT_TRUE(log.contains("not a sprite"));
    plain->onExit();
    EXPECT_EQ(Animate::create(nullptr)->getDuration(), 0.0f);
}
