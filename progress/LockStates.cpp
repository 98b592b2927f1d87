#include "progress/LockStates.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "progress/ProgressText.h"

KZPLockStateMap lockStateMap;
std::vector<KZPLockStateListener> lockStateListeners;

namespace {
unsigned long nextListenerSerial = 0;
}

bool& getLockState(const std::string& name) {
    return lockStateMap.emplace(name, true).first->second;
}

std::string serializeLockStates() {
    std::vector<std::string> pieces;
    for (const auto& [name, locked] : lockStateMap) pieces.push_back(name + (locked ? ":1" : ":0"));
    return progresstext::joinEntries(pieces);
}

void parseLockStates(const std::string& text) {
    lockStateMap.clear();
    for (const std::string& piece : progresstext::splitEntries(text)) {
        progresstext::NamedEntry entry = progresstext::splitNamed(piece);
        // Only a 1 locks: a missing or other value reads as unlocked.
        bool locked = entry.hasSeparator && engine::parseInt(entry.values) == 1;
        lockStateMap.emplace(entry.name, locked);
    }
    runLockStateListeners();
}

void addLockStateListener(const void* listener, std::function<void()> callback) {
    if (!callback) {
        engine::writeLogLine("[LockStates] listener without a callback refused");
        return;
    }
    lockStateListeners.push_back({listener, std::move(callback), ++nextListenerSerial});
}

void removeLockStateListeners(const void* listener) {
    lockStateListeners.erase(std::remove_if(lockStateListeners.begin(), lockStateListeners.end(),
                                            [&](const KZPLockStateListener& e) { return e.listener == listener; }),
                             lockStateListeners.end());
}

void runLockStateListeners() {
    // A callback may destroy lock buttons, which removes their entries: run
    // a copy, and only the entries still registered.
    const std::vector<KZPLockStateListener> snapshot = lockStateListeners;
    for (const KZPLockStateListener& entry : snapshot) {
        bool registered = std::any_of(lockStateListeners.begin(), lockStateListeners.end(),
                                      [&](const KZPLockStateListener& e) { return e.serial == entry.serial; });
        if (registered) entry.callback();
    }
}
