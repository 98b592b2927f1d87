#pragma once
// Switch-button states by model identity (true: on). Switch buttons write
// them, move components read them, the game field clears them. A model
// without an entry counts as on.
#include <unordered_map>

class KZModel;

using KZPSwitchStateMap = std::unordered_map<const KZModel*, bool>;
extern KZPSwitchStateMap switchStateMap;

void clearSwitchStates();
