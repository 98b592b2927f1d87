// N physics units above a static floor run through the game field (its
// update and draw, as the director runs them) against a raw Box2D world of
// the same bodies, stepped alike, whose positions go into the same quads
// drawn with raw GL as bench/sprite_render's raw path draws them.
//
//   game_field [frames] [warm-up frames] [N...]      (needs a display; Xvfb will do)
//
// For each N (200 and 2,000 unless given): the field is built and run until
// its units are awake and dynamic, and its world's bodies are copied into
// the raw world (shapes, fixtures, mass, velocities; sleeping off, as the
// field's bodies have it). Then the two take turns frame by frame, through
// the warm-up and the timed frames, each frame timed on its own and waited
// for with glFinish; the figures are the medians of the per-frame times. The
// last line is the ratio for the last N.
//
// The field's units are put on its game layer as the field places the
// objects of its sections (factory, layer, body), in rows above a floor unit
// stretched across the frame; the scene's game speed is 0, so the camera
// stays and every unit stays in view.
#include <GL/glew.h>
#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/RawQuads.h"
#include "game/KZPBodyOwner.h"
#include "game/KZPGameFieldCamera.h"
#include "game/KZPObjectAsset.h"
#include "game/KZPObjectAssetUnit.h"
#include "game/KZPObjectFactory.h"
#include "game/KZPPhysicsWorld.h"
#include "game/KZPScreenScene.h"
#include "model/KZNode.h"
#include "model/attributes/KZPAttributeAction.h"
#include "model/classes/KZModelScreen.h"
#include "model/KZModelController.h"
#include "model/attributes/KZPAttributeEnum.h"
#include "model/attributes/KZPAttributeSprite.h"
#include "model/classes/KZModelAssetObstacle.h"
#include "model/classes/KZModelObjectAssetUnit.h"
#include "model/classes/KZModelObjectImage.h"
#include "model/media/KZModelAnimation.h"
#include "model/media/KZModelPolygon.h"
#include "model/media/KZModelSprite.h"
#include "model/media/KZModelSpriteContainer.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/graphics/Director.h"
#include "platform/graphics/Layer.h"
#include "platform/graphics/Scene.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/SpriteFrame.h"
#include "platform/graphics/SpriteFrameCache.h"
#include "platform/graphics/Texture2D.h"
#include "platform/window/GLView.h"
#include "shell/KZPLayerWiring.h"
#include "ui/KZPScreenNavigator.h"

namespace {

constexpr float kStep = 1.0f / 60;
constexpr float kPointsPerMetre = 20;

// A raw world holding a copy of another world's bodies; those of runtime
// objects are drawn as one quad each over their first fixture's local box.
class RawField {
public:
    explicit RawField(b2World& source) : world(source.GetGravity()) {
        // The source's list is newest first: the copies keep its order.
        std::vector<b2Body*> bodies;
        for (b2Body* body = source.GetBodyList(); body; body = body->GetNext()) bodies.push_back(body);
        for (auto it = bodies.rbegin(); it != bodies.rend(); ++it)
            copy(**it, getBodyOwner<KZPObjectAsset>(*it) != nullptr);
        quads.resize(boxes.size());
    }

    void prepare(GLuint texture, const engine::BlendFunc& blend, const engine::V3F_C4B_T2F_Quad& look) {
        quads.prepare(texture, blend);
        for (engine::V3F_C4B_T2F_Quad& quad : quads.getQuads()) quad = look;
    }
    void release() { quads.release(); }

    void frame(float width, float height) {
        world.Step(kStep, 6, 6);
        std::vector<engine::V3F_C4B_T2F_Quad>& out = quads.getQuads();
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Box& box = boxes[i];
            const b2Transform& t = box.body->GetTransform();
            engine::V3F_C4B_T2F_Quad& quad = out[i];
            place(quad.bl, t, box.lower.x, box.lower.y);
            place(quad.br, t, box.upper.x, box.lower.y);
            place(quad.tl, t, box.lower.x, box.upper.y);
            place(quad.tr, t, box.upper.x, box.upper.y);
        }
        quads.draw(width, height);
    }

