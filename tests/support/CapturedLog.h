/*
 * Collects NSLog lines through a handler that the constructor installs and the destructor removes.
 * A mutex guards the list so lines arriving while a test reads them stay consistent.
 */
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "Foundation/NSLog.h"

// Takes the NSLog lines while it lives (the handler is removed again when it goes).
class CapturedLog {
public:
    CapturedLog() {
        NSLogSetHandler([this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~CapturedLog() { NSLogSetHandler(nullptr); }
    // The handler captures this, so a copy would leave the handler writing into the original
    // object.
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::string text() const {
        std::string all;
        for (const auto& line : lines()) all += line + "\n";
        return all;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};
