/*
 * Runs whole fields frame by frame and checks what a frame does, in which order, and what stops
 * it. startField builds the field through the navigator, runFrames feeds it frames of a chosen
 * length, and the tests read the results from the physics world, the layer, the overlay and the
 * shared settings. A falling body serves as the clock: its height changes whenever the world
 * steps. Pause, game over and restart are driven both by direct calls and through buttons and
 * keys, with the HUD and the pause screen linked in a flow. The speed and distance tests rely on
 * settings the field shares, so each sets the values it needs.
 */
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <random>

#include "game/KZPObject.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/classes/KZModelComponents.h"
#include "platform/graphics/Sprite.h"
#include "platform/input/KeypadDispatcher.h"
#include "tests/game/FieldFixture.h"

namespace {

// One definition for both worlds in the comparison test, so the two bodies start out the same. The
// spin makes the angle worth comparing, and without sleep the body goes on being simulated.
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
    // Half sizes again: the box is 1 by 0.5, and a density of 1 gives it a mass of 0.5.
    box.SetAsBox(0.5f, 0.25f);
    body->CreateFixture(&box, 1.0f);
}

// An object on the game layer that notes, at each of its updates, what the
// frame has done so far.
class FrameProbe : public KZPObject {
public:
    struct Seen {
        float dt;
        engine::Point layer, screen;
        float bodyY;
        int flashOpacity;
    };
    FrameProbe(KZPScreenScene* field, b2Body* body) : field(field), body(body) {}
    void update(float dt) override {
        KZPObject::update(dt);
        // The values are copied at the moment of the update, so the test can later compare them
        // with those at the frame's end and tell what came before and what after.
        seen.push_back({dt, field->getGameLayer()->getPosition(), field->getPosition(), body->GetPosition().y,
                        field->getFlashOverlay()->getOpacity()});
    }
    KZPScreenScene* field;
    b2Body* body;
    std::vector<Seen> seen;
};

}  // namespace

class GameFieldTest : public FieldFixture {
protected:
    b2Body* fallingBox(KZPScreenScene* on) {
        b2Body* body = on->getWorld()->createBody(fallingBody());
        addBox(body);
        return body;
    }
    KZModelComponentHealth* health(float lives) {
        auto* made = create<KZModelComponentHealth>("KZModelComponentHealth");
        dynamic_cast<KZPAttributeFloat*>(made->getAttributeByName("Lives"))->setValue(lives);
        // Starts at 0 so that a test can see the field fill the lives up. The component is put on
        // no asset here, so it does not act as a character's health and the game still ends at
        // once.
        made->setLivesLeft(0);
        return made;
    }
};

TEST_F(GameFieldTest, TheWiredBuilderMakesTheFieldOfTheCurrentScene) {
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    // The field sits under tag 0 of the engine's running scene, which is how it can be found from
    // outside.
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

// The step does not depend on the frame's length: a frame of 0.0005 s and one of 0.25 s both
// advance the world by 0.5 / 60 s, the fixed time times the time scale.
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

    // The fixed seed gives the same frame lengths on each run, so a failure can be repeated.
    std::mt19937 lengths(7);
    std::uniform_real_distribution<float> seconds(0.0005f, 0.25f);
    for (int frame = 0; frame < 40; ++frame) {
        runFrames(1, seconds(lengths));
        // Time step and iteration counts must match the field's own, as the results below are
        // compared for exact equality and not within a tolerance.
        raw.Step(0.5f / 60, 6, 6);
    }
    EXPECT_EQ(body->GetPosition().x, rawBody->GetPosition().x);
    EXPECT_EQ(body->GetPosition().y, rawBody->GetPosition().y);
    EXPECT_EQ(body->GetAngle(), rawBody->GetAngle());
    EXPECT_LT(body->GetPosition().y, 5.0f) << "it fell";
}

// The same falling body goes through the four cases. It was made straight in the world without a
// game object, and it is still there after each restart.
TEST_F(GameFieldTest, PauseAndGameOverStopTheWorldAndARestartRequestIsServedAnyway) {
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    b2Body* body = fallingBox(made);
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
        // Read anew in each case, because the body has fallen further or the restart's frame has
        // run in between.
        const float before = body->GetPosition().y;
        runFrames(3);
        EXPECT_EQ(body->GetPosition().y != before, c.moves) << c.name;
        EXPECT_EQ(made->isGameOver(), c.over) << c.name;

        // Asked for while still paused or over, to show that such a field serves the request too;
        // the pause is lifted only afterwards for the next case.
        made->requestRestart();
        runFrames(1);
        EXPECT_FALSE(made->isRestartRequested()) << c.name;
        EXPECT_FALSE(made->isGameOver()) << c.name << ": the restart ends the game over";
        made->setPaused(false);
    }
}