    std::size_t bodyCount() const { return boxes.size(); }

private:
    struct Box {
        b2Body* body;
        b2Vec2 lower, upper;  // the first fixture's box in the body's frame, metres
    };

    static void place(engine::V3F_C4B_T2F& vertex, const b2Transform& t, float x, float y) {
        const b2Vec2 p = b2Mul(t, b2Vec2(x, y));
        vertex.x = p.x * kPointsPerMetre;
        vertex.y = p.y * kPointsPerMetre;
    }

    void copy(const b2Body& from, bool drawn) {
        b2BodyDef def;
        def.type = from.GetType();
        def.position = from.GetPosition();
        def.angle = from.GetAngle();
        def.linearVelocity = from.GetLinearVelocity();
        def.angularVelocity = from.GetAngularVelocity();
        def.linearDamping = from.GetLinearDamping();
        def.angularDamping = from.GetAngularDamping();
        def.fixedRotation = from.IsFixedRotation();
        def.bullet = from.IsBullet();
        def.gravityScale = from.GetGravityScale();
        def.enabled = from.IsEnabled();
        def.allowSleep = false;
        def.awake = true;
        b2Body* body = world.CreateBody(&def);
        Box box{body, b2Vec2(0, 0), b2Vec2(0, 0)};
        bool first = true;
        for (const b2Fixture* fixture = from.GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            b2FixtureDef made;
            made.shape = fixture->GetShape();
            made.density = fixture->GetDensity();
            made.friction = fixture->GetFriction();
            made.restitution = fixture->GetRestitution();
            made.isSensor = fixture->IsSensor();
            made.filter = fixture->GetFilterData();
            body->CreateFixture(&made);
            if (!first) continue;
            first = false;
            b2AABB local;
            fixture->GetShape()->ComputeAABB(&local, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
            box.lower = local.lowerBound;
            box.upper = local.upperBound;
        }
        if (def.type == b2_dynamicBody) {
            b2MassData mass;
            from.GetMassData(&mass);
            body->SetMassData(&mass);
        }
        if (drawn && !first) boxes.push_back(box);
    }

    b2World world;
    std::vector<Box> boxes;
    bench::RawQuads quads;
};

}  // namespace

// ---- the field side ----

namespace {

// One image of one atlas frame, the idle animation of every unit.
struct Look {
    engine::Texture2D* atlas = nullptr;
    KZModelAnimation* idle = nullptr;
    // What the raw side draws: a sprite's colours, texture corners and blend.
    engine::V3F_C4B_T2F_Quad quad;
    engine::BlendFunc blend;
};

Look makeLook(KZModelController* registry, float side) {
    const std::vector<uint8_t> pixels = bench::atlasPixels();
    Look look;
    look.atlas = engine::Texture2D::create();
    look.atlas->retain();
    look.atlas->initWithData(pixels.data(), engine::PixelFormat::rgba8888, 64, 64, engine::Size(64, 64));
    auto* sprite = dynamic_cast<KZModelSprite*>(registry->createModel(KZModelSprite::kClassName));
    engine::SpriteFrame* frame = engine::SpriteFrame::create(look.atlas, engine::Rect(16, 16, side, side));
    engine::SpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(frame, sprite->getFrameName());
    engine::Sprite* shown = engine::Sprite::createWithSpriteFrame(frame);
    look.quad = shown->getQuad();
    look.blend = shown->getBlendFunc();
    auto* container = dynamic_cast<KZModelSpriteContainer*>(registry->createModel(KZModelSpriteContainer::kClassName));
    container->addSprite(sprite);
    auto* image = dynamic_cast<KZModelObjectImage*>(registry->createModel("KZModelObjectImage"));
    image->getImageAttribute()->setValue(container);
    look.idle = dynamic_cast<KZModelAnimation*>(registry->createModel(KZModelAnimation::kClassName));
    look.idle->setAnimationSpeed(1);
    look.idle->setDuration(1);
    look.idle->setLooped(true);
    look.idle->addFrame(image);
    return look;
}

// An obstacle of the look whose outline is its image's square, scaled.
KZModelObjectAssetUnit* placeUnit(KZModelController* registry, KZModelAssetObstacle* asset, const engine::Point& at,
                                  const engine::Point& scale, const char* movement) {
    auto* unit = dynamic_cast<KZModelObjectAssetUnit*>(registry->createModel("KZModelObjectAssetUnit"));
    unit->getMovementTypeAttribute()->setValue(movement);
    unit->setAsset(asset);
    unit->setPosition(at);
    unit->setScale(scale);
    return unit;
}

}  // namespace

