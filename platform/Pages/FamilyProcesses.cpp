#include "FamilyProcesses.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "MonotonicClock.h"

namespace {

// Reads a small file of /proc: a process that ended meanwhile gives an error (nothing read).
size_t readSmall(int fd, char* buffer, size_t size) {
    const ssize_t length = fd < 0 ? -1 : pread(fd, buffer, size - 1, 0);
    buffer[length > 0 ? length : 0] = '\0';
    return length > 0 ? static_cast<size_t>(length) : 0;
}

// Adds the children a children file lists; whether it listed any.
bool addChildren(int fd, std::vector<pid_t>& children) {
    char buffer[4096];
    if (readSmall(fd, buffer, sizeof buffer) == 0) return false;
    char* cursor = buffer;
    bool any = false;
    for (;;) {
        char* end = nullptr;
        const long pid = std::strtol(cursor, &end, 10);
        if (end == cursor) return any;
        if (pid > 0) {
            children.push_back(static_cast<pid_t>(pid));
            any = true;
        }
        cursor = end;
    }
}

// The fields of /proc/PID/stat after the command, as numbers (state read as 0).
struct Stat {
    double utime = 0, stime = 0, cutime = 0, cstime = 0, rss = 0;
};

bool readStat(int fd, Stat& stat) {
    char buffer[1024];
    if (readSmall(fd, buffer, sizeof buffer) == 0) return false;
    const char* cursor = std::strrchr(buffer, ')');
    if (cursor == nullptr) return false;
    // After the command: state(3) ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime(14) stime
    // cutime cstime priority nice threads itrealvalue starttime vsize rss(24)
    double fields[25] = {};
    cursor += 2;
    for (int field = 3; field <= 24 && *cursor != '\0'; ++field) {
        char* end = nullptr;
        fields[field] = field == 3 ? 0 : std::strtod(cursor, &end);
        if (field == 3) end = const_cast<char*>(cursor) + 1;
        if (end == cursor) return false;
        cursor = end;
        while (*cursor == ' ') ++cursor;
    }
    stat = {fields[14], fields[15], fields[16], fields[17], fields[24]};
    return true;
}

}  // namespace

FamilyProcesses::FamilyProcesses(pid_t root) : root_(root) {}

void FamilyProcesses::becomeSubreaper() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

std::vector<pid_t> FamilyProcesses::childrenOf(pid_t pid, Member& member, bool everyThread) {
    std::vector<pid_t> children;
    if (!everyThread) {
        for (const UniqueFd& file : member.spawners) addChildren(file.get(), children);
        std::sort(children.begin(), children.end());
        children.erase(std::unique(children.begin(), children.end()), children.end());
        return children;
    }
    member.spawners.clear();
    char path[320];
    std::snprintf(path, sizeof path, "/proc/%d/task", static_cast<int>(pid));
    DIR* tasks = opendir(path);
    if (tasks == nullptr) return children;
    const std::string main = std::to_string(pid);
    while (dirent* task = readdir(tasks)) {
        if (task->d_name[0] < '0' || task->d_name[0] > '9') continue;
        std::snprintf(path, sizeof path, "/proc/%d/task/%s/children", static_cast<int>(pid), task->d_name);
        UniqueFd file(open(path, O_RDONLY | O_CLOEXEC));
        if (addChildren(file.get(), children) || task->d_name == main) member.spawners.push_back(std::move(file));
    }
    closedir(tasks);
    return children;
}

void FamilyProcesses::walk(bool everyThread) {
    std::map<pid_t, Member> found;
    std::vector<pid_t> pending{root_};
    while (!pending.empty()) {
        const pid_t pid = pending.back();
        pending.pop_back();
        if (found.count(pid) != 0) continue;
        auto known = members_.find(pid);
        Member member;
        if (known != members_.end()) {
            member = std::move(known->second);
        } else {
            char path[64];
            std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
            member.stat.reset(open(path, O_RDONLY | O_CLOEXEC));
        }
        for (pid_t child : childrenOf(pid, member, everyThread || known == members_.end())) pending.push_back(child);
        found.emplace(pid, std::move(member));
    }
    members_ = std::move(found);
}

std::vector<pid_t> FamilyProcesses::members() const {
    FamilyProcesses fresh(root_);
    fresh.walk(true);
    std::vector<pid_t> members{root_};
    for (const auto& [pid, member] : fresh.members_) {
        if (pid != root_) members.push_back(pid);
    }
    return members;
}

FamilyProcesses::Use FamilyProcesses::use() {
    static const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    static const double pageBytes = static_cast<double>(sysconf(_SC_PAGESIZE));
    const double now = monotonicSeconds();
    const bool everyThread = now - lastFullWalk_ >= kFullWalkSeconds;
    if (everyThread) lastFullWalk_ = now;
    walk(everyThread);
    Use use;
    for (const auto& [pid, member] : members_) {
        Stat stat;
        if (!readStat(member.stat.get(), stat)) continue;
        use.processorSeconds += (stat.utime + stat.stime + stat.cutime + stat.cstime) / ticks;
        use.residentBytes += stat.rss * pageBytes;
        ++use.processes;
    }
    return use;
}

void FamilyProcesses::reapEndedChildren(pid_t kept) const {
    for (;;) {
        siginfo_t ended{};
        if (waitid(P_ALL, 0, &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid == 0) return;
        if (ended.si_pid == kept) return;  // the family ends with it
        waitpid(ended.si_pid, nullptr, WNOHANG);
    }
}

void FamilyProcesses::killDescendants() const {
    const std::vector<pid_t> all = members();
    for (size_t i = 1; i < all.size(); ++i) kill(all[i], SIGKILL);
}
