#include "FamilyWatch.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sstream>
#include <unistd.h>

namespace {

double boundFrom(const char* variable, double fallback, double unit) {
    const char* value = getenv(variable);
    if (value == nullptr) return fallback;
    const double parsed = std::strtod(value, nullptr);
    return parsed > 0 ? parsed * unit : fallback;
}

}  // namespace

FamilyWatch::FamilyWatch(pid_t group)
    : group_(group), memoryBytes_(boundFrom(kMemoryVariable, kMemoryBytes, 1024.0 * 1024)),
      processorSeconds_(boundFrom(kProcessorVariable, kProcessorSeconds, 1)) {}

FamilyWatch::Use FamilyWatch::useOf(pid_t group) {
    Use use;
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    const double pageBytes = static_cast<double>(sysconf(_SC_PAGESIZE));
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return use;
    while (dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        // Read with the C library: a process that ended meanwhile gives an error, not an exception.
        FILE* file = fopen((std::string("/proc/") + entry->d_name + "/stat").c_str(), "re");
        if (file == nullptr) continue;
        char buffer[1024];
        const size_t length = fread(buffer, 1, sizeof buffer - 1, file);
        fclose(file);
        const std::string text(buffer, length);
        const size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        // After the command: state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime
        // cutime cstime priority nice threads itrealvalue starttime vsize rss
        std::istringstream fields(text.substr(close + 2));
        std::string state;
        long ppid = 0, pgrp = 0;
        fields >> state >> ppid >> pgrp;
        if (pgrp != group) continue;
        std::string skipped;
        for (int i = 0; i < 8; ++i) fields >> skipped;
        double utime = 0, stime = 0;
        fields >> utime >> stime;
        for (int i = 0; i < 8; ++i) fields >> skipped;
        double rss = 0;
        fields >> rss;
        use.processorSeconds += (utime + stime) / ticks;
        use.residentBytes += rss * pageBytes;
        ++use.processes;
    }
    closedir(proc);
    return use;
}

bool FamilyWatch::pastBounds(std::string* why) const {
    const Use use = useOf(group_);
    if (use.residentBytes > memoryBytes_) {
        if (why) *why = "memory";
        return true;
    }
    if (use.processorSeconds > processorSeconds_) {
        if (why) *why = "processor time";
        return true;
    }
    return false;
}