TEST_F(GameFieldTest, AFrameRunsTheCameraTheStepAndTheFixedUpdateAndThenTheFlashAndTheShake) {
    // No characters: the left edge holds the camera from following the
    // focus it keeps at the origin.
    scene->setObjectFrameEdgeState(kFrameEdgeLeft, kFrameEdgePush);
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    settings()->setGameSpeed(3);
    b2Body* body = fallingBox(made);
    auto* probe = engine::autoreleased(new FrameProbe(made, body));
    made->getGameLayer()->addChild(probe);
    // Flash and shake are only asked for here; the frame applies them, and the probe sees neither
    // since it runs earlier in that frame.
    made->flash(1);
    made->shake(0.45f);
    const engine::Point layerBefore = made->getGameLayer()->getPosition();
    // A frame six times as long as the fixed step, so the probe can tell the fixed time of 1/60 s
    // from the frame's 0.1 s.
    runFrames(1, 0.1f);

    ASSERT_EQ(probe->seen.size(), 1u) << "one fixed update a frame";
    const FrameProbe::Seen& seen = probe->seen.front();
    EXPECT_FLOAT_EQ(seen.dt, 1.0f / 60) << "the fixed update's own time, not the frame's";
    EXPECT_NE(seen.layer, layerBefore) << "the camera scrolled before";
    EXPECT_EQ(seen.layer, made->getGameLayer()->getPosition());
    EXPECT_EQ(seen.bodyY, body->GetPosition().y) << "the world stepped before";
    EXPECT_LT(seen.bodyY, 5.0f);
    EXPECT_EQ(seen.flashOpacity, 0) << "the flash comes after";
    EXPECT_EQ(made->getFlashOverlay()->getOpacity(), 255);
    EXPECT_EQ(seen.screen, engine::Point()) << "the shake comes after";
    EXPECT_NE(made->getPosition(), engine::Point());
}

TEST_F(GameFieldTest, TheFlashFadesAndTheShakeEndsInTheFramesRealTime) {
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    engine::Sprite* overlay = made->getFlashOverlay();
    const engine::Size window = engine::Director::sharedDirector()->getWinSize();
    // A fifth larger than the window and centred on it, the overlay reaches a tenth beyond each
    // side: 113.6 points across and 64 up and down for 1136 x 640.
    EXPECT_EQ(overlay->getContentSize(), engine::Size(window.width * 1.2f, window.height * 1.2f));
    EXPECT_EQ(overlay->getPosition(), engine::Point(window.width / 2, window.height / 2));

    made->flash(0.5f);
    // The first frame shows the flash at full strength, and its time runs down from the next one
    // on: 0.4 / 0.5 * 255 = 204, three frames later 0.1 / 0.5 * 255 = 51, and then 0.
    runFrames(1, 0.1f);
    EXPECT_EQ(overlay->getOpacity(), 255);
    runFrames(1, 0.1f);
    EXPECT_NEAR(overlay->getOpacity(), 204, 1) << "0.4 of 0.5 s left";
    runFrames(3, 0.1f);
    EXPECT_NEAR(overlay->getOpacity(), 51, 1);
    runFrames(1, 0.1f);
    EXPECT_EQ(overlay->getOpacity(), 0) << "faded out";
    made->flash(0.5f);
    runFrames(1, 0.1f);
    made->flash(0);
    runFrames(1, 0.1f);
    EXPECT_EQ(overlay->getOpacity(), 0) << "a flash of 0 s clears the overlay at once";

    made->shake(0.3f);
    runFrames(1, 0.1f);
    const engine::Point shaken = made->getPosition();
    EXPECT_NE(shaken, engine::Point());
    // The reach of a shake grows with its length, up to 70 points for each second: 0.3 s gives at
    // most 21 points on either axis.
    EXPECT_LE(std::fabs(shaken.x), 0.3f * 70);
    EXPECT_LE(std::fabs(shaken.y), 0.3f * 70);
    // With the frame before, 0.6 s have passed, twice the length of the shake, so it has surely
    // ended.
    runFrames(5, 0.1f);
    const engine::Point last = made->getPosition();
    runFrames(2, 0.1f);
    EXPECT_EQ(made->getPosition(), last) << "an ended shake leaves the screen where it was";
    made->shake(0);
    EXPECT_EQ(made->getPosition(), engine::Point()) << "shake(0) puts it back";
}

