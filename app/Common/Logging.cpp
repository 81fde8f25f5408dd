#include "Logging.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Foundation/NSPathUtilities.h"

namespace {

std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}

// Held lines are written out with the first line logged this long after the last write-out: a line per
// model freed would otherwise cost a write each, dozens for one list page.
constexpr auto kFlushInterval = std::chrono::milliseconds(500);

// Opened on the first line and kept for the life of the process (the home does not change under a
// running app); nullptr when it cannot be opened, and the lines then only go to the console when asked.
FILE* logFile() {
    static FILE* const file = [] {
        std::string path = debugLogPath();
        mkdir(stringByDeletingLastPathComponent(path).c_str(), 0700);
        FILE* opened = std::fopen(path.c_str(), "a");
        if (opened) {
            chmod(path.c_str(), 0600);
            std::setvbuf(opened, nullptr, _IOFBF, 1 << 16);
            std::atexit(flushDebugLog);
        }
        return opened;
    }();
    return file;
}

void flushWhenDue(FILE* file) {
    static auto lastFlush = std::chrono::steady_clock::time_point();
    const auto now = std::chrono::steady_clock::now();
    if (now - lastFlush < kFlushInterval) return;
    std::fflush(file);
    lastFlush = now;
}

}  // namespace

std::string debugLogPath() {
    return stringByAppendingPathComponent(stringByAppendingPathComponent(NSLibraryDirectory(), "Logs"), "carivo.log");
}

bool debugLogOnConsole() {
    const char* value = std::getenv("CARIVO_DEBUG");
    return value && std::strcmp(value, "1") == 0;
}

void debugLog(const std::string& line) {
    std::lock_guard lock(logMutex());
    if (FILE* file = logFile()) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fputc('\n', file);
        flushWhenDue(file);
    }
    if (debugLogOnConsole()) std::fprintf(stderr, "%s\n", line.c_str());
}

void flushDebugLog() {
    std::lock_guard lock(logMutex());
    if (FILE* file = logFile()) std::fflush(file);
}
