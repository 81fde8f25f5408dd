#include "Logging.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Common/DebugLogFile.h"
#include "Foundation/NSPathUtilities.h"

namespace {

std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}

// Held lines are written out with the first line logged this long after the last write-out: a line per
// model freed would otherwise cost a write each, dozens for one list page.
constexpr auto kFlushInterval = std::chrono::milliseconds(500);

// The file follows the home (a test's home changes between tests); it is written out at exit.
DebugLogFile& logFile() {
    static DebugLogFile* const file = [] {
        std::atexit(flushDebugLog);
        return new DebugLogFile();
    }();
    return *file;
}

void flushWhenDue(DebugLogFile& file) {
    static auto lastFlush = std::chrono::steady_clock::time_point();
    const auto now = std::chrono::steady_clock::now();
    if (now - lastFlush < kFlushInterval) return;
    file.flush();
    lastFlush = now;
}

// debugLogPath(), worked out again only when the home changed. Called with the log's mutex held. Never
// destroyed: models are still freed, and say so, while the program's statics are.
const std::string& currentLogPath() {
    static auto* const home = new std::string;
    static auto* const path = new std::string;
    std::string nowHome = NSHomeDirectory();
    if (path->empty() || nowHome != *home) {
        *home = std::move(nowHome);
        *path = debugLogPath();
    }
    return *path;
}

}  // namespace

// Worked out from the home alone, without looking at the disk: a line is logged for every model freed, and
// the file's folders are made (private to the user) when the file is opened.
std::string debugLogPath() { return stringByAppendingPathComponent(NSHomeDirectory(), "Library/Logs/carivo.log"); }

bool debugLogOnConsole() {
    const char* value = std::getenv("CARIVO_DEBUG");
    return value && std::strcmp(value, "1") == 0;
}

void debugLog(const std::string& line) {
    std::lock_guard lock(logMutex());
    if (logFile().append(currentLogPath(), line)) flushWhenDue(logFile());
    if (debugLogOnConsole()) std::fprintf(stderr, "%s\n", line.c_str());
}

void flushDebugLog() {
    std::lock_guard lock(logMutex());
    logFile().flush();
}
