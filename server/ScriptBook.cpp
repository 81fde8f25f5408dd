#include "ScriptBook.h"

void ScriptBook::set(const std::string& key, ScriptedAnswer answer)
{
    std::lock_guard lock(mutex_);
    answers_[key] = std::move(answer);
}

std::optional<ScriptedAnswer> ScriptBook::find(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    auto found = answers_.find(key);
    if (found == answers_.end())
        return std::nullopt;
    return found->second;
}

void ScriptBook::clear()
{
    std::lock_guard lock(mutex_);
    answers_.clear();
}
