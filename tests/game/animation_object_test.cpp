/*
 * Checks how KZPAnimationObject runs its clock, builds runtime children from the frames of a
 * KZModelAnimation and passes commands on to them. The fixture swaps the maker of asset children
 * for one that hands out recording TestChild nodes, while images become real KZPObjectImage nodes.
 * Children are made when the object is created, so a test fills the model first, creates the
 * object next and then reads what the children recorded. Child nodes are indexed by model frame,
 * but the fixture's own list holds only what the maker made, so the two indexes can differ.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "game/KZPAnimationChild.h"
#include "game/KZPAnimationObject.h"
#include "model/attributes/KZPAttributeSprite.h"
#include "model/media/KZModelAnimation.h"
#include "platform/graphics/ActionManager.h"
#include "platform/graphics/Sprite.h"
#include "tests/ui/UiFixture.h"
#include "ui/KZPObjectImage.h"

namespace {

// An asset model of a given class, a spawner or not.
class TestAsset : public KZModelObject {
public:
    // The animation picks a child's kind by the class name of its model, so this one C++ type can
    // pose as a unit, particles, a light or another kind.
    TestAsset(const std::string& className, bool spawner) : KZModelObject(className), spawner(spawner) {}
    bool hasSpawner() const override { return spawner; }
    bool spawner;
};

// A runtime child that records what the animation asks of it.
class TestChild : public engine::Node, public KZPAnimationChild {
public:
    static TestChild* create() {
        auto* child = new TestChild();
        child->init();
        return engine::autoreleased(child);
    }
    // Keeps the dt it was given, which tells children stepped at the animation's speed from those
    // stepped in real time; the number of entries counts the updates.
    void update(float dt) override { steps.push_back(dt); }
    void setAnimationAlpha(float value) override { alpha = value; }
    void restartAnimation() override { calls.push_back("restart"); }
    void stopAnimation() override { calls.push_back("stop"); }

    std::vector<float> steps;
    std::vector<std::string> calls;
    float alpha = 1;
};

class AnimationObjectTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The lambda refers to this fixture, so TearDown has to put the saved maker back before
        // the fixture goes.
        savedMaker = setAnimationChildMaker([this](KZModelObject* model, bool propagate) -> engine::Node* {
            asked.push_back(model->getClassName());
            propagated.push_back(propagate);
            // Refuses only after recording, so a test can still see that the child was asked for.
            if (refuse) return nullptr;
            TestChild* child = TestChild::create();
            made.push_back(child);
            return child;
        });
    }
    void TearDown() override {
        setAnimationChildMaker(std::move(savedMaker));
        UiFixture::TearDown();
    }

    KZModelAnimation* animation(float speed, float duration, bool looped = true) {
        auto* made = create<KZModelAnimation>(KZModelAnimation::kClassName);
        made->setAnimationSpeed(speed);
        made->setDuration(duration);
        made->setLooped(looped);
        return made;
    }
    KZModelObjectImage* imageIn(KZModelAnimation* in, int zDepth = 0) {
        auto* made = create<KZModelObjectImage>("KZModelObjectImage");
        made->setZDepth(zDepth);
        in->addFrame(made);
        return made;
    }
    // Made with new and added to the controller by hand, since the constructor needs a class name
    // that varies from call to call.
    TestAsset* assetIn(KZModelAnimation* in, const std::string& className, bool spawner = false, int zDepth = 0) {
        auto* made = new TestAsset(className, spawner);
        controller->addModel(made);
        made->setZDepth(zDepth);
        in->addFrame(made);
        return made;
    }
    // Updates that count the finish callbacks.
    int finishesOver(KZPAnimationObject* object, int updates, float dt) {
        int finishes = 0;
        object->setFinishCallback([&finishes] { ++finishes; });
        for (int i = 0; i < updates; ++i) object->update(dt);
        // The callback refers to a local, so it is taken off before returning. A callback set
        // earlier by the test is lost as well.
        object->setFinishCallback({});
        return finishes;
    }
    // In a running scene, as an owner's node would be: its actions run.
    static KZPAnimationObject* running(KZPAnimationObject* object) {
        // Entering by hand marks the node as running without a scene; the flipbook's actions would
        // otherwise stay paused.
        object->onEnter();
        return object;
    }
    // Gives the first child of an image node, or null when the node is missing, has no children or
    // that child is no sprite, so a test can assert on the result before using it.
    static engine::Sprite* spriteOf(engine::Node* image) {
        return image && !image->getChildren().empty() ? dynamic_cast<engine::Sprite*>(image->getChildren().front())
                                                      : nullptr;
    }

    std::vector<std::string> asked;
    std::vector<bool> propagated;
    // Filled in the order the maker was asked, so images take no index here. The pointers own
    // nothing and are good only while something else, normally the animation object, keeps the
    // children.
    std::vector<TestChild*> made;
    bool refuse = false;

private:
    KZPAnimationChildMaker savedMaker;
};

}  // namespace

TEST_F(AnimationObjectTest, TheClockCallsBackEachTimeItPassesTheDuration) {
    // The steps are sums of powers of two, so floats hold them exactly and reaching 1 differs
    // reliably from passing it: eight steps of 0.125 give exactly 1, which is not yet a finish.
    const struct {
        float speed, duration;
        bool visible;
        int updates;
        float dt;
        int finishes;
    } cases[] = {
        {2, 1, true, 20, 0.125f, 4},   // 0.25 a step: past 1 at every fifth
        {1, 1, true, 16, 0.125f, 1},   // the eighth step reaches 1, the ninth passes it
        {2, 0, true, 7, 0.125f, 7},    // duration 0: every visible update
        {2, 1, false, 20, 0.125f, 0},  // hidden: no time passes
        {1, 0, false, 5, 0.125f, 0},
    };
    for (const auto& c : cases) {
        KZPAnimationObject* object = KZPAnimationObject::create(animation(c.speed, c.duration));
        object->setVisible(c.visible);
        EXPECT_EQ(finishesOver(object, c.updates, c.dt), c.finishes)
            << "speed " << c.speed << " duration " << c.duration << " visible " << c.visible;
        if (!c.visible) {
            EXPECT_EQ(object->getTime(), 0);
        }
    }
}

TEST_F(AnimationObjectTest, ChildModelsFollowTheClockOnlyWhileVisible) {
    // The duration of 10 keeps the clock far from its end, so the times below are plain products:
    // 0.25 at speed 2 gives 0.5.
    KZModelAnimation* model = animation(2, 10);
    KZModelObjectImage* picture = imageIn(model);
    TestAsset* unit = assetIn(model, "KZModelObjectAssetUnit");
    TestAsset* particles = assetIn(model, "KZModelObjectAssetParticles");
    KZPAnimationObject* object = KZPAnimationObject::create(model);
    ASSERT_EQ(made.size(), 2u);

    object->update(0.25f);
    EXPECT_EQ(object->getTime(), 0.5f);
    EXPECT_EQ(picture->getAnimationTime(), 0.5f);
    EXPECT_EQ(unit->getAnimationTime(), 0.5f);
    EXPECT_EQ(dynamic_cast<KZPObjectImage*>(object->getChildNode(0))->getTimer(), 0.5f)
        << "images at the animation's speed";
    EXPECT_EQ(made[0]->steps, std::vector<float>{0.5f}) << "a unit at the animation's speed";
    EXPECT_EQ(made[1]->steps, std::vector<float>{0.25f}) << "particles in real time";
    // The particles' model follows the animation's clock, although its node was stepped by the
    // unscaled 0.25.
    EXPECT_EQ(particles->getAnimationTime(), 0.5f);

    object->setVisible(false);
    EXPECT_FALSE(object->getChildNode(0)->isVisible());
    EXPECT_FALSE(made[0]->isVisible());
    object->update(0.25f);
    EXPECT_EQ(object->getTime(), 0.5f);
    EXPECT_EQ(made[0]->steps.size(), 1u) << "hidden: children are not updated";
}

TEST_F(AnimationObjectTest, AOneShotAnimationPausesItsImagesAndStopsItsParticlesAtTheEnd) {
    for (bool looped : {true, false}) {
        KZModelAnimation* model = animation(1, 0.5f, looped);
        imageIn(model)->getImageAttribute()->setValue(atlasImage({11, 12, 13}));
        assetIn(model, "KZModelObjectAssetParticles");
        assetIn(model, "KZModelObjectAssetLight");
        // The second round would otherwise find the looped round's children at these indexes.
        made.clear();
        KZPAnimationObject* object = running(KZPAnimationObject::create(model));
        engine::Sprite* sprite = spriteOf(object->getChildNode(0));
        ASSERT_NE(sprite, nullptr);
        ASSERT_EQ(made.size(), 2u);

        // The clock reaches 0.25 and 0.5, which do not pass the duration of 0.5, and passes it on
        // the third update at 0.75.
        EXPECT_EQ(finishesOver(object, 3, 0.25f), 1);
        EXPECT_EQ(sprite->getActionManager()->isTargetPaused(sprite), !looped) << "looped " << looped;
        EXPECT_EQ(made[0]->calls, looped ? std::vector<std::string>{} : std::vector<std::string>{"stop"});
        EXPECT_TRUE(made[1]->calls.empty()) << "only particles stop";
        // A clock left at 0.75 would finish on all three updates; a single finish shows that it
        // went back after the end.
        EXPECT_EQ(finishesOver(object, 3, 0.25f), 1) << "the clock runs on";
    }
}

TEST_F(AnimationObjectTest, ChildrenByClassOfTheirModel) {
    KZModelAnimation* model = animation(1, 1);
    const char* const runtimeKinds[] = {"KZModelObjectAssetUnit",  "KZModelObjectAssetParticles",
                                        "KZModelObjectAssetLight", "KZModelObjectAssetTrail",
                                        "KZModelObjectAssetFlag",  "KZModelObjectAssetPowerup"};
    for (const char* kind : runtimeKinds) assetIn(model, kind);
    assetIn(model, "KZModelObjectAssetTeleport");
    auto* button = create<KZModelObjectButton>("KZModelObjectButton");
    model->addFrame(button);
    KZModelObjectImage* picture = imageIn(model);
    picture->setStickToEdge(true);

    KZPAnimationObject* object = KZPAnimationObject::create(model, true);
    EXPECT_EQ(asked, std::vector<std::string>(std::begin(runtimeKinds), std::end(runtimeKinds)));
    EXPECT_EQ(propagated, std::vector<bool>(6, true));
    // The child count has a slot for each model frame, six runtime kinds, teleport, button and
    // image making 9, with null where no node was made. The node's real children are the 7 that
    // exist.
    EXPECT_EQ(object->getChildCount(), 9);
    EXPECT_EQ(object->getChildrenCount(), 7u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(object->getChildNode(i), made[i]);
    EXPECT_EQ(object->getChildNode(6), nullptr) << "no runtime kind";
    EXPECT_EQ(object->getChildNode(7), nullptr) << "a button is no image here";
    ASSERT_NE(dynamic_cast<KZPObjectImage*>(object->getChildNode(8)), nullptr);
    EXPECT_FALSE(picture->isStickToEdge()) << "the model itself changes";
    EXPECT_EQ(object->getChildNode(9), nullptr);
}

TEST_F(AnimationObjectTest, ChildrenThatCannotBeMadeAreLeftOutAndKeepTheirDepth) {
    refuse = true;
    KZModelAnimation* model = animation(1, 1);
    TestAsset* spawner = assetIn(model, "KZModelObjectAssetUnit", true);
    KZPAnimationObject* object = KZPAnimationObject::create(model);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(propagated[0]);
    EXPECT_EQ(object->getChildNode(0), nullptr);
    // A spawner at depth 0 moves to -1 once its child is made, as the next test shows; with the
    // child refused it must stay.
    EXPECT_EQ(spawner->getZDepth(), 0);
}

TEST_F(AnimationObjectTest, ChildrenStartAtTheirTimeZeroPoseWithTheirDepthAsZOrder) {
    KZModelAnimation* model = animation(1, 1);
    TestAsset* spawner = assetIn(model, "KZModelObjectAssetUnit", true);
    TestAsset* deepSpawner = assetIn(model, "KZModelObjectAssetUnit", true, 3);
    TestAsset* plain = assetIn(model, "KZModelObjectAssetUnit", false, 5);
    plain->setPosition(engine::Point(10, 20));
    plain->addPositionAnimationKey(engine::Point(0, 0), 0, 0);
    plain->addPositionAnimationKey(engine::Point(100, 100), 1, 0);
    plain->setRotation(30);
    plain->setScale(engine::Point(2, 3));
    KZPAnimationObject* object = KZPAnimationObject::create(model);

    EXPECT_EQ(spawner->getZDepth(), -1) << "spawners draw behind";
    EXPECT_EQ(deepSpawner->getZDepth(), 3);
    ASSERT_EQ(model->getFrame(2), plain) << "the deepest comes last";
    engine::Node* node = object->getChildNode(2);
    ASSERT_NE(node, nullptr);
    // The expected position is asked of the model at time 0, so the test does not fix how the keys
    // combine with the base position.
    EXPECT_EQ(node->getPosition(), plain->getPosition(0, 0));
    EXPECT_EQ(node->getRotation(), 30);
    EXPECT_EQ(node->getScaleX(), 2);
    EXPECT_EQ(node->getScaleY(), 3);
    // Depths are read from the model after creation, so the first spawner's node must carry the
    // shifted -1.
    for (int i = 0; i < model->getFrameCount(); ++i)
        EXPECT_EQ(object->getChildNode(i)->getZOrder(), model->getFrame(i)->getZDepth());
}

TEST_F(AnimationObjectTest, TheParentsTagReachesEveryChild) {
    KZModelAnimation* model = animation(1, 1);
    imageIn(model);
    assetIn(model, "KZModelObjectAssetFlag");
    KZPAnimationObject* object = KZPAnimationObject::create(model);
    engine::Node* owner = engine::Node::create();
    owner->setTag(7);
    owner->addChild(object);
    EXPECT_EQ(object->getTag(), 7);
    EXPECT_EQ(object->getChildNode(0)->getTag(), 7);
    EXPECT_EQ(object->getChildNode(1)->getTag(), 7);
}

TEST_F(AnimationObjectTest, AlphaRestartStopAndFramesReachTheirChildren) {
    KZModelAnimation* model = animation(1, 5);
    KZModelObjectImage* picture = imageIn(model);
    picture->getImageAttribute()->setValue(atlasImage({11, 12, 13}));
    assetIn(model, "KZModelObjectAssetParticles");
    assetIn(model, "KZModelObjectAssetTrail");
    KZPAnimationObject* object = running(KZPAnimationObject::create(model));
    engine::Sprite* sprite = spriteOf(object->getChildNode(0));
    ASSERT_NE(sprite, nullptr);

    object->setAlpha(0.5f);
    EXPECT_EQ(made[0]->alpha, 0.5f);
    EXPECT_EQ(made[1]->alpha, 0.5f);
    object->setFrame(2);
    EXPECT_EQ(sprite->getTextureRect().size, engine::Size(16, 8)) << "frame 2";

    object->pauseAnimation();
    EXPECT_TRUE(sprite->getActionManager()->isTargetPaused(sprite));
    object->resumeAnimation();
    EXPECT_FALSE(sprite->getActionManager()->isTargetPaused(sprite));

    // Both the object's clock and the model's are moved off zero first, or the reset could not be
    // seen.
    object->update(1);
    model->setAnimationTime(3);
    object->restartAnimation();
    EXPECT_EQ(object->getTime(), 0);
    EXPECT_EQ(model->getAnimationTime(), 0);
    EXPECT_NE(sprite->getActionByTag(KZModelSpriteContainer::kFlipbookTag), nullptr);
    object->stopAnimation();
    EXPECT_EQ(sprite->getActionByTag(KZModelSpriteContainer::kFlipbookTag), nullptr);
    // Of the two recording children the particles hear restart and stop, while the trail only gets
    // the alpha.
    EXPECT_EQ(made[0]->calls, (std::vector<std::string>{"restart", "stop"}));
    EXPECT_TRUE(made[1]->calls.empty());
}

TEST_F(AnimationObjectTest, TotalFramesAtThirtyASecond) {
    // Part frames are dropped: 0.99 * 30 = 29.7 gives 29.
    const struct {
        float duration;
        int frames;
    } cases[] = {{1.5f, 45}, {0, 0}, {0.99f, 29}, {2, 60}};
    for (const auto& c : cases)
        EXPECT_EQ(KZPAnimationObject::create(animation(1, c.duration))->getTotalFrames(), c.frames) << c.duration;
}

TEST_F(AnimationObjectTest, TheBoundingRectHoldsTheScaledChildrenAroundItsPosition) {
    KZModelAnimation* model = animation(1, 1);
    assetIn(model, "KZModelObjectAssetUnit")->setScale(engine::Point(2, 1));
    assetIn(model, "KZModelObjectAssetUnit");
    KZPAnimationObject* object = KZPAnimationObject::create(model);
    EXPECT_EQ(object->getBoundingRect(), engine::Rect(0, 0, 0, 0)) << "the children have no size yet";
    // The first child is 10 wide at scale 2, so it reaches 10 either side of x 100; the second is
    // 40 high and reaches 20 either side of y 50. The far corner is therefore (110, 70).
    made[0]->setContentSize(engine::Size(10, 20));
    made[1]->setContentSize(engine::Size(4, 40));
    object->setPosition(100, 50);
    object->updateBoundingRect();
    // The zero rect it starts from is part of the union.
    EXPECT_EQ(object->getBoundingRect(), engine::Rect(0, 0, 110, 70));
}

TEST_F(AnimationObjectTest, WithoutAModelThereIsNothingToRun) {
    KZPAnimationObject* object = KZPAnimationObject::create(nullptr);
    int finishes = 0;
    object->setFinishCallback([&finishes] { ++finishes; });
    // A model of duration 0 would finish on this update; with no model at all the callback must
    // stay silent.
    object->update(1);
    object->restartAnimation();
    object->setAlpha(0.5f);
    EXPECT_EQ(finishes, 0);
    EXPECT_EQ(object->getTime(), 0);
    EXPECT_EQ(object->getChildCount(), 0);
    EXPECT_EQ(object->getChildNode(0), nullptr);
    EXPECT_EQ(object->getChildrenCount(), 0u);
    EXPECT_EQ(object->getTotalFrames(), 0);
    EXPECT_EQ(object->getBoundingRect(), engine::Rect());
}

TEST_F(AnimationObjectTest, AnAnimationModelRemovedMeanwhileStopsTheClock) {
    KZModelAnimation* model = animation(1, 0);
    KZPAnimationObject* object = KZPAnimationObject::create(model);
    // The object has no parent, so the test holds it until the release at the end.
    object->retain();
    bool removed = false;
    object->setFinishCallback([&] {
        // Guards against a second removal and release should the callback run again.
        if (removed) return;
        removed = true;
        model->remove();
        model->release();  // the registry no longer holds it
    });
    object->update(0.5f);  // the callback removes the model
    EXPECT_TRUE(removed);
    // The object's link to its model reads null once the model is gone, so the second update has
    // nothing to advance and the time stays 0.
    EXPECT_EQ(object->getModel(), nullptr);
    object->update(0.5f);
    EXPECT_EQ(object->getTime(), 0);
    object->release();
}

TEST_F(AnimationObjectTest, AFinishCallbackMayDropTheObjectDuringItsUpdate) {
    KZModelAnimation* model = animation(1, 0);
    imageIn(model);
    assetIn(model, "KZModelObjectAssetUnit");
    engine::Node* owner = engine::Node::create();
    owner->retain();
    KZPAnimationObject* object = KZPAnimationObject::create(model);
    owner->addChild(object);
    engine::AutoreleasePool::sharedPool().drain();  // the owner holds the only reference
    int finishes = 0;
    object->setFinishCallback([&] {
        ++finishes;
        // The next line still reads the captures of this very lambda, so update has to keep the
        // running callback alive while it is being replaced.
        object->setFinishCallback({});  // replaces the callback that runs
        owner->removeChild(object);     // drops the last reference
    });
    object->update(0.1f);  // the rest of the update still runs on a live object
    // From here on the object and its child may be gone, so only the counter, the owner and the
    // size of the list are looked at.
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(owner->getChildrenCount(), 0u);
    ASSERT_EQ(made.size(), 1u);
    owner->release();
}
