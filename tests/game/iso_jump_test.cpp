#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include <string>
#include <vector>

#include "game/KZComponentIsoJump.h"
#include "game/KZComponentSupport.h"
#include "game/KZPAnimationObject.h"
#include "game/KZPInputController.h"
#include "model/attributes/KZPAttributeAnimation.h"
#include "model/attributes/KZPAttributeBoolean.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributeShape.h"
#include "model/attributes/KZPAttributeSound.h"
#include "model/attributes/KZPAttributeSprite.h"
#include "game/KZPObjectAssetCharacter.h"
#include "model/classes/KZModelAssetCharacter.h"
#include "model/classes/KZModelAssetObstacle.h"
#include "model/classes/KZModelObjectAssetCharacter.h"
#include "progress/SettingsController.h"
#include "model/classes/KZModelObjectAsset.h"
#include "model/classes/KZModelComponentsInput.h"
#include "model/media/KZModelAnimation.h"
#include "model/media/KZModelPolygon.h"
#include "model/media/KZModelSound.h"
#include "platform/audio/AudioEngine.h"
#include "platform/graphics/Sprite.h"
#include "tests/game/FieldFixture.h"
#include "tests/support/KZStandInControls.h"

namespace {

// An asset object on the field whose body collides; it may die as a contact
// begins, inside the world's step.
class Jumper : public KZPObjectAsset {
public:
    explicit Jumper(KZModelObjectAsset* model) : KZPObjectAsset(model) { collisionMode = 1; }
    // Contacts begin while Box2D is stepping and the world is locked, so a death set here falls at
    // a time when the body can't be moved. The base handles the contact first.
    void beginContact(KZPObjectAsset* other, b2Contact* contact, bool known) override {
        KZPObjectAsset::beginContact(other, contact, known);
        if (diesOnContact) setState(kObjectStateDying);
    }
    bool diesOnContact = false;
};

// Sounds play on SDL's dummy driver.
class IsoJumpTest : public FieldFixture {
protected:
    // The audio engine is purged so that the next use opens it with the dummy driver, whose
    // variable is set by a member that exists before this runs. The field starts after that.
    void SetUp() override {
        FieldFixture::SetUp();
        engine::AudioEngine::purgeSharedAudioEngine();
        startField();
    }
    // The senders are given back before the field is torn down. The audio engine goes last but
    // still while the driver variable is set, since the members are destroyed after this returns.
    void TearDown() override {
        for (engine::Ref* sender : senders) sender->release();
        FieldFixture::TearDown();
        engine::AudioEngine::purgeSharedAudioEngine();
    }

