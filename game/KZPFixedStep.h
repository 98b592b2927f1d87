#pragma once
// One fixed step of a game field (1/60 s of simulation), in this order:
// 1. every runtime object on the game layer updates;
// 2. objects beyond the deletion thresholds are set to the removed state;
// 3. objects in the removed state leave the layer, their motors first;
// 4. the game speed ramps;
// 5. forward movement adds to the distance scores;
// 6. the next level section is placed once the spawn edge passes it;
// 7. background layers scroll;
// 8. the magnet pulls powerups.
// The walk over the layer and the removal are here; the field fills the
// stages that are its own, and an empty stage is skipped.
#include <functional>

class KZPObject;
namespace engine {
class Node;
}

class KZPFixedStep {
public:
    using Stage = std::function<void(float dt)>;

    void run(engine::Node* gameLayer, float dt) const;

    Stage markBeyondThresholds;
    // The object is still on the layer: its motors and joints go first.
    std::function<void(KZPObject* object)> beforeRemoval;
    Stage rampGameSpeed;
    Stage addDistanceScores;
    Stage placeNextSection;
    Stage scrollBackgrounds;
    Stage pullPowerups;
};
