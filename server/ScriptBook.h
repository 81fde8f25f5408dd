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
    std::optional<ScriptedAnswer> find(const std::string& key) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::map<std::string, ScriptedAnswer> answers_;
};