    // Bound to the button "Jump", with a jump animation; the model's
    // defaults otherwise (50 points a second up for a quarter of a second,
    // then 100 down, one jump, 0.75 s at most).
    KZModelComponentIsoJump* jumpModel(const std::string& event = "kButton-Jump-0") {
        auto* made = create<KZModelComponentIsoJump>("KZModelComponentIsoJump");
        setEnum(made, "Event", event);
        // A jump without an animation is refused, so the helper always gives one. The case that
        // tests the refusal builds its own model for that reason.
        attribute<KZPAttributeAnimation>(made, "Animation")->setValue(animation(1));
        return made;
    }
    // Has no frames of its own, which is enough for cases that read only the position and
    // visibility of its node. The case about frames adds an image to it.
    KZModelAnimation* animation(float seconds) {
        auto* made = create<KZModelAnimation>(KZModelAnimation::kClassName);
        made->setDuration(seconds);
        made->setAnimationSpeed(1);
        return made;
    }
    template <class Attribute>
    static Attribute* attribute(KZModel* model, const char* name) {
        // A wrong name or a wrong type gives null, and the expectation then reports the name
        // before the caller goes on to use the pointer.
        auto* found = dynamic_cast<Attribute*>(model->getAttributeByName(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void setEnum(KZModel* model, const char* name, const std::string& key) {
        attribute<KZPAttributeEnum>(model, name)->setValue(key);
    }
    static void setNumber(KZModel* model, const char* name, float value) {
        attribute<KZPAttributeFloat>(model, name)->setValue(value);
    }
    static void setFlag(KZModel* model, const char* name, bool value) {
        attribute<KZPAttributeBoolean>(model, name)->setValue(value);
    }

    // On the field with a body whose outline is a square of that side; its
    // asset carries the components given, in that order.
    Jumper* jumper(KZModelComponentIsoJump* component, float side = 40, KZModelComponent* next = nullptr) {
        auto* asset = create<KZModelAssetObstacle>("KZModelAssetObstacle");
        asset->getCollisionShape()->setBox(engine::Size(side, side), engine::Point());
        // The cast gives both entries of the list the same type, as the loop needs. Null entries
        // are skipped, so an object can be made with no component at all.
        for (KZModelComponent* each : {static_cast<KZModelComponent*>(component), next})
            if (each) asset->addComponent(each);
        auto* placement = create<KZModelObjectAsset>("KZModelObjectAsset");
        placement->setAsset(asset);
        // Every object made here stands at the same point. Loops that make several therefore
        // remove each one before the next, while the case of a death in the world's step relies on
        // the overlap.
        placement->setPosition(engine::Point(300, 200));
        auto* made = engine::autoreleased(new Jumper(placement));
        field()->getGameLayer()->addChild(made, 3);
        made->setGameLayer(field()->getGameLayer());
        made->createBody(field()->getWorld(), true);
        return made;
    }
    static KZComponentIsoJump* jumpOf(KZPObject* owner) {
        // Returns the first jump component found, or null when the owner has none.
        for (KZComponent* component : owner->getComponents())
            if (auto* jump = dynamic_cast<KZComponentIsoJump*>(component)) return jump;
        return nullptr;
    }

    // A control of the kind under that name, as the sender of its actions;
    // kept for the whole case.
    engine::Ref* control(const char* className, const std::string& name) {
        engine::Ref* sender = testsupport::makeControlSender(testsupport::addStandInControl(className, name));
        // This reference is what keeps the sender alive while frames run; TearDown releases it.
        sender->retain();
        senders.push_back(sender);
        return sender;
    }
    // Releases are sent this way too. Letting go of a button is an action of its own, 12 after 11,
    // so a release also arrives as an action that begins.
    static void began(int action, engine::Ref* sender) {
        KZPInputController::sharedInputController()->actionBegan(action, sender);
    }
    // Frames until the jump lands, at most a few seconds of them; the
    // number run.
    static int framesUntilLanded(KZComponentIsoJump* jump) {
        // Stops at 600 frames, or 10 seconds, so a jump that doesn't land can't hang the test. A
        // result of 600 means that it was still in the air, and 0 that no jump was under way at
        // the call.
        int frames = 0;
        while (jump->isJumping() && frames < 600) {
            runFrames(1);
            ++frames;
        }
        return frames;
    }
    // The base is at 0, so the node's own y is the height of the jump. The body's position would
    // not show it.
    static float height(KZComponentIsoJump* jump) { return jump->getJumpAnimation()->getPositionY(); }
    // Pressed and rising at 50 points a second times the speed for that
    // many frames.
    Jumper* risingFor(int frames, float speed = 1) {
        KZModelComponentIsoJump* model = jumpModel();
        // With a timeout and a duration of 10 seconds, neither the fall nor the end comes within
        // the few frames that the cases run, and the rise stays even.
        setNumber(model, "Jump Speed", speed);
        setNumber(model, "Jump Timeout", 10);
        setNumber(model, "Jump Duration", 10);
        Jumper* owner = jumper(model);
        began(11, control("KZModelObjectButtonControl", "Jump"));
        runFrames(frames);
        return owner;
    }
    // In the air for a frame, with a 10-point square of its own on a
    // 40-point one.
    Jumper* inTheAirWithOutline() {
        // The default times are kept, so the jump comes down by itself and the cases can compare
        // the body in the air with the body after the landing.
        KZModelComponentIsoJump* model = jumpModel();
        attribute<KZPAttributeShape>(model, "Collision Shape")
            ->getValue()
            ->setBox(engine::Size(10, 10), engine::Point());
        Jumper* owner = jumper(model, 40);
        began(11, control("KZModelObjectButtonControl", "Jump"));
        runFrames(1);
        return owner;
    }

    // Set while the fixture is being constructed, hence before SetUp and before the audio engine
    // is opened.
    testsupport::ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    testsupport::StandInControlClasses controls;
    std::vector<engine::Ref*> senders;
};

// Box2D links the fixtures of a body in a list and keeps no public count, so this walks it. More
// than one would mean that an outline was added and the old one not removed.
int fixtureCount(b2Body* body) {
    int count = 0;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) ++count;
    return count;
}

// Half the width of the body's only fixture, in points.
float halfWidth(b2Body* body) {
    // Expects a body with at least one fixture. Box2D's bounds are in metres and reach a little
    // beyond a polygon by its skin, so the callers allow half a point.
    const b2AABB box = body->GetFixtureList()->GetAABB(0);
    return (box.upperBound.x - box.lowerBound.x) / 2 / kMetresPerPoint;
}

}  // namespace

TEST_F(IsoJumpTest, PressesAndReleasesOfTheBoundControlAskForJumps) {
    // The last part of the event selects the action: for a swipe, 2 answers to 15 and not to 13.
    // With activation on release, a press holds the control but starts no jump, and the release
    // starts one even though no press came before it in that case. A wrong name or a wrong action
    // leaves everything off.
    const struct {
        const char* event;
        bool onRelease;
        const char* className;
        const char* name;
        int action;
        bool held;
        bool jumps;
    } cases[] = {
        {"kButton-Jump-0", false, "KZModelObjectButtonControl", "Jump", 11, true, true},
        {"kButton-Jump-0", false, "KZModelObjectButtonControl", "Other", 11, false, false},
        {"kButton-Jump-0", false, "KZModelObjectButtonControl", "Jump", 12, false, false},
        {"kButton-Jump-0", true, "KZModelObjectButtonControl", "Jump", 11, true, false},
        {"kButton-Jump-0", true, "KZModelObjectButtonControl", "Jump", 12, false, true},
        // State B of a switch presses on 12.
        {"kSwitch-Jump-1", false, "KZModelObjectButtonSwitch", "Jump", 12, true, true},
        {"kSwitch-Jump-1", false, "KZModelObjectButtonSwitch", "Jump", 11, false, false},
        // Up.
        {"kSwipe-Jump-2", false, "KZModelObjectSwipeControl", "Jump", 15, true, true},
        {"kSwipe-Jump-2", false, "KZModelObjectSwipeControl", "Jump", 13, false, false},
        // The name may hold dashes.
        {"kButton-Big-Jump-0", false, "KZModelObjectButtonControl", "Big-Jump", 11, true, true},
        {"kEventNone", false, "KZModelObjectButtonControl", "Jump", 11, false, false},
    };
    for (const auto& c : cases) {
        KZModelComponentIsoJump* model = jumpModel(c.event);
        setFlag(model, "Activate On Release", c.onRelease);
        Jumper* owner = jumper(model);
        KZComponentIsoJump* jump = jumpOf(owner);
        ASSERT_NE(jump, nullptr);
        engine::Ref* sender = control(c.className, c.name);
        began(c.action, sender);
        // Sending the action only makes the request; the frame gives the component an update in
        // which to act on it.
        runFrames(1);
        EXPECT_EQ(jump->isHeld(), c.held) << c.event << " " << c.name << " " << c.action;
        EXPECT_EQ(jump->isJumping(), c.jumps) << c.event << " " << c.name << " " << c.action;
        EXPECT_EQ(jump->isEnabled(), c.jumps) << c.event << " " << c.name << " " << c.action;
        // The next case uses the same place and often the same control name, so this owner must
        // not stay on the field to take part in it.
        owner->removeFromParentAndCleanup(true);
    }
}

TEST_F(IsoJumpTest, ASecondJumpInTheAirPlaysTheDoubleJumpSoundAndAThirdIsRefused) {
    KZModelComponentIsoJump* model = jumpModel();
    setNumber(model, "Jump Count", 2);
    // Without a timeout the rise slows down from the start, by 100 points a second each second.
    // Ten frames later the speed is about 33, which lets a restart at 50 be told from a jump that
    // simply goes on. The long duration keeps the end of the jump out of the way.
    setNumber(model, "Jump Timeout", 0);
    setNumber(model, "Jump Duration", 10);
    KZModelSound* first = soundModel();
    KZModelSound* second = soundModel();
    attribute<KZPAttributeSound>(model, "Jump Sound")->setValue(first);
    attribute<KZPAttributeSound>(model, "Double Jump Sound")->setValue(second);
    KZComponentIsoJump* jump = jumpOf(jumper(model));
    engine::Ref* button = control("KZModelObjectButtonControl", "Jump");

    began(11, button);
    runFrames(1);
    ASSERT_TRUE(jump->isJumping());
    EXPECT_TRUE(first->isPlaying());
    EXPECT_FALSE(second->isPlaying());
    runFrames(10);
    ASSERT_LT(jump->getJumpVelocity().y, 50);

    began(11, button);
    runFrames(1);
    EXPECT_EQ(jump->getJumpsDone(), 2);
    EXPECT_TRUE(second->isPlaying());
    EXPECT_FLOAT_EQ(jump->getJumpVelocity().y, 50) << "the rise starts again at full speed";
    runFrames(10);
    // Still upward at about 33, but getting slower. A refused press must let it go on sinking, so
    // the speed after the next frame has to be lower and not back at 50.
    const float falling = jump->getJumpVelocity().y;

    began(11, button);
    runFrames(1);
    EXPECT_EQ(jump->getJumpsDone(), 2);
    EXPECT_LT(jump->getJumpVelocity().y, falling);

    framesUntilLanded(jump);
    // The landing clears the count and stops both sounds, so the next press is a first jump again
    // and not a third.
    EXPECT_EQ(jump->getJumpsDone(), 0);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_FALSE(second->isPlaying());
    began(11, button);
    runFrames(1);
    EXPECT_EQ(jump->getJumpsDone(), 1) << "a landing allows jumps again";
}

TEST_F(IsoJumpTest, WithContinuousJumpAHeldControlJumpsAgainAtTheFirstUpdateAfterLanding) {
    // The second case lets go in mid-air, which calls off the repeat. The third keeps holding but
    // without the flag, so holding alone isn't enough.
    const struct {
        bool continuous;
        bool release;
        bool again;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        KZModelComponentIsoJump* model = jumpModel();
        setFlag(model, "Continuous Jump", c.continuous);
        Jumper* owner = jumper(model);
        KZComponentIsoJump* jump = jumpOf(owner);
        engine::Ref* button = control("KZModelObjectButtonControl", "Jump");
        began(11, button);
        runFrames(1);
        ASSERT_TRUE(jump->isJumping());
        if (c.release) began(12, button);
        // Makes sure that the jump really ended. If the frames had merely run out, the check for a
        // new jump below would see the old one.
        ASSERT_LT(framesUntilLanded(jump), 600);
        runFrames(1);
        EXPECT_EQ(jump->isJumping(), c.again) << c.continuous << c.release;
        owner->removeFromParentAndCleanup(true);
    }
}

TEST_F(IsoJumpTest, ASwipeNeverReleasesSoItsControlStaysHeld) {
    KZModelComponentIsoJump* model = jumpModel("kSwipe-Pad-3");
    setFlag(model, "Continuous Jump", true);
    KZComponentIsoJump* jump = jumpOf(jumper(model));
    engine::Ref* pad = control("KZModelObjectSwipeControl", "Pad");
    // 16 is the action that fits the 3 at the end of the event. The 12 that follows would end the
    // hold of a button, but for a swipe it changes nothing.
    began(16, pad);
    // Nothing that a swipe sends reaches the release.
    began(12, pad);
    runFrames(1);
    EXPECT_TRUE(jump->isHeld());
    framesUntilLanded(jump);
    runFrames(1);
    EXPECT_TRUE(jump->isHeld());
    EXPECT_TRUE(jump->isJumping()) << "held, so the next jump follows the landing";
}

TEST_F(IsoJumpTest, TheJumpEndsAfterItsDurationWithTheNodesBackAtTheBase) {
    KZModelComponentIsoJump* model = jumpModel();
    // The timeout is longer than the duration, so the object is still rising at full speed when
    // the time is up. It can't have landed by falling back, which leaves the duration as the
    // cause.
    setNumber(model, "Jump Timeout", 10);
    Jumper* owner = jumper(model);
    KZComponentIsoJump* jump = jumpOf(owner);
    // A second node on the owner, to show that a jump carries what is attached along with its own
    // animation and puts both back.
    KZPAnimationObject* attached = KZPAnimationObject::create(animation(1));
    owner->addChildObject(attached);
    began(11, control("KZModelObjectButtonControl", "Jump"));

    // 45 frames make 0.75 s, give or take the float sum.
    runFrames(44);
    ASSERT_TRUE(jump->isJumping());
    EXPECT_EQ(owner->getCurrentStateAnimation(), jump->getJumpAnimation());
    // 44 frames at 50 points a second come to about 36.7 points.
    EXPECT_GT(height(jump), 35);
    EXPECT_FLOAT_EQ(attached->getPositionY(), height(jump));
    EXPECT_FALSE(owner->hasMotionControl());
    // Two frames instead of one, so that the check doesn't depend on how the sum of the frame
    // times is rounded at exactly 0.75 s.
    runFrames(2);
    EXPECT_FALSE(jump->isJumping());
    EXPECT_EQ(jump->getJumpAnimation()->getPosition(), engine::Point(0, 0));
    EXPECT_EQ(attached->getPosition(), engine::Point(0, 0));
    EXPECT_FALSE(jump->getJumpAnimation()->isVisible());
    EXPECT_EQ(owner->getCurrentStateAnimation(), nullptr);
    EXPECT_TRUE(owner->hasMotionControl());
    EXPECT_EQ(owner->getState(), kObjectStateIdle);
}

TEST_F(IsoJumpTest, TheRiseIsInPointsPerSecondTimesTheJumpSpeedAndLeavesTheBodyAlone) {
    for (const float speed : {1.0f, 2.5f}) {
        // The body is read after 12 frames and again after 24, both in the air. The height counts
        // all 24: 20 points at a speed of 1 and 50 at 2.5.
        Jumper* owner = risingFor(12, speed);
        const b2Vec2 body = owner->getBody()->GetPosition();
        runFrames(12);
        EXPECT_NEAR(height(jumpOf(owner)), 24 * 50 * speed / 60, 0.01f) << speed;
        EXPECT_EQ(owner->getBody()->GetPosition(), body);
        owner->removeFromParentAndCleanup(true);
    }
}

TEST_F(IsoJumpTest, ARiseBackToTheBaseLandsAndTheShadowShowsOnlyInTheAir) {
    KZModelComponentIsoJump* model = jumpModel();
    attribute<KZPAttributeAnimation>(model, "Ground")->setValue(animation(1));
    // Longer than the flight, so that only the return to the base can end this jump.
    setNumber(model, "Jump Duration", 10);
    Jumper* owner = jumper(model);
    KZComponentIsoJump* jump = jumpOf(owner);
    KZPAnimationObject* shadow = jump->getShadow();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->getParent(), owner);
    EXPECT_FALSE(shadow->isVisible());

