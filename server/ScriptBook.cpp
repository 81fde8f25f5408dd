/*
 * Stores scripted answers by key in a map under one mutex; set replaces any earlier answer for the
 * same key.
 */
#include "ScriptBook.h"

void ScriptBook::set(const std::string& key, ScriptedAnswer answer) {
    std::lock_guard lock(mutex_);
    answers_[key] = std::move(answer);
}

std::optional<ScriptedAnswer> ScriptBook::take(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto found = answers_.find(key);
    if (found == answers_.end()) return std::nullopt;
    ScriptedAnswer answer = found->second;
    // Uses of 0 means unlimited. With uses 2, the first take leaves 1 and the second erases the
    // entry; the copy returned still shows the count from before the decrement.
    if (found->second.uses > 0 && --found->second.uses == 0) answers_.erase(found);
    return answer;
}

void ScriptBook::clear() {
    std::lock_guard lock(mutex_);
    answers_.clear();
}
