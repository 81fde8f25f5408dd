#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "ScriptedAnswer.h"

// Scripted answers by key: an endpoint path ("app/getHome") or a full request path ("/images/project-1001.png").
class ScriptBook {
public:
    void set(const std::string& key, ScriptedAnswer answer);
    // The answer for one request; an answer with a number of uses is spent by it.
    std::optional<ScriptedAnswer> take(const std::string& key);
    void clear();

private:
    mutable std::mutex mutex_;
    std::map<std::string, ScriptedAnswer> answers_;
};