// Whether a restart refills the lives depends on the game being over at that moment. From 1 life
// left, both ways out of a game over give 3 again, while a restart in the middle of play keeps the
// 1.
TEST_F(GameFieldTest, ANewRunHasFullLives) {
    KZModelComponentHealth* lives = health(3);
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(lives->getLivesLeft(), 3) << "a field built starts a new run";
    struct Case {
        const char* name;
        bool over;
        std::function<void()> restart;
        int livesLeft;
    } cases[] = {
        {"the game over ended from the restart-checkpoint button", true, [made] { made->setGameOver(false); }, 3},
        {"a restart asked for while the game is over", true, [made] { made->requestRestart(); }, 3},
        {"a restart of the run in play", false, [made] { made->requestRestart(); }, 1},
    };
    for (const Case& c : cases) {
        if (c.over) made->setGameOver(true);
        ASSERT_EQ(made->isGameOver(), c.over) << c.name;
        // Set after the game over and just before the restart, so that the count read below can
        // only come from the restart itself.
        lives->setLivesLeft(1);
        c.restart();
        // Requests wait for a frame to serve them; ending the game over directly needs none, but
        // the frame does it no harm.
        runFrames(1);
        EXPECT_FALSE(made->isGameOver()) << c.name;
        EXPECT_EQ(lives->getLivesLeft(), c.livesLeft) << c.name;
    }
}

// The HUD's "Pause" button leads to the screen "Paused", whose "Back" button
// goes back to the HUD.
class FieldPauseTest : public GameFieldTest {
protected:
    void SetUp() override {
        GameFieldTest::SetUp();
        pauseButton = button(hud, "Pause", "kPauseButton");
        paused = screen("Paused");
        backButton = button(paused, "Back", "kBackButton");
        linkFlow();
        // Links join the nodes of the flow, so linkFlow has to come first; the field is started
        // last, when both screens and their buttons are in place.
        link(hudNode, "Pause", uiNode(paused));
        made = startField();
        // A fatal failure here keeps the test body from running, so the tests may use the field
        // without checking it again.
        ASSERT_NE(made, nullptr);
        body = fallingBox(made);
    }
    // The UI layer's button for the model.
    KZPObjectButton* onUi(KZModelObjectButton* model) const { return buttonFor(made->getUiLayer(), model); }
    // Costs one frame on each call, which counts towards whatever else the test is waiting for.
    bool worldRuns() {
        const float before = body->GetPosition().y;
        runFrames(1);
        return body->GetPosition().y != before;
    }

    KZModelObjectButton* pauseButton = nullptr;
    KZModelObjectButton* backButton = nullptr;
    KZModelScreen* paused = nullptr;
    KZPScreenScene* made = nullptr;
    b2Body* body = nullptr;
};

TEST_F(FieldPauseTest, ThePauseButtonShowsThePauseScreenAndItsBackButtonResumes) {
    frames(paused, 0, 0, 3);
    tap(onUi(pauseButton));
    // The tap alone is not enough to look at; the pause and the change of screen are checked after
    // a frame.
    runFrames(1);
    EXPECT_TRUE(made->isPaused());
    EXPECT_EQ(navigator()->getCurrentUiName(), "Paused");
    EXPECT_EQ(made->getUiLayer()->getModel(), paused);
    EXPECT_FALSE(worldRuns());

    tap(onUi(backButton));
    // Several frames, since play resumes only when the pause screen has closed and the HUD is
    // back.
    runFrames(10);
    EXPECT_FALSE(made->isPaused()) << "the HUD was shown during play, once the pause screen closed";
    EXPECT_EQ(made->getUiLayer()->getModel(), hud);
    EXPECT_TRUE(worldRuns());
}

