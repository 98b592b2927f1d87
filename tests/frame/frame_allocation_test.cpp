// Frames of a scene that does not change allocate nothing: the director, its
// frame hooks, the scheduler, the action manager, node visits, a UI screen's
// update and a field of runtime objects with bodies and animations, stepped
// headless. Its own test program, since it replaces the global allocator
// with one that counts (and hands on to malloc, which the sanitizers still
// watch).
#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "game/KZPAnimationObject.h"
#include "game/KZPFixedStep.h"
#include "game/KZPObjectAsset.h"
#include "game/KZPPhysicsWorld.h"
#include "model/classes/KZModelAsset.h"
#include "model/attributes/KZPAttributeSprite.h"
#include "model/classes/KZModelObjectAsset.h"
#include "model/media/KZModelAnimation.h"
#include "model/media/KZModelPolygon.h"
#include "platform/actions/Composite.h"
#include "platform/actions/Fade.h"
#include "platform/graphics/Layer.h"
#include "platform/graphics/Sprite.h"
#include "game/KZPObjectAssetUnit.h"
#include "game/KZPObjectFactory.h"
#include "model/attributes/KZPAttributeEnum.h"
#include "model/classes/KZModelAssetObstacle.h"
#include "model/classes/KZModelObjectAssetUnit.h"
#include "tests/game/FieldFixture.h"
#include "tests/ui/UiFixture.h"

namespace {
// Each replaced form of operator new below adds one here, directly or by forwarding; memory taken
// straight from malloc is not counted. The zero is a constant initialiser, so allocations during
// static initialisation count from a defined value.
unsigned long allocations = 0;
}

// Kept out of line: inlined, malloc() and free() would look to the compiler
// like the wrong pair for a new expression and its delete.
#define NOT_INLINED __attribute__((noinline))

// A request for zero bytes asks malloc for one, since malloc(0) may return null, which here would
// be taken for exhausted memory and thrown as bad_alloc.
NOT_INLINED void* operator new(std::size_t size) {
    ++allocations;
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
// The array forms forward to the single-object ones, so an allocation is counted once and not
// twice.
NOT_INLINED void* operator new[](std::size_t size) { return operator new(size); }
NOT_INLINED void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size ? size : 1);
}
NOT_INLINED void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// C11 asks aligned_alloc for a size that is a multiple of the alignment, so the size is rounded
// up: 20 bytes at alignment 16 give (20 + 15) / 16 * 16 = 32.
NOT_INLINED void* operator new(std::size_t size, std::align_val_t align) {
    ++allocations;
    const std::size_t alignment = static_cast<std::size_t>(align);
    if (void* memory = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)) return memory;
    throw std::bad_alloc();
}
NOT_INLINED void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
// Memory from malloc and from aligned_alloc both goes back through free, so the delete forms can
// ignore the size and alignment they are given.
NOT_INLINED void operator delete(void* memory) noexcept { std::free(memory); }
NOT_INLINED void operator delete[](void* memory) noexcept { std::free(memory); }
NOT_INLINED void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
NOT_INLINED void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
NOT_INLINED void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
NOT_INLINED void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
NOT_INLINED void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
NOT_INLINED void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }

