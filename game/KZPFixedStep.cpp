/*
 * Walks the game layer twice around the field's own stages: once to update, once to remove.
 * Marking runs between the two walks, so an object marked beyond the thresholds leaves in the same
 * step, before the speed, score and section stages run.
 */
#include "game/KZPFixedStep.h"

#include <vector>

#include "game/KZPObject.h"

namespace {

void runStage(const KZPFixedStep::Stage& stage, float dt) {
    // Calling an empty std::function throws, hence the test.
    if (stage) stage(dt);
}

}  // namespace

void KZPFixedStep::run(engine::Node* gameLayer, float dt) const {
    if (!gameLayer) return;
    // Objects update, die and spawn others meanwhile: walk the layer as it was.
    {
        engine::ChildrenSnapshot children(*gameLayer);
        for (engine::Node* child : children)
            if (auto* object = dynamic_cast<KZPObject*>(child)) object->update(dt);
    }
    runStage(markBeyondThresholds, dt);
    {
        engine::ChildrenSnapshot children(*gameLayer);
        for (engine::Node* child : children) {
            auto* object = dynamic_cast<KZPObject*>(child);
            // An object in the snapshot may already have left the layer, by an earlier removal for
            // instance.
            if (!object || object->getState() != kObjectStateRemoved || object->getParent() != gameLayer) continue;
            if (beforeRemoval) beforeRemoval(object);
            // The parent is asked again because beforeRemoval may itself have taken the object
            // off.
            if (object->getParent() == gameLayer) gameLayer->removeChild(object, true);
        }
    }
    runStage(rampGameSpeed, dt);
    runStage(addDistanceScores, dt);
    runStage(placeNextSection, dt);
    runStage(scrollBackgrounds, dt);
    runStage(pullPowerups, dt);
}
