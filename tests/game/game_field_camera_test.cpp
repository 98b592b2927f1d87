/*
 * Drives a field camera by hand, without running a field, and checks how it moves and what it
 * counts as inside its frame. Each case sets a focus point, the edge states or the game speed,
 * runs update and reads back the position and the scroll delta. The position moves against the
 * view: when the view travels right, x falls. The last test carries the same frame over into
 * physics units, 0.05 to a point.
 */
#include <box2d/b2_body.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include "tests/game/FieldFixture.h"

// A camera over the scene's object frame: the middle half of the 1136 x 640
// window, (284, 160) to (852, 480) in points.
class GameFieldCameraTest : public FieldFixture {
protected:
    void SetUp() override {
        FieldFixture::SetUp();
        // The rectangle is given as shares of the window: x runs from 0.25 * 1136 = 284 to 0.75 *
        // 1136 = 852.
        scene->setObjectFrameRect(engine::Rect(0.25f, 0.25f, 0.5f, 0.5f));
        camera = KZPGameFieldCamera::create();
        camera->retain();
        camera->setSceneModel(scene);
        // Without scrolling, a camera move can only come from the focus and the edges; the
        // scrolling test sets its own speed.
        settings()->setGameSpeed(0);
    }
    void TearDown() override {
        // The camera goes before the base fixture takes down the scene it was given.
        camera->release();
        FieldFixture::TearDown();
    }
    static constexpr float kLeft = 284, kRight = 852, kBottom = 160, kTop = 480;

    KZPGameFieldCamera* camera = nullptr;
};

TEST_F(GameFieldCameraTest, TheRectangleIsTheObjectFrameInWindowPoints) {
    EXPECT_EQ(camera->getCameraRect(), engine::Rect(kLeft, kBottom, kRight - kLeft, kTop - kBottom));
    camera->setFocusPoint(engine::Point(500, 300));
    camera->setFocusPoint(engine::Point(0, 0));
    EXPECT_EQ(camera->getFocusPoint(), engine::Point(500, 300)) << "(0, 0) keeps the focus";
    // Working out the rectangle again also drops the focus, back to the origin.
    camera->updateCameraRect();
    EXPECT_EQ(camera->getFocusPoint(), engine::Point());
}

TEST_F(GameFieldCameraTest, ItScrollsAtTheGameSpeedAlongTheGameplayDirection) {
    struct Case {
        float angle;
        engine::Point moved;
    } cases[] = {
        {0, engine::Point(-3, 0)},  // the view travels right
        {90, engine::Point(0, 3)},  // the view travels down
        {180, engine::Point(3, 0)},
    };
    for (const Case& c : cases) {
        settings()->setGameplayAngleDirection(c.angle);
        settings()->setGameSpeed(3);
        // Position and focus carry over from the last case, so both are set anew for each angle.
        camera->setPosition(engine::Point());
        // The centre of the frame, so that no edge adds a move of its own to the scrolling.
        camera->setFocusPoint(engine::Point(568, 320));
        camera->update(1.0f / 60);
        EXPECT_NEAR(camera->getPosition().x, c.moved.x, 1e-4) << c.angle;
        EXPECT_NEAR(camera->getPosition().y, c.moved.y, 1e-4) << c.angle;
        // The scroll delta is the view's travel, the opposite of the camera's own move: at angle 0
        // the position goes by -3 and the delta is +3.
        EXPECT_NEAR(camera->getScrollDelta().x, -c.moved.x, 1e-4) << c.angle;
        EXPECT_NEAR(camera->getScrollDelta().y, -c.moved.y, 1e-4) << c.angle;
    }
}