    began(11, control("KZModelObjectButtonControl", "Jump"));
    runFrames(1);
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_GT(jump->getJumpAnimation()->getZOrder(), shadow->getZOrder());
    // 0.25 s up at 50, then 100 down: back at the base after about 1.46 s,
    // long before its duration.
    const int frames = framesUntilLanded(jump);
    // The first quarter second gains 12.5 points. From there 50 up against 100 down takes about
    // 1.21 s to come back to 0, which makes 1.46 s or some 87 frames in all. One of them ran
    // before the count began.
    EXPECT_NEAR(frames, 88, 3);
    EXPECT_EQ(jump->getJumpAnimation()->getPosition(), engine::Point(0, 0));
    EXPECT_FALSE(shadow->isVisible());
    EXPECT_EQ(shadow->getPosition(), engine::Point(0, 0)) << "the shadow stays at the body";
}

TEST_F(IsoJumpTest, TheJumpDrivesTheFrameOfItsAnimationAtTheStartTheTopAndTheFall) {
    // Three frames: 16 x 16, 8 x 16 at the top, 4 x 4 falling.
    KZModelAnimation* frames = animation(0.1f);
    auto* image = create<KZModelObjectImage>("KZModelObjectImage");
    image->getImageAttribute()->setValue(atlasImage({11, 12, 13, 14}));
    frames->addFrame(image);
    KZModelComponentIsoJump* model = jumpModel();
    attribute<KZPAttributeAnimation>(model, "Animation")->setValue(frames);
    setFlag(model, "Syncronize Animation", true);
    setNumber(model, "Jump Duration", 10);
    KZComponentIsoJump* jump = jumpOf(jumper(model));
    ASSERT_EQ(jump->getJumpAnimation()->getTotalFrames(), 3);
    auto* node = jump->getJumpAnimation()->getChildNode(0);
    ASSERT_NE(node, nullptr);
    ASSERT_FALSE(node->getChildren().empty());
    // The size of the sprite's texture rectangle tells which frame is showing, as the three differ
    // in size.
    auto* sprite = dynamic_cast<engine::Sprite*>(node->getChildren().front());
    ASSERT_NE(sprite, nullptr);

    began(11, control("KZModelObjectButtonControl", "Jump"));
    runFrames(1);
    EXPECT_EQ(sprite->getTextureRect().size, engine::Size(16, 16)) << "rising";
    while (jump->isJumping() && jump->getJumpVelocity().y > 0) runFrames(1);
    EXPECT_EQ(sprite->getTextureRect().size, engine::Size(8, 16)) << "at the top";
    while (jump->isJumping() && jump->getJumpVelocity().y > -50) runFrames(1);
    // Going from 50 to -50 takes one second, so this point comes about 1.25 s after the start and
    // before the landing at 1.46 s. Had it landed already, the first frame would be showing again.
    ASSERT_TRUE(jump->isJumping());
    EXPECT_EQ(sprite->getTextureRect().size, engine::Size(4, 4)) << "falling";
    framesUntilLanded(jump);
    EXPECT_EQ(sprite->getTextureRect().size, engine::Size(16, 16)) << "landed";
}

TEST_F(IsoJumpTest, TheBodyTakesTheJumpOutlineInTheAirAndItsOwnBack) {
    Jumper* owner = inTheAirWithOutline();
    KZComponentIsoJump* jump = jumpOf(owner);
    b2Body* body = owner->getBody();
    ASSERT_NE(body, nullptr);
    // Still one fixture in the air: the outline of the jump takes the place of the body's own and
    // isn't added to it.
    ASSERT_EQ(fixtureCount(body), 1);
    EXPECT_NEAR(halfWidth(body), 5, 0.5f);
    // The owner is looked up from a fixture in contacts, so the new fixture has to lead to the
    // same object as the old one did.
    EXPECT_EQ(getBodyOwner<KZPObjectAsset>(body->GetFixtureList()), owner);
    framesUntilLanded(jump);
    ASSERT_EQ(fixtureCount(body), 1);
    EXPECT_NEAR(halfWidth(body), 20, 0.5f);
    EXPECT_EQ(getBodyOwner<KZPObjectAsset>(body->GetFixtureList()), owner);
}

TEST_F(IsoJumpTest, ALandingLeavesAloneTheFixtureThatAnotherSwapPutInPlace) {
    Jumper* owner = inTheAirWithOutline();
    KZComponentIsoJump* jump = jumpOf(owner);
    b2Body* body = owner->getBody();
    // The jump has swapped the outline and would put the old one back on landing. The case needs
    // this state before a second swap comes on top.
    ASSERT_TRUE(jump->hasShapeSwap());

    // Another component's swap in the air, with an outline of its own.
    KZModelPolygon* wide = KZPAttributeShape::createShapeModel(KZPAttributeShape::kShapePolygon);
    wide->setBox(engine::Size(60, 60), engine::Point());
    KZPShapeSwap other;
    // This removes the fixture that the jump had put in place. The landing must notice that its
    // own is gone: restoring the 40-point outline would give a half width of 20, where the
    // 60-point one gives 30.
    ASSERT_TRUE(KZPSwapShapeFixture(owner, wide, other));

    framesUntilLanded(jump);
    ASSERT_EQ(fixtureCount(body), 1);
    EXPECT_NEAR(halfWidth(body), 30, 0.5f) << "the other swap's fixture stays";
}

TEST_F(IsoJumpTest, DyingMidJumpLiftsBodyAndNodeByTheJumpHeight) {
    Jumper* owner = risingFor(12);
    KZComponentIsoJump* jump = jumpOf(owner);
    // Read before the death, because dying sets the animation back to 0. Twelve frames at 50
    // points a second make about 10 points.
    const float h = height(jump);
    ASSERT_GT(h, 5);
    const engine::Point node = owner->getPosition();
    const b2Vec2 body = owner->getBody()->GetPosition();

    owner->setState(kObjectStateDying);
    EXPECT_FALSE(jump->isJumping());
    // The height moves from the animation to the object: the node goes up by as much as the
    // animation comes down, so the picture stays where it was. The body has to follow, in metres,
    // or it would be left below on the ground.
    EXPECT_FLOAT_EQ(owner->getPositionY(), node.y + h);
    EXPECT_NEAR(owner->getBody()->GetPosition().y, body.y + h * kMetresPerPoint, 1e-4f);
    EXPECT_FLOAT_EQ(owner->getBody()->GetPosition().x, body.x);
    EXPECT_EQ(jump->getJumpAnimation()->getPosition(), engine::Point(0, 0));
    EXPECT_FALSE(jump->getJumpAnimation()->isVisible());
    EXPECT_NE(owner->getCurrentStateAnimation(), jump->getJumpAnimation());
    // The jump ends at once with the change of state, but the component is checked as switched off
    // only after one more frame.
    runFrames(1);
    EXPECT_FALSE(jump->isEnabled());
}

TEST_F(IsoJumpTest, ADeathInsideTheWorldsStepLiftsTheBodyAtTheOwnersNextUpdate) {
    Jumper* owner = risingFor(12);
    KZComponentIsoJump* jump = jumpOf(owner);
    const float h = height(jump);
    const b2Vec2 body = owner->getBody()->GetPosition();

    // A falling box that the owner touches at the next step.
    Jumper* box = jumper(nullptr);
    // Box2D makes no contact between two bodies when neither is dynamic, so one of them has to be.
    // Both stand at the same point and touch at the next step.
    field()->getWorld()->setType(box->getBody(), b2_dynamicBody);
    owner->diesOnContact = true;
    // Steps the world by itself. A whole frame would update the owner as well, and the moment
    // between the death and the lifting of the body couldn't be seen.
    field()->getWorld()->step(1.0f / 60, 6, 6);
    ASSERT_EQ(owner->getState(), kObjectStateDying);
    EXPECT_FLOAT_EQ(owner->getBody()->GetPosition().y, body.y) << "the world was locked";
    // The lift that the locked world refused was kept, and this update makes up for it by the
    // height at the time of death.
    owner->update(1.0f / 60);
    EXPECT_NEAR(owner->getBody()->GetPosition().y, body.y + h * kMetresPerPoint, 1e-4f);
}

TEST_F(IsoJumpTest, AMoveComponentOfTheOwnerStartsOnlyOnceTheJumpHasLanded) {
    auto* move = create<KZModelComponentMove>("KZModelComponentMove");
    setEnum(move, "Event", "kButton-Go-0");
    // The jump comes first and the move second, so the last component of the owner is the one that
    // has to wait.
    Jumper* owner = jumper(jumpModel(), 40, move);
    KZComponentIsoJump* jump = jumpOf(owner);
    ASSERT_EQ(owner->getComponents().size(), 2u);
    KZComponent* mover = owner->getComponents().back();

    began(11, control("KZModelObjectButtonControl", "Jump"));
    runFrames(1);
    // Pressed in mid-air. The request isn't dropped: nothing presses again later, yet the move
    // starts in the frame after the landing.
    began(11, control("KZModelObjectButtonControl", "Go"));
    runFrames(5);
    EXPECT_FALSE(mover->isEnabled());
    framesUntilLanded(jump);
    runFrames(1);
    EXPECT_TRUE(mover->isEnabled());
}

TEST_F(IsoJumpTest, ACharacterLandsAsOnTheGround) {
    // The first character is the selected one.
    KZPSettingsController::purgeSharedSettingsController();
    auto* asset = create<KZModelAssetCharacter>("KZModelAssetCharacter");
    asset->getCollisionShape()->setBox(engine::Size(20, 40), engine::Point());
    KZModelSound* ground = soundModel();
    attribute<KZPAttributeSound>(asset, "Ground Collision")->setValue(ground);
    asset->addComponent(jumpModel());
    jumper(nullptr, 40);  // the ground, its top at 220
    auto* placement = create<KZModelObjectAssetCharacter>("KZModelObjectAssetCharacter");
    // The character is 40 points high, so its feet start at 230 and it drops 10 points to the
    // ground.
    placement->setPosition({300, 250});
    auto* character = dynamic_cast<KZPObjectAssetCharacter*>(placeOnField(field(), placement));
    ASSERT_NE(character, nullptr);
    // Gives the fall up to 300 frames, or five seconds, and the assert after it tells landing from
    // running out of frames.
    for (int i = 0; i < 300 && !character->isGrounded(); ++i) runFrames(1);
    ASSERT_TRUE(character->isGrounded());
    // The first landing may have started this sound. It is stopped so that hearing it later can
    // come only from the end of the jump.
    ground->stop();
    KZComponentIsoJump* jump = jumpOf(character);

    began(11, control("KZModelObjectButtonControl", "Jump"));
    runFrames(1);
    ASSERT_TRUE(jump->isJumping());
    EXPECT_FALSE(character->hasMotionControl());
    framesUntilLanded(jump);
    EXPECT_TRUE(ground->isPlaying()) << "grounded again";
    // The jump takes motion control from the character in the air. Unless the landing gave it
    // back, the character couldn't be steered afterwards.
    EXPECT_TRUE(character->hasMotionControl());
}

TEST_F(IsoJumpTest, WithoutAnAnimationThereIsNoJump) {
    auto* model = create<KZModelComponentIsoJump>("KZModelComponentIsoJump");
    setEnum(model, "Event", "kButton-Jump-0");
    KZComponentIsoJump* jump = jumpOf(jumper(model));
    began(11, control("KZModelObjectButtonControl", "Jump"));
    runFrames(1);
    // The press is still noted, so the missing animation stops only the jump and not the tracking
    // of the control.
    EXPECT_TRUE(jump->isHeld());
    EXPECT_FALSE(jump->isJumping());
}