namespace {

// A layer that runs a small field the way a game screen does: one world
// step and one fixed step over its objects each frame.
class FieldLayer : public engine::Layer {
public:
    // The layer comes back autoreleased, so the caller must add it to a parent or retain it before
    // the pool drains.
    static FieldLayer* create(KZPPhysicsWorld* physics) {
        auto* layer = new FieldLayer(physics);
        layer->init();
        return engine::autoreleased(layer);
    }
    ~FieldLayer() override { physics->release(); }
    // The world advances by a constant 1/60 whatever dt is, while the fixed step gets dt itself.
    // The two keep pace because allocationsOverFrames drives the director at 1/60.
    void update(float dt) override {
        physics->step(1.0f / 60, 6, 6);
        fixedStep.run(this, dt);
    }

private:
    // The layer holds its own reference to the world until its destructor, so the world lives at
    // least as long as the layer that steps it.
    explicit FieldLayer(KZPPhysicsWorld* world) : physics(world) { physics->retain(); }
    KZPPhysicsWorld* physics;
    KZPFixedStep fixedStep;
};

// Allocations over some frames of the director after a few to warm up.
unsigned long allocationsOverFrames(int frames = 30) {
    // Ten uncounted frames let buffers grow and lazily made objects appear. They do run the scene,
    // so with the default argument a per-frame callback is called 10 + 30 = 40 times.
    for (int i = 0; i < 10; ++i) engine::Director::sharedDirector()->mainLoop(1.0f / 60);
    const unsigned long before = allocations;
    for (int i = 0; i < frames; ++i) engine::Director::sharedDirector()->mainLoop(1.0f / 60);
    return allocations - before;
}

class FrameAllocationTest : public UiFixture {
protected:
    // A placed asset whose outline is a square of that side around its
    // centre, with a one-image looping animation.
    KZModelObjectAsset* placedBox(const engine::Point& position, float side) {
        auto* asset = create<KZModelAsset>("TestAsset");
        asset->getCollisionShape()->setBox(engine::Size(side, side), engine::Point());
        auto* model = create<KZModelObjectAsset>("KZModelObjectAsset");
        model->setAsset(asset);
        model->setPosition(position);
        return model;
    }
    // The one image holds two atlas frames, so its sprite has a flipbook to run. At speed 1 a
    // duration of 0.5 is passed after about 30 frames of 1/60, so the end of a loop falls inside
    // the 60 frames the field test counts.
    KZModelAnimation* idleAnimation() {
        auto* made = create<KZModelAnimation>(KZModelAnimation::kClassName);
        made->setAnimationSpeed(1);
        made->setDuration(0.5f);
        made->setLooped(true);
        auto* image = create<KZModelObjectImage>("KZModelObjectImage");
        image->getImageAttribute()->setValue(atlasImage({11, 12}));
        made->addFrame(image);
        return made;
    }
};

TEST_F(FrameAllocationTest, SpritesActionsTimersAndHooksRunWithoutAllocating) {
    engine::Scene* scene = engine::Scene::create();
    engine::Node* group = engine::Node::create();
    scene->addChild(group, 0);
    // Two frames: each sprite runs its flipbook besides the fading.
    KZModelSpriteContainer* container = atlasImage({11, 12});
    for (int i = 0; i < 50; ++i) {
        engine::Sprite* sprite = container->createSprite(1, true);
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(static_cast<float>(i * 10), static_cast<float>(i * 5));
        // The z-order runs -1, 0, 1 and then -1 again, so it differs from the order of adding and
        // the group has something to sort.
        group->addChild(sprite, i % 3 - 1);
        // One fade out and in takes 0.4 s, or 24 frames, so the sequence starts over within the
        // counted frames, which are 11 to 40.
        sprite->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::FadeOut::create(0.2f), engine::FadeIn::create(0.2f)})));
    }
    int hookCalls = 0, timerCalls = 0;
    const int hook = engine::Director::sharedDirector()->addFrameHook([&hookCalls](float) { ++hookCalls; });
    engine::Scheduler::sharedScheduler()->schedule([&timerCalls](float) { ++timerCalls; }, group, "tick", 0,
                                                   engine::Scheduler::repeatForever, 0, false);
    engine::Director::sharedDirector()->runWithScene(scene);

    EXPECT_EQ(allocationsOverFrames(), 0u);
    // The exact counts show that the hook and the timer ran once a frame, warm-up included, so the
    // zero above does not come from an idle director.
    EXPECT_EQ(hookCalls, 40);
    EXPECT_EQ(timerCalls, 40);
    // The director is shared and outlives this test, while the hook refers to a local counter.
    engine::Director::sharedDirector()->removeFrameHook(hook);
}

TEST_F(FrameAllocationTest, AScreenWithImagesAndButtonsRunsWithoutAllocating) {
    KZModelScreen* menu = screen("Menu");
    for (int i = 0; i < 5; ++i) {
        image(menu, "picture")->getImageAttribute()->setValue(atlasImage({11, 12, 13}));
        button(menu, "go");
    }
    KZNodeUIStart* start = startNode();
    link(start, "Load", uiNode(menu));
    ASSERT_TRUE(navigator()->pushLinkedUi("Load"));
    KZPScreen* shown = showCurrentScene();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->getObjects().size(), 10u);

    EXPECT_EQ(allocationsOverFrames(), 0u);
}

