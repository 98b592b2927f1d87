/*
 * Opens a 100 by 100 window, draws debug shapes into it and compares single pixels of the frame
 * with expected colours. A node in the scene calls the test's shapes function with its
 * KZPDebugDraw whenever it is drawn, first with hand-made shapes and then by letting the physics
 * world draw its own bodies. Expected places and colours follow from twenty points to a metre and
 * from fills at half brightness and half opacity over black. The window must be open before a
 * scene runs, and both tests require a display.
 */
#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_polygon_shape.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/KZPDebugDraw.h"
#include "game/KZPPhysicsWorld.h"
#include "platform/graphics/Director.h"
#include "platform/graphics/Scene.h"
#include "platform/graphics/opengl/GLState.h"
#include "platform/window/GLView.h"
#include "tests/support/TestSupport.h"

namespace {

// A place in the frame and the colour expected there, with channels from 0 to 255 and y counted
// upwards from the bottom row.
struct Probe {
    const char* what;
    int x, y;  // design points, one pixel each
    int r, g, b;
};

// Draws the shapes the test gives it, as the world would ask.
class DebugDrawNode : public engine::Node {
public:
    static DebugDrawNode* create() { return engine::autoreleased(new DebugDrawNode()); }
    void draw() override {
        // An empty function draws nothing, so a test can set shapes to null while the node is
        // still in the scene.
        if (shapes) shapes(drawer);
    }
    std::function<void(KZPDebugDraw&)> shapes;
    KZPDebugDraw drawer;
};

class DebugDrawTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The window closes last, so what the scenes and the pool let go of is freed while it is
        // still open.
        director->purgeScenes();
        director->setOpenGLView(nullptr);
        engine::AutoreleasePool::sharedPool().drain();
        view.closeWindow();
    }
    bool open() {
        if (!view.openWindow("debug draw test", 100, 100)) return false;
        // The design size equals the window size, so one design point is asked to fall on one
        // pixel and probes can use design coordinates directly.
        view.setDesignResolutionSize(100, 100, engine::ResolutionPolicy::exactFit);
        director->setOpenGLView(&view);
        return true;
    }
    static std::string mismatch(const std::vector<uint8_t>& frame, const std::vector<Probe>& probes) {
        // Four bytes a pixel. A frame of another size counts as a mismatch, so the caller draws
        // again instead of reading past its end.
        if (frame.size() != 100u * 100 * 4) return "no frame";
        std::string found;
        for (const Probe& p : probes) {
            // Rows follow one another from the bottom: the probe at (30, 30) starts at byte (30 *
            // 100 + 30) * 4 = 12120.
            const uint8_t* got = &frame[(static_cast<std::size_t>(p.y) * 100 + p.x) * 4];
            if (std::abs(got[0] - p.r) > 4 || std::abs(got[1] - p.g) > 4 || std::abs(got[2] - p.b) > 4)
                found += std::string(p.what) + ": " + std::to_string(got[0]) + "," + std::to_string(got[1]) + "," +
                         std::to_string(got[2]) + "; ";
        }
        return found;
    }
    // Draws frames until every probe shows its colour, for up to 20 s.
    void expectPixels(engine::Scene* scene, const std::vector<Probe>& probes) {
        director->runWithScene(scene);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::string last;
        // At least one frame is drawn, and the loop ends early once all probes match. On a timeout
        // the last mismatch is what the failure prints.
        do {
            director->mainLoop(1 / 60.0f);
            director->drawScene();
            last = mismatch(engine::gl::readPixels(0, 0, 100, 100), probes);
        } while (!last.empty() && std::chrono::steady_clock::now() < deadline);
        EXPECT_EQ(last, "");
    }

    engine::Director* director = engine::Director::sharedDirector();
    engine::GLView view;
};

TEST_F(DebugDrawTest, ShapesDrawAtTwentyPointsAMetreFilledAtHalfTheirColour) {
    REQUIRE_DISPLAY();
    ASSERT_TRUE(open());
    engine::Scene* scene = engine::Scene::create();
    DebugDrawNode* node = DebugDrawNode::create();
    node->shapes = [](KZPDebugDraw& draw) {
        // The square covers points 20 to 40 both ways, so (30, 30) is its middle. Half of red at
        // half opacity over black gives 255 * 0.5 * 0.5, about 64.
        const b2Vec2 square[4] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
        draw.DrawSolidPolygon(square, 4, b2Color(1, 0, 0));
        // Centre (70, 70) and radius 10 in points. The probe at (70, 64) lies in the fill, away
        // from the axis that runs to the right.
        draw.DrawSolidCircle(b2Vec2(3.5f, 3.5f), 0.5f, b2Vec2(1, 0), b2Color(0, 1, 0));
        draw.DrawPoint(b2Vec2(1, 4), 5, b2Color(0, 0, 1));
        // A height of 0.275 m is 5.5 points, the middle of pixel row 5, so rounding cannot move
        // the line to a neighbouring row. It runs from x 10 to 90, short of the probe at 95.
        draw.DrawSegment(b2Vec2(0.5f, 0.275f), b2Vec2(4.5f, 0.275f), b2Color(1, 1, 0));
    };
    scene->addChild(node, 0);
    expectPixels(scene, {
                            {"inside the square", 30, 30, 64, 0, 0},
                            {"between the shapes", 50, 50, 0, 0, 0},
                            {"inside the circle", 70, 64, 0, 64, 0},
                            {"the point", 20, 80, 0, 0, 255},
                            {"the segment", 50, 5, 255, 255, 0},
                            {"beyond the segment's end", 95, 5, 0, 0, 0},
                        });
}

TEST_F(DebugDrawTest, TheWorldDrawsItsBodiesThroughIt) {
    REQUIRE_DISPLAY();
    ASSERT_TRUE(open());
    KZPPhysicsWorld* physics = KZPPhysicsWorld::create(b2Vec2(0, 0));
    b2BodyDef def;
    // The body's centre is at point (50, 50) and its box reaches from 30 to 70, so the probe at x
    // 80 is outside.
    def.position.Set(2.5f, 2.5f);
    b2Body* body = physics->createBody(def);
    b2PolygonShape shape;
    shape.SetAsBox(1, 1);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    physics->createFixture(body, fixture);

    engine::Scene* scene = engine::Scene::create();
    DebugDrawNode* node = DebugDrawNode::create();
    // A b2Draw has no flags set at first, and the world would then draw nothing through it.
    node->drawer.SetFlags(b2Draw::e_shapeBit);
    physics->getWorld()->SetDebugDraw(&node->drawer);
    // The node's function keeps a plain pointer to the world, so this reference keeps the world
    // alive while frames are drawn.
    physics->retain();
    node->shapes = [physics](KZPDebugDraw&) { physics->getWorld()->DebugDraw(); };
    scene->addChild(node, 0);
    // A static body's colour, (0.5, 0.9, 0.5), at half brightness and opacity.
    expectPixels(scene, {{"the body", 50, 50, 32, 57, 32}, {"beside it", 80, 50, 0, 0, 0}});
    // The world lets go of the drawer and the node of the world before the reference is released,
    // so neither is left with a pointer to something gone.
    physics->getWorld()->SetDebugDraw(nullptr);
    node->shapes = nullptr;
    physics->release();
}

}  // namespace
