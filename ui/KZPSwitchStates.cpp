/*
 * Keeps the program-wide switch states, emptied by assigning a fresh map.
 */
#include "ui/KZPSwitchStates.h"

KZPSwitchStateMap switchStateMap(8);

void clearSwitchStates() { switchStateMap = KZPSwitchStateMap(8); }