namespace {

constexpr float kUnitSide = 12;

template <class T>
T* make(const char* className) {
    return dynamic_cast<T*>(KZModelController::sharedModelController()->createModel(className));
}

KZModelScreen* screenModel(const char* key, const char* className = "KZModelScreen") {
    auto* made = make<KZModelScreen>(className);
    made->setKey(key);
    return made;
}

template <class T>
T* flowNode(const char* className, KZModelScreen* linked) {
    T* made = make<T>(className);
    made->setLinkedScreen(linked);
    made->updateActionPorts();
    return made;
}

void link(KZNode* from, const char* port, KZNode* to) {
    if (auto* out = dynamic_cast<KZPAttributeAction*>(from->getAttributeByName(port))) out->connect(to->getInputPort());
}

// The game field as the player reaches it: the launch screen loads a game
// scene whose UI is an empty HUD; the navigator builds it through the wired
// builder and the director runs it.
KZPScreenScene* showField() {
    KZModelScreen* field = screenModel("Field", "KZModelScreenScene");
    auto* start = flowNode<KZNodeUIStart>("KZNodeUIStart", screenModel(KZPScreenNavigator::kStartScreen));
    auto* fieldNode = flowNode<KZNodeScene>("KZNodeScene", field);
    link(start, "Load", fieldNode);
    link(fieldNode, "UI", flowNode<KZNodeUI>("KZNodeUI", screenModel("Hud")));
    KZPScreenNavigator* navigator = KZPScreenNavigator::sharedScreenNavigator();
    navigator->setCurrentScene(field->getKey());
    engine::Director::sharedDirector()->runWithScene(navigator->getCurrentScene());
    engine::Director::sharedDirector()->mainLoop(kStep);
    return dynamic_cast<KZPScreenScene*>(navigator->getGameScreen());
}

// A unit on the field's game layer with its body, as the field places the
// objects of its sections.
void place(KZPScreenScene* field, KZModelObjectAssetUnit* model) {
    auto* unit = dynamic_cast<KZPObjectAssetUnit*>(KZPObjectFactory::createObject(model));
    if (!unit) return;
    field->getGameLayer()->addChild(unit, model->getZDepth());
    unit->setGameLayer(field->getGameLayer());
    unit->createBody(field->getWorld(), true);
}

int dynamicBodies(const b2World& world) {
    int dynamic = 0;
    for (const b2Body* body = world.GetBodyList(); body; body = body->GetNext())
        dynamic += body->GetType() == b2_dynamicBody;
    return dynamic;
}

// The timed bodies are functions of their own, so that a profiler can
// collect them alone (valgrind --tool=callgrind --collect-atstart=no
// --toggle-collect='*fieldFrame*').
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

[[gnu::noinline]] double fieldFrame() {
    const Clock::time_point start = Clock::now();
    engine::Director::sharedDirector()->mainLoop(kStep);
    glFinish();
    return millisecondsSince(start);
}

[[gnu::noinline]] double rawFrame(RawField& raw, const engine::Size& design) {
    const Clock::time_point start = Clock::now();
    raw.frame(design.width, design.height);
    engine::GLView::sharedOpenGLView()->swapBuffers();
    glFinish();
    return millisecondsSince(start);
}

struct Figures {
    double fieldMs, rawMs;
    std::size_t rawBodies;
};

Figures run(int count, int frames, int warmUp) {
    KZModelController* registry = KZModelController::sharedModelController();
    const Look look = makeLook(registry, kUnitSide);
    engine::Director* director = engine::Director::sharedDirector();
    const engine::Size design = director->getWinSize();

    auto* asset = dynamic_cast<KZModelAssetObstacle*>(registry->createModel("KZModelAssetObstacle"));
    asset->setIdleAnimation(look.idle);
    asset->getCollisionShape()->setBox(engine::Size(kUnitSide, kUnitSide), engine::Point());

    KZPScreenScene* field = showField();
    if (!field) {
        std::fprintf(stderr, "the game field was not built\n");
        std::exit(1);
    }
    // The floor across the frame, then the units in rows above it.
    place(field, placeUnit(registry, asset, engine::Point(design.width / 2, kUnitSide),
                           engine::Point(design.width / kUnitSide, 1), "kMovementNone"));
    const int columns = static_cast<int>(design.width / (kUnitSide * 1.4f)) - 2;
    for (int i = 0; i < count; ++i) {
        const float x = kUnitSide * 1.4f * static_cast<float>(i % columns + 1.5f);
        const float y = 3 * kUnitSide + kUnitSide * 1.4f * static_cast<float>(i / columns);
        place(field, placeUnit(registry, asset, engine::Point(x, y), engine::Point(1, 1), "kMovementPhysics"));
    }
    // The raw world copies the field's once every unit has woken and turned
    // dynamic, and from then on both step alike: a pile's cost lies in its
    // contacts' history, which a late copy would start afresh.
    b2World* fieldWorld = field->getWorld()->getWorld();
    for (int i = 0; i < 60 && dynamicBodies(*fieldWorld) < count; ++i) director->mainLoop(kStep);
    RawField raw(*fieldWorld);
    raw.prepare(look.atlas->getName(), look.blend, look.quad);
    for (int i = 0; i < warmUp; ++i) {
        fieldFrame();
        rawFrame(raw, design);
    }

    std::vector<double> fieldTimes, rawTimes;
    for (int i = 0; i < frames; ++i) {
        fieldTimes.push_back(fieldFrame());
        rawTimes.push_back(rawFrame(raw, design));
    }
    raw.release();
    director->purgeScenes();
    KZPScreenNavigator::sharedScreenNavigator()->reset();
    registry->clean();
    engine::SpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
    look.atlas->release();
    engine::AutoreleasePool::sharedPool().drain();
    return {bench::median(fieldTimes), bench::median(rawTimes), raw.bodyCount()};
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    const int warmUp = argc > 2 ? std::atoi(argv[2]) : 120;
    std::vector<int> counts;
    for (int i = 3; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {200, 2000};
    bool valid = frames > 0 && warmUp >= 0;
    for (int count : counts) valid = valid && count > 0;
    if (!valid) {
        std::fprintf(stderr, "usage: %s [frames > 0] [warm-up frames >= 0] [N > 0...]\n", argv[0]);
        return 2;
    }

    engine::GLView* view = engine::GLView::sharedOpenGLView();
    if (!view->openWindow("game field benchmark", 1024, 768)) {
        std::fprintf(stderr, "game_field needs a display\n");
        return 1;
    }
    view->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::showAll);
    engine::Director::sharedDirector()->setOpenGLView(view);
    engine::setLogSink([](const std::string&) {});
    KZModelController* registry = KZModelController::sharedModelController();
    registry->registerModelClasses();
    KZPLayerWiring wiring = connectLayers();
    engine::randomSeed(7);

    double ratio = 0;
    for (int count : counts) {
        const Figures figures = run(count, frames, warmUp);
        ratio = figures.fieldMs / figures.rawMs;
        std::printf("N = %d (raw bodies drawn: %zu), %d frames after %d: field %.3f ms/frame, raw %.3f ms/frame\n",
                    count, figures.rawBodies, frames, warmUp, figures.fieldMs, figures.rawMs);
    }
    std::printf("field/raw ratio: %.2f\n", ratio);

    wiring.disconnect();
    view->closeWindow();
    return 0;
}
