#pragma once
// The input library's key codes (scan-code values) to the authoring tool's
// key codes, which is how the game data stores keys.
#include <map>

// The tool's code of Escape, the desktop's back key.
constexpr int kToolEscape = 16777216;

const std::map<int, int>& keyCodeTable();

// The tool's code of an input-library key; 0 for a key the table lacks,
// which no tool key has.
int translateKeyCode(int inputCode);
