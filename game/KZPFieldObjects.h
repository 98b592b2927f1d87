#pragma once
// What the game field does to the objects on it as a whole, by their type
// flags: which of them never leave by the edges, the enemies and powerups a
// powerup or the game's end kills, the active powerup of a kind, the magnet,
// and where objects made again at a node or by a spawner stand.
#include <string>
#include <vector>

#include "platform/base/Geometry.h"

class KZModel;
class KZModelObjectButton;
class KZPScreen;
class KZPObject;
class KZPPhysicsWorld;
class KZPTeleportRecord;
namespace engine {
class Node;
}

// Background layers, living characters, texts, groups and powerups at work
// stay, and so does whatever holds a powerup at work. The type word is
// compared whole.
bool staysOnField(const KZPObject& object);

// In the whole tree: awake, visible enemy units that die by collision start
// dying.
void killVisibleEnemies(engine::Node* root);
// In the whole tree: every powerup starts dying.
void killPowerups(engine::Node* root);

// The powerup type of the object's placed powerup model; empty for others.
std::string powerupTypeOf(const KZPObject& object);
// The first powerup of the game layer at work (state 1) whose powerup type
// is the key, other than the excluded one.
KZPObject* findActivePowerup(engine::Node* gameLayer, const std::string& typeKey, const KZPObject* excluded);

// Within this distance of the characters powerups are pulled in, the
// nearer the harder.
constexpr float kMagnetReach = 400;
// Where the magnet puts a powerup at the position this step; false out of
// reach.
bool magnetTarget(const engine::Point& centre, const engine::Point& position, engine::Point* target);
// Moves the bodies of the game layer's powerups within reach.
void pullPowerups(engine::Node* gameLayer, const engine::Point& centre);

// The object, made from a model at the origin of its parent, takes the
// place of the node (its transform after the object's own).
void placeAtNode(engine::Node* object, const engine::Node* destination);
// The object takes the spawner's place in the game layer; false, leaving the
// object as it was, when that place is no number.
bool placeAtSpawner(engine::Node* object, const engine::Node* spawner, const engine::Node* gameLayer);

// A new object of the model on the game layer at the node's place (at the
// layer's origin without a node), with its body and a first update.
KZPObject* createObjectAtNode(KZModel* model, const engine::Node* node, engine::Node* gameLayer,
                              KZPPhysicsWorld* world);
// Every queued object is made again at its destination, moving on as it
// moved; the queue is emptied.
void runTeleports(std::vector<KZPTeleportRecord>& queue, engine::Node* gameLayer, KZPPhysicsWorld* world);

// A section's button on the field: in a menu of its own (tag 100) that takes
// touches as the model's Block Touch says, pressing through the screen's
// buttonPressed. Null when the model gives no button.
engine::Node* createFieldButton(KZModelObjectButton* model, KZPScreen* screen);
