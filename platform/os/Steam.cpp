/*
 * Defines the start call as a constant false, without side effects.
 */
#include "platform/os/Steam.h"

bool SteamAPI_Init() { return false; }