TEST_F(FrameAllocationTest, AFieldOfBodiesWithAnimationsRunsWithoutAllocating) {
    controller->registerFactory("TestAsset", [] { return new KZModelAsset("TestAsset", "Untitled"); });
    KZPPhysicsWorld* physics = KZPPhysicsWorld::create(b2Vec2(0, -10));
    engine::Scene* scene = engine::Scene::create();
    FieldLayer* field = FieldLayer::create(physics);
    scene->addChild(field, 0);
    field->scheduleUpdate();

    // A side of 1000 around (500, 0) covers x 0 to 1000 and puts the top at y 500, so boxes 20
    // high come to rest with their centres near 510.
    auto* floor = engine::autoreleased(new KZPObjectAsset(placedBox({500, 0}, 1000)));
    field->addChild(floor, 0);
    floor->setGameLayer(field);
    floor->createBody(physics, false);
    KZModelAnimation* idle = idleAnimation();
    std::vector<KZPObjectAsset*> boxes;
    for (int i = 0; i < 40; ++i) {
        // A spacing of 25 leaves 5 between boxes 20 wide, and the heights cycle through 600, 610,
        // 620 and 630, so the boxes do not all land at once.
        auto* box = engine::autoreleased(new KZPObjectAsset(placedBox({25.0f * i, 600.0f + 10 * (i % 4)}, 20)));
        field->addChild(box, 1);
        box->setGameLayer(field);
        box->createBody(physics, false);
        // Gravity moves dynamic bodies only, so the boxes are switched over and the floor is not.
        physics->setType(box->getBody(), b2_dynamicBody);
        box->addStateAnimation(kObjectStateIdle, KZPAnimationObject::create(idle));
        boxes.push_back(box);
    }
    engine::Director::sharedDirector()->runWithScene(scene);

    EXPECT_EQ(allocationsOverFrames(60), 0u);
    // The scene did run: the boxes fell, each still showing its animation.
    for (KZPObjectAsset* box : boxes) {
        // The lowest boxes start at 600, so each box has dropped by more than 10.
        EXPECT_LT(box->getPositionY(), 590.0f);
        ASSERT_NE(box->getCurrentStateAnimation(), nullptr);
        EXPECT_EQ(box->getCurrentStateAnimation()->getChildrenCount(), 1u);
    }
}

// A suite of its own, because TEST_F ties a suite to one fixture class and this test needs the
// real game field.
class FieldFrameAllocationTest : public FieldFixture {};

TEST_F(FieldFrameAllocationTest, AGameFieldOfPhysicsUnitsRunsWithoutAllocating) {
    KZPScreenScene* shown = startField();
    ASSERT_NE(shown, nullptr);
    auto* idle = create<KZModelAnimation>(KZModelAnimation::kClassName);
    idle->setDuration(1);
    idle->setAnimationSpeed(1);
    auto* image = create<KZModelObjectImage>("KZModelObjectImage");
    image->getImageAttribute()->setValue(atlasImage({11}));
    idle->addFrame(image);
    auto* asset = create<KZModelAssetObstacle>("KZModelAssetObstacle");
    asset->setIdleAnimation(idle);
    asset->getCollisionShape()->setBox(engine::Size(16, 16), engine::Point());
    std::vector<KZPObjectAssetUnit*> units;
    for (int i = 0; i < 30; ++i) {
        auto* model = create<KZModelObjectAssetUnit>("KZModelObjectAssetUnit");
        model->getMovementTypeAttribute()->setValue(i == 0 ? "kMovementNone" : "kMovementPhysics");
        model->setAsset(asset);
        // Unit 0 is the floor: its 16 wide box scaled by 60 spans 960, from x 20 to 980, with its
        // top at 28. The others start at x 30 to 870, all above it.
        model->setPosition(i == 0 ? engine::Point(500, 20) : engine::Point(30.0f * i, 300));
        if (i == 0) model->setScale(engine::Point(60, 1));
        auto* unit = dynamic_cast<KZPObjectAssetUnit*>(KZPObjectFactory::createObject(model));
        ASSERT_NE(unit, nullptr);
        shown->getGameLayer()->addChild(unit, 0);
        unit->setGameLayer(shown->getGameLayer());
        unit->createBody(shown->getWorld(), true);
        units.push_back(unit);
    }

    EXPECT_EQ(allocationsOverFrames(60), 0u);
    // They did run: woken, dynamic and fallen, the floor still in place.
    for (std::size_t i = 1; i < units.size(); ++i) {
        ASSERT_NE(units[i]->getBody(), nullptr);
        EXPECT_EQ(units[i]->getBody()->GetType(), b2_dynamicBody);
        EXPECT_LT(units[i]->getPositionY(), 290.0f);
    }
    EXPECT_EQ(units[0]->getBody()->GetType(), b2_staticBody);
}

}  // namespace
