#pragma once
// The real model classes, a physics world without gravity and a game layer,
// with placed assets made in code and runtime objects that show what the
// base classes leave to the kinds.
#include <box2d/b2_body.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "game/KZPObjectAsset.h"
#include "game/KZPPhysicsWorld.h"
#include "model/classes/KZModelComponent.h"
#include "model/classes/KZModelObjectAsset.h"
#include "model/media/KZModelPolygon.h"
#include "tests/model/classes/AssetFixture.h"

// An asset object whose modes the tests set, and which records its contacts.
class TestObject : public KZPObjectAsset {
public:
    explicit TestObject(KZModelObjectAsset* model) : KZPObjectAsset(model) {}

    void beginContact(KZPObjectAsset* other, b2Contact* contact, bool known) override {
        KZPObjectAsset::beginContact(other, contact, known);
        heard.push_back("begin " + nameOf(other));
    }
    void endContact(KZPObjectAsset* other, b2Contact*) override { heard.push_back("end " + nameOf(other)); }
    void preSolve(KZPObjectAsset* other, b2Contact*, const b2Manifold*) override {
        heard.push_back("presolve " + nameOf(other));
    }
    void wakeUp() override { awake = true; }

    std::string nameOf(KZPObjectAsset* other) const {
        auto* test = dynamic_cast<TestObject*>(other);
        return test ? test->name : "?";
    }

    std::string name;
    std::vector<std::string> heard;
    using KZPObjectAsset::angularSpeed;
    using KZPObjectAsset::collisionMode;
    using KZPObjectAsset::destroyMode;
    using KZPObjectAsset::motionVector;
    using KZPObjectAsset::objectType;
    using KZPObjectAsset::selfMoving;
    using KZPObjectAsset::sleepMode;
};

class GameFixture : public AssetFixture {
protected:
    void SetUp() override {
        AssetFixture::SetUp();
        physics = KZPPhysicsWorld::create(b2Vec2(0, 0));
        physics->retain();
        layer = engine::Node::create();
        layer->retain();
    }
    void TearDown() override {
        layer->removeAllChildrenWithCleanup(true);
        layer->release();
        physics->release();
        engine::AutoreleasePool::sharedPool().drain();
        AssetFixture::TearDown();
    }

    // A placed asset at the position whose outline is a square of that side
    // around its centre (no outline for side 0).
    KZModelObjectAsset* placed(const engine::Point& position, float side = 20) {
        auto* asset = create<KZModelAsset>("TestAsset");
        if (side > 0) {
            KZModelPolygon* outline = asset->getCollisionShape();
            outline->setBox(engine::Size(side, side), engine::Point());
        }
        auto* model = create<KZModelObjectAsset>("KZModelObjectAsset");
        model->setAsset(asset);
        model->setPosition(position);
        return model;
    }
    // An object on the game layer that collides, with a body.
    TestObject* object(const std::string& name, const engine::Point& position, float side = 20) {
        auto* made = engine::autoreleased(new TestObject(placed(position, side)));
        made->name = name;
        made->collisionMode = 1;
        layer->addChild(made, 0);
        made->setGameLayer(layer);
        made->createBody(physics, true);
        return made;
    }
    // A dynamic object of a 20 x 20 outline on the game layer that
    // collides, whose asset carries the component models given (nulls
    // skipped), in order.
    TestObject* componentObject(std::initializer_list<KZModelComponent*> components,
                                const engine::Point& position = {0, 0}) {
        KZModelObjectAsset* model = placed(position);
        for (KZModelComponent* component : components)
            if (component) model->getAsset()->addComponent(component);
        auto* made = engine::autoreleased(new TestObject(model));
        made->collisionMode = 1;
        layer->addChild(made, 0);
        made->setGameLayer(layer);
        made->createBody(physics, false);
        physics->setType(made->getBody(), b2_dynamicBody);
        return made;
    }
    void stepWorld() { physics->step(1.0f / 60, 6, 6); }

    KZPPhysicsWorld* physics = nullptr;
    engine::Node* layer = nullptr;
};