TEST_F(GameFieldCameraTest, EachFrameEdgeFollowsOrHoldsTheCamera) {
    // The bottom edge lies 40 points lower than the frame's: a focus at 160 - 30 = 130 is still
    // inside, while one at 160 - 45 = 115 is 5 points below 120 and moves the camera up by 5.
    // Edges are looked at in the order bottom, right, top, and a kill ends the look, whereas a
    // push only holds its own direction.
    constexpr int F = kFrameEdgeFollow, P = kFrameEdgePush, K = kFrameEdgeKill;
    struct Case {
        const char* name;
        engine::Point focus;
        int states[4];  // top, right, bottom, left
        engine::Point moved;
    } cases[] = {
        {"inside", {568, 320}, {F, F, F, F}, {0, 0}},
        {"right, follow", {kRight + 5, 320}, {F, F, F, F}, {-5, 0}},
        {"right, push", {kRight + 5, 320}, {F, P, F, F}, {0, 0}},
        {"right, kill", {kRight + 5, 320}, {F, K, F, F}, {0, 0}},
        {"left, follow", {kLeft - 5, 320}, {F, F, F, F}, {5, 0}},
        {"top, follow", {568, kTop + 5}, {F, F, F, F}, {0, -5}},
        {"top, push", {568, kTop + 5}, {P, F, F, F}, {0, 0}},
        {"30 below the bottom: inside without a banner", {568, kBottom - 30}, {F, F, F, F}, {0, 0}},
        {"45 below the bottom, follow", {568, kBottom - 45}, {F, F, F, F}, {0, 5}},
        {"below and right, both follow", {kRight + 5, kBottom - 45}, {F, F, F, F}, {-5, 5}},
        {"below and right, push below", {kRight + 5, kBottom - 45}, {F, F, P, F}, {-5, 0}},
        {"below and right, kill below: the right edge is not looked at", {kRight + 5, kBottom - 45}, {F, F, K, F}, {0, 0}},
        {"right and above, kill right: the top edge is not looked at", {kRight + 5, kTop + 5}, {F, K, F, F}, {0, 0}},
    };
    for (const Case& c : cases) {
        for (int edge = 0; edge < 4; ++edge) scene->setObjectFrameEdgeState(edge, c.states[edge]);
        camera->setPosition(engine::Point());
        camera->setFocusPoint(c.focus);
        camera->update(1.0f / 60);
        EXPECT_EQ(camera->getPosition(), c.moved) << c.name;
        EXPECT_EQ(camera->getScrollDelta(), engine::Point(-c.moved.x, -c.moved.y)) << c.name;
    }
}

TEST_F(GameFieldCameraTest, TheFollowFactorIsTheShareOfTheOvershootMadeUpInAFrame) {
    // The edge cases above show a whole overshoot made up in one frame; at 0.2 the first frame
    // takes 10 * 0.2 = 2 points and the second 8 * 0.2 = 1.6, 3.6 in all. The focus is not set
    // again in between, so the camera itself has to allow for the 2 points already gained.
    camera->setFollowFactor(0.2f);
    camera->setFocusPoint(engine::Point(kRight + 10, 320));
    camera->update(1.0f / 60);
    EXPECT_FLOAT_EQ(camera->getPosition().x, -2);
    camera->update(1.0f / 60);
    EXPECT_FLOAT_EQ(camera->getPosition().x, -3.6f) << "the rest of the overshoot, 8 points, by a fifth";
}

TEST_F(GameFieldCameraTest, AFixtureIsInsideWhenItsBoxLiesInTheFrameWidenedByTenPoints) {
    b2World world(b2Vec2(0, 0));
    camera->setPosition(engine::Point(-100, 0));  // the view moved 100 points right
    // With the view 100 points to the right, the widened frame runs from 374 to 962 points across,
    // which is 18.7 to 48.1 in physics units.
    const b2AABB frame = camera->getPhysicsRect();
    EXPECT_FLOAT_EQ(frame.lowerBound.x, (kLeft + 100 - 10) * 0.05f);
    EXPECT_FLOAT_EQ(frame.lowerBound.y, (kBottom - 10) * 0.05f);
    EXPECT_FLOAT_EQ(frame.upperBound.x, (kRight + 100 + 10) * 0.05f);
    EXPECT_FLOAT_EQ(frame.upperBound.y, (kTop + 10) * 0.05f);
    struct Case {
        const char* name;
        engine::Point centre;  // points, of a 20 x 20 box
        bool inside;
    } cases[] = {
        {"in the middle", {668, 320}, true},
        {"touching the widened left side from inside", {kLeft + 100 - 10 + 10.5f, 320}, true},
        {"half beyond the left side", {kLeft + 100 - 10, 320}, false},
        {"half beyond the top", {668, kTop + 10}, false},
        {"wholly outside", {100, 320}, false},
    };
    // The box must lie wholly within the widened frame. Centred at 384.5 its left side is at
    // 374.5, just inside 374; centred at 374 it reaches out to 364 and fails.
    for (const Case& c : cases) {
        b2BodyDef definition;
        definition.position.Set(c.centre.x * 0.05f, c.centre.y * 0.05f);
        b2Body* body = world.CreateBody(&definition);
        b2PolygonShape box;
        // SetAsBox takes half sizes: 0.5 each way is 1 unit, or 20 points, across.
        box.SetAsBox(0.5f, 0.5f);
        // The world is never stepped, so the check has to work from the box the fixture gets when
        // it is created.
        b2Fixture* fixture = body->CreateFixture(&box, 0);
        EXPECT_EQ(camera->isFixtureInside(fixture), c.inside) << c.name;
        world.DestroyBody(body);
    }
}
