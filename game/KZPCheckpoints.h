#pragma once
// The saved progress as the game field keeps it: the checkpoint and score
// records in step with checkpoints and restarts, and the powerups that a
// new run refills. A restart from a UI
// screen ends the world's run: what it added to the whole run is taken off
// again. The field's own restart button only rolls the whole run back to
// its last checkpoint.
#include "platform/base/Geometry.h"
#include "progress/ScoreRecords.h"

class KZModelLevelSection;

// No checkpoint: restart and camera positions (0, 0), distance 0, no section.
void clearCheckpointRecord(KZPCheckpointRecord& record);
// A restart position of (0, 0) is no checkpoint.
bool holdsCheckpoint(const KZPCheckpointRecord* record);

// The checkpoint at the restart position in the section (null keeps the
// record's distance). The camera goes back to where it stood when the
// characters, starting at characterStart, had come that far along the
// gameplay direction.
void writeCheckpointRecord(KZPCheckpointRecord& record, const engine::Point& restartPosition, int sectionId,
                           const KZModelLevelSection* section, const engine::Point& characterStart,
                           const engine::Point& direction);

// Both the current world's and the whole run's records take a snapshot.
void saveScoreCheckpoints();
// Both go back to their snapshots.
void restoreScoreCheckpoints();

// The current world's coins of the run start from nothing.
void clearCurrentWorldCoins();

// The score records on a restart from a UI screen, and on one from the
// field's restart button.
void restartScoresFromUi();
void restartScoresFromButton();

// Every powerup button on a screen that refills at the start tops its
// powerup (the one its Action names) up to its Max Refill.
void refillPowerupsAtStart();