TEST_F(FieldPauseTest, PauseOnlyActsOnARunningGame) {
    struct Case {
        const char* name;
        bool paused, over;
    } cases[] = {{"paused", true, false}, {"over", false, true}};
    for (const Case& c : cases) {
        made->setPaused(c.paused);
        if (c.over) made->setGameOver(true);
        // The call is ignored in both cases, so the screen stays the HUD. Had it acted, the
        // navigator would stand at "Paused".
        made->pause(nullptr);
        EXPECT_EQ(navigator()->getCurrentUiName(), "Hud") << c.name;
        EXPECT_EQ(made->getUiLayer()->getModel(), hud) << c.name;
        // Both flags are put back because the field is shared by the cases, and a pause left on
        // would hide what the second case is about.
        made->setPaused(false);
        made->setGameOver(false);
    }
}

// One key with three meanings, chosen by the state of the field: it pauses a running game, goes
// back from the pause screen, and restarts once the game is over.
TEST_F(FieldPauseTest, TheBackKeyRestartsAGameOverPausesARunningGameAndLeavesThePauseScreen) {
    KZModelComponentHealth* lives = health(2);
    engine::KeypadDispatcher* keypad = engine::KeypadDispatcher::sharedDispatcher();
    // The field itself listens to the keypad, so keys sent through the dispatcher reach it without
    // any button being touched.
    ASSERT_TRUE(keypad->hasDelegate(made));

    keypad->dispatchBackClicked();
    runFrames(1);
    EXPECT_TRUE(made->isPaused()) << "the HUD has a pause button";
    EXPECT_EQ(navigator()->getCurrentUiName(), "Paused");

    keypad->dispatchBackClicked();
    runFrames(1);
    EXPECT_FALSE(made->isPaused()) << "back to the HUD";
    EXPECT_EQ(navigator()->getCurrentUiName(), "Hud");

    made->setGameOver(true);
    // Set to 0 after the game has ended, so that the 2 read below shows a new run and not a count
    // left from before.
    lives->setLivesLeft(0);
    keypad->dispatchBackClicked();
    runFrames(1);
    EXPECT_EQ(lives->getLivesLeft(), 2) << "the UI layer's restart starts a new run";
    EXPECT_EQ(navigator()->getCurrentUiName(), "Hud");
}

TEST_F(FieldPauseTest, TheKeypadsDirectionAndJumpKeysDriveTheFieldsController) {
    std::vector<std::string> heard;
    for (int action : {kInputActionUp, kInputActionDown, kInputActionLeft, kInputActionRight, kInputActionJump}) {
        KZPActionSubscription subscription;
        subscription.action = action;
        // The address of the log serves as the subscription's owner; any object that lives through
        // the test would do.
        subscription.target = &heard;
        // The callback runs when an action begins and again when it ends, so a press and a release
        // give the same entry twice.
        subscription.callback = [&heard, action](engine::Ref*) { heard.push_back(std::to_string(action)); };
        made->getInputController()->subscribeAction(std::move(subscription));
    }
    // Action 0 marks keys that must not reach the controller as a direction or a jump: the log
    // then has to stay empty.
    const struct {
        int code, action;
    } keys[] = {{19, kInputActionUp},   {20, kInputActionDown}, {21, kInputActionLeft}, {22, kInputActionRight},
                {23, kInputActionJump}, {96, kInputActionJump}, {99, kInputActionJump}, {100, kInputActionJump},
                {4, 0},                 {66, 0}};
    engine::KeypadDispatcher* keypad = engine::KeypadDispatcher::sharedDispatcher();
    for (const auto& key : keys) {
        heard.clear();
        keypad->dispatchKeyDown(key.code);
        keypad->dispatchKeyUp(key.code);
        const std::vector<std::string> expected =
            key.action ? std::vector<std::string>{std::to_string(key.action), std::to_string(key.action)}
                       : std::vector<std::string>{};
        EXPECT_EQ(heard, expected) << key.code << ": began on the press, ended on the release";
        // The release must also clear the held action, or the character would go on moving after
        // the key is up.
        EXPECT_TRUE(made->getInputController()->getHeldActions().empty()) << key.code;
    }
}

