#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <random>

#include "model/classes/KZModelComponents.h"
#include "tests/game/FieldFixture.h"

namespace {

b2BodyDef fallingBody() {
    b2BodyDef definition;
    definition.type = b2_dynamicBody;
    definition.position.Set(1, 5);
    definition.angularVelocity = 0.7f;
    definition.allowSleep = false;
    return definition;
}

void addBox(b2Body* body) {
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.25f);
    body->CreateFixture(&box, 1.0f);
}

}  // namespace

class GameFieldTest : public FieldFixture {};

TEST_F(GameFieldTest, TheWiredBuilderMakesTheFieldOfTheCurrentScene) {
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(engine::Director::sharedDirector()->getRunningScene()->getChildByTag(0), made);
    EXPECT_EQ(made->getSceneModel(), scene);
    ASSERT_NE(made->getWorld(), nullptr);
    ASSERT_NE(made->getGameLayer(), nullptr);
    EXPECT_EQ(made->getGameLayer()->getParent(), made);
    EXPECT_EQ(made->getGameLayer()->getSceneModel(), scene);
    EXPECT_EQ(made->getInputController(), KZPInputController::sharedInputController())
        << "the field's own controller is the shared one";
    ASSERT_NE(made->getUiLayer(), nullptr);
    EXPECT_EQ(made->getUiLayer()->getModel(), hud);
    EXPECT_EQ(made->getUiLayer()->getZOrder(), KZPScreenScene::kUiLayerZ);
    EXPECT_EQ(made->getUiScreensSeen().count("Hud"), 1u);
    EXPECT_FALSE(made->isPaused());
    EXPECT_FALSE(made->isGameOver());
}

TEST_F(GameFieldTest, FramesOfAnyLengthStepTheWorldAsARawWorldSteppedOncePerFrame) {
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    settings()->setSimulationTimeScale(0.5f);
    b2World* world = made->getWorld()->getWorld();
    b2World raw(world->GetGravity());
    b2Body* body = made->getWorld()->createBody(fallingBody());
    addBox(body);
    const b2BodyDef rawDefinition = fallingBody();
    b2Body* rawBody = raw.CreateBody(&rawDefinition);
    addBox(rawBody);

    std::mt19937 lengths(7);
    std::uniform_real_distribution<float> seconds(0.0005f, 0.25f);
    for (int frame = 0; frame < 40; ++frame) {
        runFrames(1, seconds(lengths));
        raw.Step(0.5f / 60, 6, 6);
    }
    EXPECT_EQ(body->GetPosition().x, rawBody->GetPosition().x);
    EXPECT_EQ(body->GetPosition().y, rawBody->GetPosition().y);
    EXPECT_EQ(body->GetAngle(), rawBody->GetAngle());
    EXPECT_LT(body->GetPosition().y, 5.0f) << "it fell";
}

TEST_F(GameFieldTest, PauseAndGameOverStopTheWorldAndARestartRequestIsServedAnyway) {
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    b2Body* body = made->getWorld()->createBody(fallingBody());
    addBox(body);
    struct Case {
        const char* name;
        bool paused, over, moves;
    } cases[] = {
        {"running", false, false, true},
        {"paused", true, false, false},
        {"over", false, true, false},
        {"paused and over", true, true, false},
    };
    for (const Case& c : cases) {
        made->setPaused(c.paused);
        if (c.over) made->setGameOver(true);
        const float before = body->GetPosition().y;
        runFrames(3);
        EXPECT_EQ(body->GetPosition().y != before, c.moves) << c.name;
        EXPECT_EQ(made->isGameOver(), c.over) << c.name;

        made->requestRestart();
        runFrames(1);
        EXPECT_FALSE(made->isRestartRequested()) << c.name;
        EXPECT_FALSE(made->isGameOver()) << c.name << ": the restart ends the game over";
        made->setPaused(false);
    }
}
