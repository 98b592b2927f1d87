#pragma once
// The linkers of a placed section, once all of its objects were made:
// linked objects with bodies are joined by a revolute joint, whose motor
// the player drives or that turns at the linker's own speed; an object that
// cannot take a joint (a text, a self-moving object, a spawner) rides on the
// other one as its child; and the partner of a powerup that did not appear
// goes with it.
#include <functional>

class KZModelLevelSection;
class KZModelLinker;
class KZPPhysicsWorld;
class b2RevoluteJoint;
namespace engine {
class Array;
}

// Takes the joints whose motor the player's keys drive.
using KZPMotorSink = std::function<void(b2RevoluteJoint* joint, KZModelLinker* linker)>;

// The section's objects are found among `created` by their tags, the ids
// of their models.
void joinSectionLinkers(const KZModelLevelSection& section, const engine::Array& created, KZPPhysicsWorld* world,
                        const KZPMotorSink& addMotor);
