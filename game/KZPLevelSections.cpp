/*
 * Chooses which level section comes next at a given distance, looks ahead for a place where
 * something can be put, and builds a chosen section's objects over several calls. Picking starts a
 * section's cooldown, and decrementLevelSectionCooldowns counts it down, so the two share the
 * counter kept on the section model. A queue entry owns the array of nodes made so far and
 * remembers the next child to make. Queue entries and teleport records hold retained references by
 * hand, so they hand these over when moved.
 */
#include "game/KZPLevelSections.h"

#include <box2d/b2_body.h>

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "game/KZPObjectAsset.h"
#include "model/KZHelpers.h"
#include "model/KZModelController.h"
#include "model/classes/KZModelLevelSection.h"
#include "platform/base/Containers.h"

// Returns indices into the list, not sections. The range is half-open and a negative end leaves it
// unbounded: with start 100 and end 200, distance 100 counts and 200 does not. A solo section
// skips the range test, but mute, the initial flag and a respected cooldown still exclude it.
std::vector<int> levelSectionsAt(const KZPLevelSectionList& sections, float distance, bool respectCooldown) {
    std::vector<int> valid;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const KZModelLevelSection* section = sections[i];
        if (!section || section->isInitSection() || section->isMuted()) continue;
        const float start = section->getStartDistance();
        const float end = section->getEndDistance();
        const bool inRange = start <= distance && (distance < end || end < 0);
        if (!inRange && !section->isSolo()) continue;
        if (respectCooldown && section->getCooldownCounter() > 0) continue;
        valid.push_back(static_cast<int>(i));
    }
    return valid;
}

KZModelLevelSection* pickLevelSection(const KZPLevelSectionList& sections, float distance, int (*random)()) {
    if (sections.empty()) return nullptr;
    std::vector<int> candidates = levelSectionsAt(sections, distance, true);
    // When cooldowns rule out every candidate, a second pass ignores them, so a cooling section is
    // repeated rather than none picked.
    if (candidates.empty()) candidates = levelSectionsAt(sections, distance, false);
    if (candidates.empty()) return nullptr;
    const int draw = random();
    // The draw is reduced modulo the candidate count: a draw of 7 with 3 candidates takes the
    // second one.
    KZModelLevelSection* picked = sections[candidates[static_cast<std::size_t>(draw) % candidates.size()]];
    picked->setCooldownCounter(picked->getPlayCooldown());
    return picked;
}

void decrementLevelSectionCooldowns(const KZPLevelSectionList& sections) {
    for (KZModelLevelSection* section : sections) {
        if (section && section->getCooldownCounter() > 0) section->setCooldownCounter(section->getCooldownCounter() - 1);
    }
}

bool searchSectionsAhead(float distance, const KZPSectionPick& pick, const KZPSectionTry& place) {
    constexpr float kFarthest = 1000000;
    constexpr int kMostRepeats = 10;
    std::unordered_map<const KZModelLevelSection*, int> repeats;
    float d = distance;
    while (d <= kFarthest) {
        KZModelLevelSection* section = pick(d);
        if (!section) {
            d += 100;
            continue;
        }
        if (place(section, d)) return true;
        d += section->getWidth();
        const auto [seen, first] = repeats.emplace(section, 0);
        // Counts failed placements per section, not only consecutive ones. The first stores 0, so
        // the twelfth failure of one section raises the count to 11 and ends the search. This also
        // stops the loop when a section of zero width leaves d unchanged.
        if (!first && ++seen->second > kMostRepeats) {
            debugLog("Warning: checkpoint powerup NOT found");
            return false;
        }
    }
    return false;
}

// The section id only serves to find the screen; each character is paired with the id of the
// initial section that holds it.
std::vector<KZPPlacedCharacter> initialCharactersOfScene(int sectionId) {
    std::vector<KZPPlacedCharacter> characters;
    auto* section = sectionId > 0 ? KZModelController::sharedModelController()->getModelById<KZModelLevelSection>(
                                        static_cast<unsigned>(sectionId), "KZModelLevelSection")
                                  : nullptr;
    if (!section) return characters;
    for (KZModelLevelSection* initial : KZModelLevelSection::getSectionsOfScreen(section->getParentScreenId())) {
        if (!initial->isInitSection()) continue;
        for (KZModelObject* model : initial->getChildren()) {
            if (model->hasClassName("KZModelObjectAssetCharacter") && !model->isHidden())
                characters.push_back({model, static_cast<int>(initial->getId())});
        }
    }
    return characters;
}