// The increase is added whole at each fixed update and not scaled by its time, and the sum is then
// held within the bounds: 9.8 + 0.5 = 10.3 becomes 10, 1 + 0 is raised to the minimum of 2, and 12
// - 0.5 = 11.5 comes down to 10.
TEST_F(GameFieldTest, EachFixedUpdateRampsTheGameSpeedWithinItsBounds) {
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    const struct {
        float speed, increase, min, max, after;
    } cases[] = {
        {3, 0.5f, 0, 10, 3.5f},
        {9.8f, 0.5f, 0, 10, 10},
        {1, 0, 2, 10, 2},
        {12, -0.5f, 0, 10, 10},
    };
    for (const auto& c : cases) {
        settings()->setGameSpeed(c.speed);
        settings()->setGameSpeedIncrease(c.increase);
        settings()->setGameSpeedMin(c.min);
        settings()->setGameSpeedMax(c.max);
        // Called directly and not through a frame, so that exactly one ramp lies between the
        // settings and the check.
        made->fixedUpdate(1.0f / 60);
        EXPECT_FLOAT_EQ(settings()->getGameSpeed(), c.after) << c.speed << " + " << c.increase;
    }
}

TEST_F(GameFieldTest, ForwardScrollingAddsToTheDistanceOfTheRunAndOfTheWorld) {
    scene->setObjectFrameEdgeState(kFrameEdgeLeft, kFrameEdgePush);
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    // No increase and a minimum of 0 hold the speed at exactly what the test sets, including the 0
    // near the end.
    settings()->setGameSpeedIncrease(0);
    settings()->setGameSpeedMin(0);
    settings()->setGameSpeedMax(10);
    settings()->setScoreMultiplier(2);
    // The field has been started already, so records from before are dropped and the sums begin at
    // 0.
    scoreRecords.clear();
    settings()->setGameSpeed(3);
    runFrames(2);
    // 3 points a frame over 2 frames, times the score multiplier of 2, make 12. The record with
    // the empty key is the run's, the one under "Field" is the world's, and both grow by the same
    // amount.
    EXPECT_FLOAT_EQ(scoreRecords[""].distance.current, 12) << "3 points a frame, twice";
    EXPECT_FLOAT_EQ(scoreRecords["Field"].distance.current, 12);
    EXPECT_FLOAT_EQ(scoreRecords["Field"].distance.best, 12);
    settings()->setGameSpeed(0);
    runFrames(2);
    EXPECT_FLOAT_EQ(scoreRecords[""].distance.current, 12) << "no scrolling, no distance";
}

TEST_F(GameFieldTest, WithoutAHealthModelTheGameIsOverAtOnceAndTheUiButtonsStop) {
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    auto* ui = dynamic_cast<KZPScreenUi*>(made->getUiLayer());
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->areButtonsEnabled());
    made->setGameOver(true);
    EXPECT_TRUE(made->isGameOver());
    EXPECT_FALSE(ui->areButtonsEnabled());
    // A second call must change nothing; one that took effect again could take another life or
    // start the end anew.
    made->setGameOver(true);
    EXPECT_TRUE(made->isGameOver()) << "once over, again is ignored";
}

TEST_F(GameFieldTest, TheScenesOwnButtonsAndPortsLeadToOtherScenesAndScreens) {
    KZModelObjectButton* next = button(scene, "Next");
    button(scene, "Options");
    auto* other = create<KZModelScreenScene>("KZModelScreenScene");
    other->setKey("Other");
    KZModelScreen* options = screen("Options");
    linkFlow();
    link(fieldNode, "Next", sceneNode(other));
    link(fieldNode, "Options", uiNode(options));
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);

    // The first flag asks for the pause. The screen is found by the name of the port, which is
    // linked to it in the flow.
    made->goToScreen("Options", true, false, false);
    EXPECT_EQ(navigator()->getCurrentUiName(), "Options");
    EXPECT_TRUE(made->isPaused()) << "paused as the port asks";
    EXPECT_EQ(made->getUiLayer()->getModel(), options);

    // The field is still paused from the screen before, and the scene's button works all the same.
    made->performButtonAction(next);
    // The change of scene needs frames to take place, so the running screen is looked up only
    // after them.
    runFrames(2);
    EXPECT_EQ(navigator()->getSceneName(), "Other");
    auto* shown = dynamic_cast<KZPScreenScene*>(runningScreen());
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, made);
    EXPECT_EQ(shown->getSceneModel(), other);
    // Both fields use the one shared controller, so it carries over from scene to scene.
    EXPECT_EQ(shown->getInputController(), KZPInputController::sharedInputController());
}
