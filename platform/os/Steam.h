#pragma once
// Stand-in for the store client library's start call. No store client runs
// on this platform, so it always reports that none was found.
bool SteamAPI_Init();
