/*
 * Keeps the checkpoint record and two score records, the current world's and the whole run's, in
 * step as the game saves and restarts. Each score has a current value and a snapshot: saving and
 * restoring act on both records, while the two restart paths treat them differently. Separately,
 * it tops up powerup inventories from the attributes of their buttons.
 */
#include "game/KZPCheckpoints.h"

#include <algorithm>
#include <memory>

#include "model/KZModelController.h"
#include "model/attributes/KZPAttributeBoolean.h"
#include "model/classes/KZModelLevelSection.h"
#include "platform/base/Numbers.h"
#include "progress/ProgressLinks.h"
#include "progress/SettingsController.h"

namespace {

KZPScoreRecord& wholeRunRecord() { return scoreRecords[std::string()]; }

// The snapshot is zeroed along with the current value, and made if absent, so that a later restore
// cannot bring the old score back.
template <class T>
void zeroStat(KZPScoreStat<T>& stat) {
    stat.current = 0;
    if (!stat.snapshot) stat.snapshot = std::make_unique<KZPScoreStat<T>>();
    stat.snapshot->current = 0;
}

void zeroRecord(KZPScoreRecord& record) {
    zeroStat(record.distance);
    zeroStat(record.points);
    zeroStat(record.coins);
}

// Stops at 0: lowering 30 by 50 leaves 0.
template <class T>
void lowerBy(KZPScoreStat<T>& stat, T amount) {
    stat.current = std::max(T(0), stat.current - amount);
}

}  // namespace

void clearCheckpointRecord(KZPCheckpointRecord& record) { record = KZPCheckpointRecord(); }

bool holdsCheckpoint(const KZPCheckpointRecord* record) {
    return record && record->position != engine::Point();
}

void writeCheckpointRecord(KZPCheckpointRecord& record, const engine::Point& restartPosition, int sectionId,
                           const KZModelLevelSection* section, const engine::Point& characterStart,
                           const engine::Point& direction) {
    if (section) record.sectionDistance = section->placedDistance;
    record.position = restartPosition;
    record.levelSectionId = sectionId;
    // The projection on the gameplay line through the origin.
    const engine::Point travelled = restartPosition - characterStart;
    // This is the squared length, so the direction need not be a unit vector. From a start of
    // (100, 0) to a restart at (400, 50) with direction (2, 0), along is 600 / 4 = 150 and the
    // camera goes to (-300, 0). A zero direction gives 0 instead of a division by zero.
    const double length = static_cast<double>(direction.x) * direction.x + static_cast<double>(direction.y) * direction.y;
    const double along = length > 0 ? (travelled.x * static_cast<double>(direction.x) +
                                       travelled.y * static_cast<double>(direction.y)) / length
                                    : 0.0;
    record.cameraPosition =
        engine::Point(static_cast<float>(-along * direction.x), static_cast<float>(-along * direction.y));
}

void saveScoreCheckpoints() {
    currentWorldScoreRecord().saveCheckpoint();
    wholeRunRecord().saveCheckpoint();
}

void restoreScoreCheckpoints() {
    currentWorldScoreRecord().restoreCheckpoint();
    wholeRunRecord().restoreCheckpoint();
}

void clearCurrentWorldCoins() { zeroStat(currentWorldScoreRecord().coins); }

// Both records go back to their snapshots first, so that like is taken from like: a run of 500
// with a world of 120 becomes 380. The world may be zeroed only after the subtraction, and the
// final save makes 380 the run's new snapshot.
void restartScoresFromUi() {
    KZPScoreRecord& world = currentWorldScoreRecord();
    KZPScoreRecord& run = wholeRunRecord();
    world.restoreCheckpoint();
    run.restoreCheckpoint();
    lowerBy(run.distance, world.distance.current);
    lowerBy(run.points, world.points.current);
    lowerBy(run.coins, world.coins.current);
    zeroRecord(world);
    run.saveCheckpoint();
}

void restartScoresFromButton() {
    zeroRecord(currentWorldScoreRecord());
    wholeRunRecord().restoreCheckpoint();
}

void refillPowerupsAtStart() {
    KZModelController* models = KZModelController::sharedModelController();
    KZPSettingsController* settings = KZPSettingsController::sharedSettingsController();
    for (KZModel* button : models->getModelsOfClass("KZModelObjectButtonPowerup")) {
        auto* refill = dynamic_cast<KZPAttributeBoolean*>(button->getAttributeByName("Refill At Start"));
        // A button without the attribute, with it off, or on no screen is skipped.
        if (!refill || !refill->getValue() || !linkedScreenOfChild(button)) continue;
        KZModel* powerup = models->getModelById(engine::parseUnsigned(modelAttributeText(button, "Action")));
        if (!powerup) continue;
        const int maxRefill = engine::floatToInt(modelAttributeFloat(button, "Max Refill"));
        // Only ever raises the inventory: with a maximum of 3, a stock of 1 becomes 3 and a stock
        // of 5 stays.
        if (settings->getInventory(powerup) < maxRefill) settings->setInventory(powerup, maxRefill);
    }
}
