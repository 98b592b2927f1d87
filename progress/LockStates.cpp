#include "progress/LockStates.h"

#include <vector>

#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "progress/ProgressText.h"

KZPLockStateMap lockStateMap;
engine::CallbackList<KZPLockStateListener> lockStateListeners;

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
    lockStateListeners.add({listener, std::move(callback)});
}

void removeLockStateListeners(const void* listener) {
    lockStateListeners.removeIf([listener](const KZPLockStateListener& e) { return e.listener == listener; });
}

void runLockStateListeners() {
    // A callback may destroy lock buttons, which removes their entries.
    lockStateListeners.dispatch([](const KZPLockStateListener& entry) { entry.callback(); });
}
