/*
 * Tests an animation model whose frames are other registered models, kept sorted by depth. Most
 * tests write records to files and load them through the fixture, attributes first and connections
 * second, so that the frames exist when the animation looks up its child ids. The later tests
 * follow ownership through clone, remove and clean, and check that an update is passed on to the
 * frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/media/KZModelAnimation.h"
#include "tests/model/media/MediaFixture.h"

namespace {

class AnimationTest : public MediaFixture {
protected:
    std::string object(unsigned id, int zDepth) {
        return record(id, "TestObject", entry("zDepth", std::to_string(zDepth)));
    }
    // Gives the frames' ids in the animation's current order, so one comparison checks both
    // membership and sorting.
    std::vector<unsigned> childIds(const KZModelAnimation* animation) {
        std::vector<unsigned> ids;
        for (int i = 0; i < animation->getFrameCount(); ++i) ids.push_back(animation->getFrame(i)->getId());
        return ids;
    }
};

TEST_F(AnimationTest, ChildrenSortByDepthKeepingTheFileOrderOfEqualDepths) {
    load({object(5, 2), object(3, 0), object(9, 2), object(7, -1), record(1, "KZModelAnimation")},
         {record(1, "KZModelAnimation", idList("children", {"5", "3", "9"}))});
    KZModelAnimation* animation = model<KZModelAnimation>(1);
    // The file lists 5, 3, 9 with depths 2, 0, 2: 3 moves to the front, and 5 stays ahead of 9
    // because equal depths keep their listed order.
    EXPECT_EQ(childIds(animation), (std::vector<unsigned>{3, 5, 9}));
    animation->addFrame(model<KZModelObject>(7));
    // Adding a frame sorts it in as well: depth -1 puts 7 before the others rather than at the
    // end.
    EXPECT_EQ(childIds(animation), (std::vector<unsigned>{7, 3, 5, 9}));
    // Four frames make 0 to 3 the valid indexes; one step outside at either end gives null.
    EXPECT_EQ(animation->getFrame(4), nullptr);
    EXPECT_EQ(animation->getFrame(-1), nullptr);
    const engine::Array* written = animation->getConnectionsDictionary()->arrayForKey("children");
    ASSERT_NE(written, nullptr);
    // The children are written in sorted order, not in the order in which they were read.
    EXPECT_EQ(static_cast<engine::String*>(written->objectAtIndex(0))->getString(), "7");
}

TEST_F(AnimationTest, ChildrenAreObjectModelsOnly) {
    engine::ScopedLogCapture log;
    // Child 6 exists but is no object model, and 404 has no model at all. Both are dropped without
    // stopping the read, so 5, listed between them, still becomes a frame.
    load({object(5, 0), record(6, "KZModelSprite"), record(1, "KZModelAnimation")},
         {record(1, "KZModelAnimation", idList("children", {"6", "5", "404"}))});
    EXPECT_EQ(childIds(model<KZModelAnimation>(1)), (std::vector<unsigned>{5}));
    EXPECT_TRUE(log.contains("[KZModelAnimation] - object type id mismatch"));
}

TEST_F(AnimationTest, FileKeys) {
    const struct {
        std::string keys;
        bool looped;
        float speed, duration;
    } cases[] = {
        {"", true, 0, 0},  // a missing speed is 0: the animation stands still
        {entry("looped", "0") + entry("animationSpeed", "1.5") + entry("duration", "2"), false, 1.5f, 2},
        {entry("looped", ""), true, 0, 0},
    };
    // The cases share one registry, so each takes the next id. The second case therefore stays
    // available as model 2 for the write check after the loop.
    unsigned id = 1;
    for (const auto& c : cases) {
        load({record(id, "KZModelAnimation", c.keys)});
        KZModelAnimation* animation = model<KZModelAnimation>(id++);
        EXPECT_EQ(animation->isLooped(), c.looped) << c.keys;
        EXPECT_EQ(animation->getAnimationSpeed(), c.speed) << c.keys;
        EXPECT_EQ(animation->getDuration(), c.duration) << c.keys;
    }
    engine::Dictionary* written = model<KZModelAnimation>(2)->getDictionary();
    // A false flag is written as "0", and a float with six decimals.
    EXPECT_EQ(written->valueForKey("looped"), "0");
    EXPECT_EQ(written->valueForKey("animationSpeed"), "1.500000");
}

TEST_F(AnimationTest, CloneRegistersCopiesOfTheChildrenAndRemoveTakesThemAlong) {
    load({object(5, 1), object(3, 0), record(1, "KZModelAnimation", entry("looped", "0") + entry("duration", "2"))},
         {record(1, "KZModelAnimation", idList("children", {"5", "3"}))});
    KZModelAnimation* animation = model<KZModelAnimation>(1);
    const std::size_t before = controller->getModelsOfClass("TestObject").size();
    auto* copy = dynamic_cast<KZModelAnimation*>(animation->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(controller->getModelById(copy->getId()), copy);
    EXPECT_EQ(controller->getModelsOfClass("TestObject").size(), before + 2);
    ASSERT_EQ(copy->getFrameCount(), 2);
    EXPECT_EQ(copy->getFrame(0)->getZDepth(), 0);
    EXPECT_EQ(copy->getFrame(1)->getZDepth(), 1);
    EXPECT_NE(copy->getFrame(0), animation->getFrame(0));
    EXPECT_FALSE(copy->isLooped());
    EXPECT_EQ(copy->getDuration(), 2);

    // The frames are collected before remove(), which takes them out of the registry together with
    // the animation. From then on the registry will not release these three, so the fixture does
    // it in TearDown.
    for (KZModel* gone : {static_cast<KZModel*>(animation), static_cast<KZModel*>(animation->getFrame(0)),
                          static_cast<KZModel*>(animation->getFrame(1))})
        removedByTest(gone);
    animation->remove();
    EXPECT_EQ(controller->getModelById(1), nullptr);
    EXPECT_EQ(controller->getModelById(3), nullptr);
    EXPECT_EQ(controller->getModelById(5), nullptr);
    EXPECT_EQ(controller->getModelsOfClass("TestObject").size(), 2u);  // the copy's
}

// A cloned animation holds its frames as a loaded one does: the registry
// keeps each frame's own reference and the animation adds one, so a frame
// goes exactly when both have let go of it, and never before.
TEST_F(AnimationTest, ClonedFramesGoWithTheAnimationExactlyAsLoadedOnes) {
    // Counts its living instances through a shared counter. It overrides clone() so that copies
    // are of this type too and get counted; the inherited one would make plain TestObjects.
    struct Counted : TestObject {
        explicit Counted(int* alive) : TestObject("CountedObject"), alive(alive) { ++*alive; }
        ~Counted() override { --*alive; }
        KZModel* clone() override { return finishClone(new Counted(alive)); }
        int* alive;
    };
    // Each Counted object keeps a pointer to this local variable, so all of them must be gone
    // before the test ends; the clean() in each round sees to that.
    int alive = 0;
    controller->registerFactory("CountedObject", [&alive] { return new Counted(&alive); });
    const struct {
        const char* name;
        bool cloned;
        bool removed;  // else the registry lets go of it
    } cases[] = {
        {"loaded, registry cleaned", false, false},
        {"cloned, registry cleaned", true, false},
        {"cloned, removed and released", true, true},
    };
    for (const auto& c : cases) {
        load({record(5, "CountedObject"), record(3, "CountedObject"), record(1, "KZModelAnimation")},
             {record(1, "KZModelAnimation", idList("children", {"5", "3"}))});
        KZModelAnimation* animation = model<KZModelAnimation>(1);
        ASSERT_EQ(alive, 2) << c.name;
        if (c.cloned) {
            auto* copy = static_cast<KZModelAnimation*>(animation->clone());
            ASSERT_EQ(alive, 4) << c.name;
            ASSERT_EQ(copy->getFrameCount(), 2) << c.name;
            if (c.removed) {
                // The pointers are taken while the copy still has its frames, because they are
                // needed for the releases after remove().
                std::vector<KZModel*> taken{copy, copy->getFrame(0), copy->getFrame(1)};
                copy->remove();
                // Unregistered, the frames still have the registry's reference,
                // which their remover now gives up.
                EXPECT_EQ(alive, 4) << c.name;
                // Each frame has two references to lose, the copy's and the one that came from the
                // registry. After all three releases both are gone, so the count falls from 4 to
                // the 2 original frames; the animations themselves are not counted.
                for (KZModel* gone : taken) gone->release();
                EXPECT_EQ(alive, 2) << c.name;
            }
        }
        // This also empties the registry for the next round, which loads ids 5, 3 and 1 again.
        controller->clean();
        EXPECT_EQ(alive, 0) << c.name;
    }
}

TEST_F(AnimationTest, UpdateReachesEveryChild) {
    struct Counting : TestObject {
        void update(float dt) override { total += dt; }
        float total = 0;
    };
    auto* animation = create<KZModelAnimation>("KZModelAnimation");
    Counting* children[2];
    for (auto*& child : children) {
        child = new Counting();
        controller->addModel(child);
        animation->addFrame(child);
    }
    animation->update(0.25f);
    // A total of exactly 0.25 shows that each child was updated once, neither skipped nor reached
    // twice.
    for (Counting* child : children) EXPECT_EQ(child->total, 0.25f);
}

}  // namespace
