/*
 * Keeps one process-wide handler and a list of held lines behind a mutex. NSLog either holds a
 * line (dropping it once kMaximumHeldLines are held) or copies the handler out, and
 * NSLogSetHandler takes the held lines to replay them.
 */
#include "NSLog.h"

#include <mutex>
#include <vector>

namespace {

struct LogState {
    std::mutex mutex;
    NSLogHandler handler;
    std::vector<std::string> held;
};

LogState& logState() {
    static LogState state;
    return state;
}

}  // namespace

void NSLog(const std::string& line) {
    auto& state = logState();
    NSLogHandler handler;
    {
        std::lock_guard lock(state.mutex);
        if (!state.handler) {
            if (state.held.size() < kMaximumHeldLines) state.held.push_back(line);
            return;
        }
        handler = state.handler;
    }
    // Calling outside the lock lets a handler log again or set a handler without deadlocking on
    // the mutex.
    handler(line);
}

void NSLogSetHandler(NSLogHandler handler) {
    auto& state = logState();
    std::vector<std::string> held;
    {
        std::lock_guard lock(state.mutex);
        state.handler = handler;
        held.swap(state.held);
    }
    if (handler)
        for (const auto& line : held) handler(line);
}
