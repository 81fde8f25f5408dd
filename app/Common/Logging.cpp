#include "Logging.h"

#include <sys/stat.h>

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

// Opened on the first line and kept for the life of the process (the home does not change under a
// running app); nullptr when it cannot be opened, and the lines then only go to the console when asked.
FILE* logFile() {
    static FILE* const file = [] {
        std::string path = debugLogPath();
        mkdir(stringByDeletingLastPathComponent(path).c_str(), 0700);
        FILE* opened = std::fopen(path.c_str(), "a");
        if (opened) chmod(path.c_str(), 0600);
        return opened;
    }();
    return file;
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
        std::fprintf(file, "%s\n", line.c_str());
        std::fflush(file);
    }
    if (debugLogOnConsole()) std::fprintf(stderr, "%s\n", line.c_str());
}
