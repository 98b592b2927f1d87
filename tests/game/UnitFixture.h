#pragma once
// Placed units made in code in a real world: an obstacle asset with an idle
// animation and a square outline, its unit placement, and the runtime unit
// on the game layer with its body. The random source is seeded.
#include <box2d/b2_world.h>

#include <string>

#include "game/KZPObjectAssetUnit.h"
#include "game/KZPObjectFactory.h"
#include "model/classes/KZModelAssetObstacle.h"
#include "model/classes/KZModelComponents.h"
#include "model/classes/KZModelObjectAssetUnit.h"
#include "platform/base/Random.h"
#include "tests/game/GameFixture.h"

class UnitFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::randomSeed(7);
    }

    void useGravity() { physics->getWorld()->SetGravity(b2Vec2(0, -10)); }

    // An obstacle with an idle animation (none when idle is false) and a
    // square outline of that side.
    KZModelAssetObstacle* obstacle(float side = 20, bool idle = true) {
        auto* asset = create<KZModelAssetObstacle>("KZModelAssetObstacle");
        if (idle) asset->setIdleAnimation(animation(1));
        if (side > 0) asset->getCollisionShape()->setBox(engine::Size(side, side), engine::Point());
        return asset;
    }
    KZModelAnimation* animation(float duration) {
        auto* made = create<KZModelAnimation>(KZModelAnimation::kClassName);
        made->setDuration(duration);
        made->setAnimationSpeed(1);
        return made;
    }
    // A unit placement of the object type (its presets run) at the
    // position, on an obstacle of its own unless one is given.
    KZModelObjectAssetUnit* unitModel(const engine::Point& position, const std::string& objectType = "",
                                      KZModelAssetObstacle* asset = nullptr) {
        auto* model = create<KZModelObjectAssetUnit>("KZModelObjectAssetUnit");
        if (!objectType.empty()) {
            model->getObjectTypeAttribute()->setValue(objectType);
            model->attributeChanged(model->getObjectTypeAttribute());
        }
        model->setAsset(asset ? asset : obstacle());
        model->setPosition(position);
        return model;
    }
    static void setKey(KZModel* model, const char* name, const std::string& key) {
        dynamic_cast<KZPAttributeEnum*>(model->getAttributeByName(name))->setValue(key);
    }
    static void setNumber(KZModel* model, const char* name, float value) {
        dynamic_cast<KZPAttributeFloat*>(model->getAttributeByName(name))->setValue(value);
    }
    // A wake-up component on the placement.
    KZModelComponentWakeup* wakeUpOn(KZModelObjectAssetUnit* model, const std::string& wakeUp, float distance = 0,
                                     const std::string& sleep = "kNoSleep", float sleepDistance = 0) {
        auto* component = create<KZModelComponentWakeup>("KZModelComponentWakeup");
        setKey(component, "Wake Up", wakeUp);
        setNumber(component, "Wakeup Distance", distance);
        setKey(component, "Sleep", sleep);
        setNumber(component, "Sleep Distance", sleepDistance);
        model->addComponent(component);
        return component;
    }
    // The runtime unit on the game layer, with its body when it gets one.
    KZPObjectAssetUnit* place(KZModelObjectAssetUnit* model) {
        auto* made = dynamic_cast<KZPObjectAssetUnit*>(KZPObjectFactory::createObject(model));
        if (!made) return nullptr;
        layer->addChild(made, model->getZDepth());
        made->setGameLayer(layer);
        made->createBody(physics, true);
        return made;
    }
    // Off the layer and gone, body and all, before the next case.
    static void discard(engine::Node* node) {
        node->removeFromParentAndCleanup(true);
        engine::AutoreleasePool::sharedPool().drain();
    }
    // A fixed step of the world, then of the units given.
    template <class... Units>
    void stepAll(Units*... units) {
        stepWorld();
        (units->update(1.0f / 60), ...);
    }
};
