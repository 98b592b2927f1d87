#pragma once
// Lock flags of destinations by name (true: locked; a name not in the table
// reads as locked), their saved text, and the listeners that hear when the
// table is replaced or cleared.
#include <functional>
#include <map>
#include <string>

#include "platform/base/CallbackList.h"

// Ordered by name so that the saved text is deterministic.
using KZPLockStateMap = std::map<std::string, bool>;
extern KZPLockStateMap lockStateMap;

struct KZPLockStateListener {
    const void* listener = nullptr;  // the registering object
    std::function<void()> callback;
};
extern engine::CallbackList<KZPLockStateListener> lockStateListeners;

// The flag of a name; a missing name is first inserted as locked.
bool& getLockState(const std::string& name);

std::string serializeLockStates();
// Replaces the table from a text, then runs every listener.
void parseLockStates(const std::string& text);

// Appends an entry; an empty callback is refused (logged).
void addLockStateListener(const void* listener, std::function<void()> callback);
// Removes every entry of that object.
void removeLockStateListeners(const void* listener);
// Runs every listener in list order. Entries removed by an earlier callback
// are not run; entries added by one wait for the next run.
void runLockStateListeners();
