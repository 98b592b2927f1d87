#pragma once
// The game field's level sections away from the screen: which sections may
// be placed at a distance and the pick among them, the entries of the
// creation queue, and the teleports waiting for the next update.
#include <box2d/b2_math.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/base/Random.h"

class KZModelLevelSection;
class KZModelObject;
class KZPObjectAsset;
namespace engine {
class Array;
class Node;
}  // namespace engine

using KZPLevelSectionList = std::vector<KZModelLevelSection*>;

// Indices of the sections valid at the distance, in list order: never an
// initial or muted one; a solo one anywhere; else from its start distance
// up to (not including) its end, or on without end when the end is below 0.
// With the cooldown respected a valid section also needs its counter at 0
// or below.
std::vector<int> levelSectionsAt(const KZPLevelSectionList& sections, float distance, bool respectCooldown);

// A valid section off cooldown, else any valid one, drawn by the random
// source; the pick's counter restarts from its play cooldown. Null when no
// section is valid.
KZModelLevelSection* pickLevelSection(const KZPLevelSectionList& sections, float distance,
                                      int (*random)() = engine::randomNext);

// One placement less for every section still cooling down.
void decrementLevelSectionCooldowns(const KZPLevelSectionList& sections);

// Looks ahead from the distance for a section that holds a checkpoint: the
// sections picked one after another, each tried at the distance it would be
// placed at (place says whether it gave a checkpoint there), 100 points on
// where none is valid. It gives up once one section came up more than 10
// times again, or beyond a million points.
using KZPSectionPick = std::function<KZModelLevelSection*(float distance)>;
using KZPSectionTry = std::function<bool(KZModelLevelSection* section, float distance)>;
bool searchSectionsAhead(float distance, const KZPSectionPick& pick, const KZPSectionTry& place);

// The characters placed in the initial sections of the scene that holds
// the section of that id, each with its section's id; none without such a
// section. Hidden ones are left out.
struct KZPPlacedCharacter {
    KZModelObject* model;
    int sectionId;
};
std::vector<KZPPlacedCharacter> initialCharactersOfScene(int sectionId);

// A placed section waiting for its objects. It holds the objects made so
// far, for its linkers, until the last of them is made.
class KZPSectionQueueEntry {
public:
    KZPSectionQueueEntry(KZModelLevelSection* section, const engine::Point& offset);
    ~KZPSectionQueueEntry();
    KZPSectionQueueEntry(KZPSectionQueueEntry&& other) noexcept;
    KZPSectionQueueEntry& operator=(KZPSectionQueueEntry&& other) noexcept;
    KZPSectionQueueEntry(const KZPSectionQueueEntry&) = delete;
    KZPSectionQueueEntry& operator=(const KZPSectionQueueEntry&) = delete;

    KZModelLevelSection* section;  // not owned: the screen holds its scene's sections
    engine::Point offset;          // added to every object's position
    std::size_t nextIndex = 0;     // the next child model to make
    engine::Array* created;        // retained; runtime objects and button menus
};

using KZPSectionQueue = std::vector<KZPSectionQueueEntry>;
// Makes the runtime object (or button menu) of a section's object model;
// null for none.
using KZPSectionObjectMaker = std::function<engine::Node*(KZModelObject* model, const KZPSectionQueueEntry& entry)>;
// Runs once an entry's last object was made, before its objects are let go.
using KZPSectionFinisher = std::function<void(KZPSectionQueueEntry& entry)>;

// At most this many object models become objects in one call.
constexpr std::size_t kSectionObjectsPerCall = 20;

// Makes the next objects of the first section in the queue, skipping hidden
// models. A section with objects left goes to the back of the queue, so that
// the sections queued are served in turn (false); one whose last object was
// made leaves the queue and is finished (true, as for an empty queue).
bool processSectionQueue(KZPSectionQueue& queue, const KZPSectionObjectMaker& make,
                         const KZPSectionFinisher& finish);

// An object leaving through a teleport: it is made again at the destination
// by the next update, with the body's damping and velocity it had.
class KZPTeleportRecord {
public:
    KZPTeleportRecord(KZPObjectAsset* object, engine::Node* destination);
    ~KZPTeleportRecord();
    KZPTeleportRecord(KZPTeleportRecord&& other) noexcept;
    KZPTeleportRecord& operator=(KZPTeleportRecord&& other) noexcept;
    KZPTeleportRecord(const KZPTeleportRecord&) = delete;
    KZPTeleportRecord& operator=(const KZPTeleportRecord&) = delete;

    KZPObjectAsset* object;    // retained
    engine::Node* destination;  // retained
    float linearDamping = 0;
    b2Vec2 linearVelocity{0, 0};  // metres per second
};
