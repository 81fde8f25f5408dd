#include "Logging.h"

#include <cstdio>
#include <mutex>

void consoleLog(const std::string& line) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::fprintf(stderr, "%s\n", line.c_str());
}