KZPSectionQueueEntry::KZPSectionQueueEntry(KZModelLevelSection* section, const engine::Point& offset)
    : section(section), offset(offset), created(engine::Array::create()) {
    created->retain();
}

KZPSectionQueueEntry::~KZPSectionQueueEntry() { engine::safeRelease(created); }

KZPSectionQueueEntry::KZPSectionQueueEntry(KZPSectionQueueEntry&& other) noexcept
    : section(other.section), offset(other.offset), nextIndex(other.nextIndex),
      created(std::exchange(other.created, nullptr)) {}

KZPSectionQueueEntry& KZPSectionQueueEntry::operator=(KZPSectionQueueEntry&& other) noexcept {
    // Without this test a self-move would release the array and then go on using it.
    if (this == &other) return *this;
    engine::safeRelease(created);
    section = other.section;
    offset = other.offset;
    nextIndex = other.nextIndex;
    created = std::exchange(other.created, nullptr);
    return *this;
}

// True means the queue was empty or its front entry was finished; false means that entry has
// children left and went to the back, so queued sections take turns. If kSectionObjectsPerCall
// were 10, a section of 25 children would stop at 10 and 20 and finish on its third turn. Hidden
// children use up the allowance too.
bool processSectionQueue(KZPSectionQueue& queue, const KZPSectionObjectMaker& make,
                         const KZPSectionFinisher& finish) {
    if (queue.empty()) return true;
    const std::vector<KZModelObject*>& children = queue.front().section->getChildren();
    const std::size_t first = queue.front().nextIndex;
    const std::size_t end = std::min(children.size(), first + kSectionObjectsPerCall);
    for (std::size_t i = first; i < end; ++i) {
        KZModelObject* model = children[i];
        if (model->isHidden()) continue;
        if (engine::Node* made = make(model, queue.front())) queue.front().created->addObject(made);
    }
    // The entry is moved out before the erase, which would otherwise release its array of made
    // nodes.
    KZPSectionQueueEntry entry = std::move(queue.front());
    queue.erase(queue.begin());
    if (end < children.size()) {
        entry.nextIndex = end;
        queue.push_back(std::move(entry));
        return false;
    }
    if (finish) finish(entry);
    entry.created->removeAllObjects();
    return true;
}

// Captures the body's damping and velocity at construction; without an object or body, both keep
// their defaults.
KZPTeleportRecord::KZPTeleportRecord(KZPObjectAsset* object, engine::Node* destination)
    : object(object), destination(destination) {
    engine::safeRetain(object);
    engine::safeRetain(destination);
    if (object && object->getBody()) {
        linearDamping = object->getBody()->GetLinearDamping();
        linearVelocity = object->getBody()->GetLinearVelocity();
    }
}

KZPTeleportRecord::~KZPTeleportRecord() {
    engine::safeRelease(object);
    engine::safeRelease(destination);
}

KZPTeleportRecord::KZPTeleportRecord(KZPTeleportRecord&& other) noexcept
    : object(std::exchange(other.object, nullptr)), destination(std::exchange(other.destination, nullptr)),
      linearDamping(other.linearDamping), linearVelocity(other.linearVelocity) {}

KZPTeleportRecord& KZPTeleportRecord::operator=(KZPTeleportRecord&& other) noexcept {
    if (this == &other) return *this;
    // Releasing first is harmless even if both records hold the same object, since the other
    // record still has its own reference, which is then taken over without another retain.
    engine::safeRelease(object);
    engine::safeRelease(destination);
    object = std::exchange(other.object, nullptr);
    destination = std::exchange(other.destination, nullptr);
    linearDamping = other.linearDamping;
    linearVelocity = other.linearVelocity;
    return *this;
}
