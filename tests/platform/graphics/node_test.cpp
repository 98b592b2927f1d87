/*
 * Covers the scene graph node: transforms and their caching, child order and ownership, cascading
 * opacity and colour, scheduling, and changes to the tree while it is being walked. Most tests
 * build a small tree by hand and call visit, onEnter or the scheduler directly, without a
 * director. Probe nodes write draws, callbacks and their own destruction into the fixture's log,
 * which is then compared as a whole. Nodes are created autoreleased, so a test that drains the
 * pool midway must retain its root first, and only then does the log show who really owns a node.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/graphics/Layer.h"
#include "platform/graphics/MatrixStack.h"
#include "platform/graphics/Node.h"
#include "platform/graphics/Scene.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// Records draws, frame hooks and its own destruction.
class Probe : public Node {
public:
    static Probe* create(const std::string& name, Log& log) {
        Probe* p = new Probe(name, log);
        p->init();
        return autoreleased(p);
    }
    ~Probe() override { log.push_back(name + ".gone"); }

    void draw() override {
        log.push_back(name);
        // Keeps the matrix that visit had set up at the moment of drawing, for tests to inspect
        // afterwards.
        drawnWith = MatrixStack::sharedStack().getModelView();
    }
    void onEnter() override {
        Node::onEnter();
        log.push_back(name + ".enter");
        // Runs after the entry is logged, so anything the hook causes appears later in the log.
        if (onEnterHook) onEnterHook();
    }
    void onExit() override {
        Node::onExit();
        log.push_back(name + ".exit");
    }
    void update(float) override {
        log.push_back(name + ".update");
        if (onUpdate) onUpdate();
    }
    void tick(float) { log.push_back(name + ".tick"); }

    std::string name;
    // Refers to the fixture's log, which must outlive the node because the destructor writes to
    // it.
    Log& log;
    Matrix4 drawnWith;
    std::function<void()> onEnterHook, onUpdate;

private:
    Probe(std::string n, Log& l) : name(std::move(n)), log(l) {}
};

// Rotation goes through sine and cosine in floating point, so a right angle does not give exact
// zeros and the comparison needs a tolerance.
void expectNear(const Point& actual, const Point& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

// Drains the autorelease pool on the way out so that leaks show as leaks.
class NodeTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Scheduled entries go first, so that the scheduler has nothing left to call on nodes the
        // drain destroys.
        Scheduler::sharedScheduler()->unscheduleAll();
        AutoreleasePool::sharedPool().drain();
    }
    Log log;
};

TEST_F(NodeTest, NodeToParentPlacesTheAnchorAtThePosition) {
    struct Case {
        const char* what;
        Point position, anchor;
        Size size;
        float scaleX, scaleY, rotation;
        Point local, expectedInParent;
    };
    // The offset from the anchor is scaled, then rotated clockwise, then moved to the position. In
    // "scale about anchor" the offset (50, 25) becomes (100, 75). In "rotate then place" (0, 1)
    // turns into (1, 0) and lands on (6, 5). In the flip, the corner lies 5 left of the anchor and
    // ends up 5 to its right.
    const Case cases[] = {
        {"plain", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, {1, 2}, {11, 22}},
        {"anchor centre", {10, 20}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, {50, 25}, {10, 20}},
        {"scale about anchor", {0, 0}, {0.5f, 0.5f}, {100, 50}, 2, 3, 0, {100, 50}, {100, 75}},
        {"rotation is clockwise", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, {1, 0}, {0, -1}},
        {"rotate then place", {5, 5}, {0, 0}, {10, 10}, 2, 1, 90, {0, 1}, {6, 5}},
        {"flip by negative scale", {0, 0}, {0.5f, 0}, {10, 10}, -1, 1, 0, {0, 0}, {5, 0}},
    };
    for (const Case& c : cases) {
        Node* node = Node::create();
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setContentSize(c.size);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        node->setRotation(c.rotation);
        expectNear(node->nodeToParentTransform().apply(c.local), c.expectedInParent, c.what);
        // The same numbers backwards check the inverse.
        expectNear(node->parentToNodeTransform().apply(c.expectedInParent), c.local, c.what);
    }
}

TEST_F(NodeTest, TransformFollowsEveryChangeAfterItWasCached) {
    // Each case reads the transform once, sets values already held, then
    // changes one part: the transform read next must show the change.
    struct Case {
        const char* what;
        std::function<void(Node*)> setUp, change;
        Point local, expectedInParent;
    };
    // Setting a value already held may be skipped, but must not hide the real change that follows.
    // "scale with x already held" has x at 1 and y at 3: setScale(1) must still reset y, so a
    // comparison of x alone would not do.
    const Case cases[] = {
        {"position", [](Node* n) { n->setPosition(5, 5); },
         [](Node* n) {
             n->setPosition(5, 5);
             n->setPositionX(7);
         },
         {0, 0}, {7, 5}},
        {"anchor", [](Node*) {},
         [](Node* n) {
             n->setAnchorPoint(Point());
             n->setAnchorPoint(Point(0.5f, 0.5f));
         },
         {5, 5}, {0, 0}},
        {"content size under an anchor", [](Node* n) { n->setAnchorPoint(Point(0.5f, 0.5f)); },
         [](Node* n) {
             n->setContentSize(Size(10, 10));
             // The anchor point moves with the size: at 20 x 20 it is (10, 10), which then maps to
             // the position (0, 0).
             n->setContentSize(Size(20, 20));
         },
         {10, 10}, {0, 0}},
        {"ignored anchor", [](Node* n) { n->setAnchorPoint(Point(0.5f, 0.5f)); },
         [](Node* n) {
             n->ignoreAnchorPointForPosition(false);
             // With the anchor still applied, the origin would map to (-5, -5) instead of (0, 0).
             n->ignoreAnchorPointForPosition(true);
         },
         {0, 0}, {0, 0}},
        {"scale", [](Node*) {},
         [](Node* n) {
             n->setScale(1);
             n->setScale(2);
         },
         {1, 1}, {2, 2}},
        {"scale with x already held", [](Node* n) { n->setScaleY(3); },
         [](Node* n) { n->setScale(1); },
         {1, 1}, {1, 1}},
        {"scale x", [](Node*) {},
         [](Node* n) {
             n->setScaleX(1);
             n->setScaleX(-1);
         },
         {1, 1}, {-1, 1}},
        {"scale y", [](Node*) {},
         [](Node* n) {
             n->setScaleY(1);
             n->setScaleY(4);
         },
         {1, 1}, {1, 4}},
        {"rotation", [](Node*) {},
         [](Node* n) {
             n->setRotation(0);
             n->setRotation(90);
         },
         {1, 0}, {0, -1}},
        {"additional transform", [](Node*) {},
         [](Node* n) {
             n->setAdditionalTransform(AffineTransform());
             n->setAdditionalTransform(AffineTransform::make(1, 0, 0, 1, 3, 0));
         },
         {0, 0}, {3, 0}},
    };
    for (const Case& c : cases) {
        Node* node = Node::create();
        node->setContentSize(Size(10, 10));
        c.setUp(node);
        // The result is not needed; the call fills the cache that the change below has to
        // invalidate.
        node->nodeToParentTransform();
        c.change(node);
        expectNear(node->nodeToParentTransform().apply(c.local), c.expectedInParent, c.what);
    }
}

TEST_F(NodeTest, WorldConversionsCrossEveryAncestor) {
    Node* root = Node::create();
    root->setPosition(100, 0);
    root->setScale(2);
    Node* mid = Node::create();
    mid->setRotation(90);
    Node* leaf = Node::create();
    leaf->setContentSize(Size(10, 10));
    leaf->setAnchorPoint(Point(0.5f, 0.5f));
    leaf->setPosition(10, 0);
    root->addChild(mid);
    mid->addChild(leaf);

    // leaf centre -> (10, 0) in mid -> (0, -10) in root -> (100, -20) in the world.
    expectNear(leaf->convertToWorldSpace(Point(5, 5)), Point(100, -20), "to world");
    // The AR variants measure from the anchor, so the zero point here is the same spot as (5, 5)
    // above.
    expectNear(leaf->convertToWorldSpaceAR(Point()), Point(100, -20), "to world AR");
    expectNear(leaf->convertToNodeSpace(Point(100, -20)), Point(5, 5), "to node");
    expectNear(leaf->convertToNodeSpaceAR(Point(100, -20)), Point(), "to node AR");
    // concat applies its left argument first: out to the world, then back into the leaf.
    const AffineTransform roundTrip = concat(leaf->nodeToWorldTransform(), leaf->worldToNodeTransform());
    expectNear(roundTrip.apply(Point(3, 7)), Point(3, 7), "round trip");

    // A zero scale has no inverse: conversions stay finite.
    root->setScale(0);
    const Point p = leaf->convertToNodeSpace(Point(1, 1));
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST_F(NodeTest, AdditionalTransformKeepsAReparentedNodeInPlace) {
    Node* root = Node::create();
    Node* a = Node::create();
    a->setPosition(50, 50);
    a->setRotation(30);
    a->setScale(1.5f);
    Node* b = Node::create();
    b->setPosition(20, -10);
    b->setRotation(-45);
    root->addChild(a);
    root->addChild(b);
    const Point before = b->convertToWorldSpace(Point(3, 4));

    // B's world transform times the inverse of A's becomes B's additional
    // transform; B then moves under A with a neutral transform of its own.
    b->setAdditionalTransform(concat(b->nodeToWorldTransform(), a->worldToNodeTransform()));
    // This has to follow the line above, since B's world transform depends on its old parent.
    b->removeFromParentAndCleanup(false);
    // B's former position and rotation are already contained in the additional transform; left in
    // place they would be applied twice.
    b->setPosition(0, 0);
    b->setRotation(0);
    b->setScale(1);
    a->addChild(b);
    expectNear(b->convertToWorldSpace(Point(3, 4)), before, "reparented");
}

TEST_F(NodeTest, IgnoredAnchorLeavesPositionAtTheOrigin) {
    Layer* layer = Layer::create();
    layer->setContentSize(Size(200, 100));
    layer->setPosition(10, 10);
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    expectNear(layer->convertToWorldSpace(Point()), Point(10, 10), "layer origin");
    // With the anchor ignored, the position names the lower left corner, so the box starts there
    // whatever the anchor is.
    EXPECT_EQ(layer->boundingBox(), Rect(10, 10, 200, 100));
}

TEST_F(NodeTest, ChildrenKeepZOrderStableAmongEqualsAndDrawAroundTheParent) {
    Probe* parent = Probe::create("parent", log);
    parent->addChild(Probe::create("a0", log), 0);
    parent->addChild(Probe::create("m1", log), -1);
    parent->addChild(Probe::create("b0", log), 0);
    parent->addChild(Probe::create("p2", log), 2);
    parent->addChild(Probe::create("c0", log), 0);
    parent->addChild(Probe::create("m2", log), -2);
    parent->visit();
    // Children with negative z draw before the parent and the others after it. Equal z keeps the
    // order of adding, so a0, b0 and c0 stay in sequence.
    EXPECT_EQ(log, (Log{"m2", "m1", "parent", "a0", "b0", "c0", "p2"}));

    // Reordering, also to the same z, moves a child after its equals.
    log.clear();
    // The indices refer to the sorted children: m2, m1, a0, b0, c0, p2. Moving a0 behind c0 leaves
    // m2 at index 0 for the next line.
    parent->reorderChild(parent->getChildren()[2], 0);  // a0
    parent->getChildren()[0]->setZOrder(3);              // m2
    parent->visit();
    EXPECT_EQ(log, (Log{"m1", "parent", "b0", "c0", "a0", "p2", "m2"}));
}

TEST_F(NodeTest, InvisibleNodeDrawsNothingOfItsSubtree) {
    Probe* root = Probe::create("root", log);
    Probe* hidden = Probe::create("hidden", log);
    hidden->addChild(Probe::create("below", log));
    root->addChild(hidden);
    hidden->setVisible(false);
    root->visit();
    EXPECT_EQ(log, (Log{"root"}));
}

TEST_F(NodeTest, VisitHandsTheTransformAndVertexZToDraw) {
    // The stack is shared, so it is reset to make the root start from the identity.
    MatrixStack::sharedStack().reset();
    Probe* root = Probe::create("root", log);
    root->setPosition(10, 0);
    Probe* child = Probe::create("child", log);
    child->setPosition(0, 5);
    child->setVertexZ(-3);
    root->addChild(child);
    root->visit();
    // Elements 12 to 14 hold the translation of a column-major matrix: x comes from the root, y
    // and z from the child.
    EXPECT_EQ(child->drawnWith.m[12], 10);
    EXPECT_EQ(child->drawnWith.m[13], 5);
    EXPECT_EQ(child->drawnWith.m[14], -3);
    EXPECT_EQ(MatrixStack::sharedStack().depth(), 1u);  // pushes and pops balance
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhereEnabled) {
    Node* root = Node::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    root->setOpacity(128);
    EXPECT_EQ(mid->getDisplayedOpacity(), 255);  // no cascade by default

    root->setCascadeOpacityEnabled(true);
    EXPECT_EQ(mid->getDisplayedOpacity(), 128);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255);  // mid does not pass it on
    mid->setCascadeOpacityEnabled(true);
    mid->setOpacity(128);
    EXPECT_EQ(mid->getOpacity(), 128);
    // Opacities multiply along the cascade: 128 * 128 / 255 is 64.25, shown as 64.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);

    root->setCascadeColorEnabled(true);
    root->setColor(Color3B(255, 0, 128));
    // White is neutral when multiplied, so mid shows exactly the root's colour while its own
    // colour stays as it was.
    EXPECT_EQ(mid->getDisplayedColor(), Color3B(255, 0, 128));
    EXPECT_EQ(mid->getColor(), Color3B::white());

    // A node added to a cascading parent takes its values; removed, its own.
    Node* late = Node::create();
    root->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128);
    root->removeChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 255);
    root->setCascadeOpacityEnabled(false);
    EXPECT_EQ(mid->getDisplayedOpacity(), 128);  // its own 128 times 255
}

TEST_F(NodeTest, TreeOwnsItsChildren) {
    Node* root = Node::create();
    // Without this reference the drain further down would destroy the root and the whole tree with
    // it.
    root->retain();
    Probe* a = Probe::create("a", log);
    Probe* b = Probe::create("b", log);
    root->addChild(a, 0, 7);
    root->addChild(b, 0, 7);
    EXPECT_EQ(root->getChildByTag(7), a);  // the first with the tag
    EXPECT_EQ(a->getParent(), root);

    Node* other = Node::create();
    root->addChild(other);
    {
        ScopedLogCapture capture;
        other->addChild(a);  // already has a parent: refused
        EXPECT_TRUE(capture.contains("already has a parent"));
    }
    EXPECT_EQ(a->getParent(), root);
    AutoreleasePool::sharedPool().drain();
    EXPECT_EQ(log, Log{});  // held by the tree

    // Only the first child with the tag goes. The pool has been drained, so the tree held the last
    // reference and the destructor runs at once.
    root->removeChildByTag(7);
    EXPECT_EQ(log, (Log{"a.gone"}));
    EXPECT_EQ(root->getChildByTag(7), b);
    root->removeAllChildren();
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(log, (Log{"a.gone", "b.gone"}));
    root->release();
}

TEST_F(NodeTest, UserObjectIsRetainedAndUserDataIsNot) {
    Node* node = Node::create();
    node->retain();
    Probe* object = Probe::create("object", log);
    int data = 3;
    node->setUserObject(object);
    node->setUserData(&data);
    // The pool gives up its reference here, so from now on only the node keeps the object alive.
    AutoreleasePool::sharedPool().drain();
    EXPECT_EQ(log, Log{});
    node->setUserObject(nullptr);
    EXPECT_EQ(log, (Log{"object.gone"}));
    // The node hands back the same raw pointer; the data behind it belongs to the caller.
    EXPECT_EQ(node->getUserData(), &data);
    node->release();
}

TEST_F(NodeTest, SchedulingIsPausedOutsideARunningScene) {
    Scene* scene = Scene::create();
    scene->retain();
    Probe* node = Probe::create("n", log);
    // Scheduling is accepted before the node is in a running scene, but the entries stay paused
    // until it enters one.
    node->scheduleUpdate();
    node->schedule(scheduleSelectorOf(&Probe::tick));
    Scheduler* scheduler = node->getScheduler();
    scheduler->update(0.1f);
    EXPECT_EQ(log, Log{});  // not running yet

    scene->addChild(node);
    // Entering the scene by hand stands in for the director and resumes the entries of its
    // children.
    scene->onEnter();
    EXPECT_TRUE(node->isRunning());
    log.clear();
    scheduler->update(0.1f);
    EXPECT_EQ(log, (Log{"n.update", "n.tick"}));

    // Removed without cleanup: kept, paused, running again once re-added.
    node->retain();
    node->removeFromParentAndCleanup(false);
    // Drops the exit logged by the removal, so that only calls made by the scheduler could show
    // up.
    log.clear();
    scheduler->update(0.1f);
    EXPECT_EQ(log, Log{});
    // The scene is running, so adding the node enters it at once, and n.enter comes before the
    // next update.
    scene->addChild(node);
    scheduler->update(0.1f);
    EXPECT_EQ(log, (Log{"n.enter", "n.update", "n.tick"}));

    // Removed with cleanup: nothing scheduled is left.
    node->removeFromParent();
    EXPECT_FALSE(scheduler->hasEntries(node));
    node->release();
    scene->onExit();
    scene->release();
}

TEST_F(NodeTest, ChildrenMayRemoveThemselvesAndSiblingsWhileCalled) {
    Scene* scene = Scene::create();
    scene->retain();
    Probe* a = Probe::create("a", log);
    Probe* b = Probe::create("b", log);
    Probe* c = Probe::create("c", log);
    scene->addChild(a);
    scene->addChild(b);
    scene->addChild(c);
    a->onEnterHook = [&] {
        // As b was never entered, it must not get an exit either: the log has neither for it.
        scene->removeChild(b);  // not yet entered: is not entered at all
        a->removeFromParent();  // itself
    };
    // Leaves the tree as the only owner. Removal during the walk would then destroy a node still
    // in use, unless the walk itself holds on to the children.
    AutoreleasePool::sharedPool().drain();
    scene->onEnter();
    // The removed ones live until the walk over the children ends.
    EXPECT_EQ(log, (Log{"a.enter", "a.exit", "c.enter", "a.gone", "b.gone"}));

    // The tree holds the last reference to c, so this update ends with its destruction and c must
    // not be touched afterwards.
    c->onUpdate = [&] { c->removeFromParent(); };
    c->scheduleUpdate();
    log.clear();
    c->getScheduler()->update(0.1f);
    EXPECT_EQ(log, (Log{"c.update", "c.exit", "c.gone"}));
    scene->onExit();
    scene->release();
}

#ifndef NDEBUG
TEST_F(NodeTest, ChangingTheChildrenDuringAPlainWalkIsCaughtInDebugBuilds) {
    // This style starts the test program afresh for each death test instead of continuing in a
    // forked copy, which is more reliable when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* what;
        std::function<void(Node* parent, Node* child)> change;
    } cases[] = {
        {"add", [](Node* parent, Node*) { parent->addChild(Node::create()); }},
        {"remove", [](Node* parent, Node* child) { parent->removeChild(child); }},
        {"reorder", [](Node* parent, Node* child) { parent->reorderChild(child, 5); }},
        {"remove all", [](Node* parent, Node*) { parent->removeAllChildren(); }},
    };
    for (const auto& c : cases) {
        // The block runs in a child process, so the tree it builds never reaches this one. The
        // text is matched against what that process writes to stderr.
        EXPECT_DEATH(
            {
                Node* parent = Node::create();
                parent->addChild(Node::create());
                parent->addChild(Node::create());
                for (Node* child : parent->getChildren()) c.change(parent, child);
            },
            "during a walk over getChildren")
            << c.what;
    }
}
#endif

TEST_F(NodeTest, PeekingAtTheChildrenOrAFinishedWalkLeavesThemFreeToChange) {
    Node* parent = Node::create();
    Node* first = Node::create();
    parent->addChild(first);
    parent->addChild(Node::create());
    std::size_t walked = 0;
    // Runs to its end without a break, which is what finishes the walk and allows the changes
    // below.
    for (Node* child : parent->getChildren()) walked += child->getParent() == parent;
    EXPECT_EQ(walked, 2u);
    // Reading one element is not a walk. The first child moves behind the second, so index 0 below
    // is the second child and the first one remains.
    parent->reorderChild(parent->getChildren().front(), 3);
    parent->removeChild(parent->getChildren()[0]);
    EXPECT_EQ(parent->getChildren().size(), 1u);
    EXPECT_EQ(parent->getChildren().back(), first);
}

}  // namespace
