#pragma once
// Per-world score statistics and checkpoints, and their saved texts. A world
// is named by the navigator's current scene name; the empty name is the
// whole run across all worlds.
#include <map>
#include <memory>
#include <string>

#include "platform/base/Geometry.h"

// One statistic. `current` belongs to the run in progress and is never saved;
// `snapshot` holds the values at the last checkpoint (owned, deep-copied).
template <class T>
struct KZPScoreStat {
    T current = 0;
    T best = 0;
    T total = 0;
    std::unique_ptr<KZPScoreStat> snapshot;

    KZPScoreStat() = default;
    KZPScoreStat(const KZPScoreStat& other) { *this = other; }
    KZPScoreStat(KZPScoreStat&&) noexcept = default;
    KZPScoreStat& operator=(KZPScoreStat&&) noexcept = default;
    KZPScoreStat& operator=(const KZPScoreStat& other) {
        if (this == &other) return *this;
        current = other.current;
        best = other.best;
        total = other.total;
        snapshot = other.snapshot ? std::make_unique<KZPScoreStat>(*other.snapshot) : nullptr;
        return *this;
    }

    // Adds to the run and the total, raising the best when passed.
    void add(T amount) {
        current += amount;
        total += amount;
        if (current > best) best = current;
    }
};

struct KZPScoreRecord {
    KZPScoreStat<float> distance;
    KZPScoreStat<int> points;
    KZPScoreStat<int> coins;

    // Snapshots take the current values (their best and total stay).
    void saveCheckpoint();
    // Current values go back to the snapshots (0 without one).
    void restoreCheckpoint();
};

// Ordered by name so that the saved text is deterministic.
using KZPScoreRecordMap = std::map<std::string, KZPScoreRecord>;
extern KZPScoreRecordMap scoreRecords;

// The record of the navigator's current scene, made when missing.
KZPScoreRecord& currentWorldScoreRecord();

std::string serializeScores();
// Reads the stored text by its stored data version: the current version's
// form, the legacy form for no version, nothing for another version.
void loadScores(const std::string& storedVersion, const std::string& text);
void parseScores(const std::string& text);
void parseLegacyScores(const std::string& text);

struct KZPCheckpointRecord {
    engine::Point position;
    engine::Point cameraPosition;
    float sectionDistance = 0;
    int levelSectionId = -1;
};

using KZPCheckpointRecordMap = std::map<std::string, KZPCheckpointRecord>;
extern KZPCheckpointRecordMap checkpointRecords;

KZPCheckpointRecord& checkpointRecordForWorld(const std::string& world);
// Null while no game scene is current.
KZPCheckpointRecord* currentWorldCheckpointRecord();

std::string serializeCheckpoints();
void parseCheckpoints(const std::string& text);
