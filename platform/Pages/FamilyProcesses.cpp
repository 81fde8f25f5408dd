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

// The parent a stat file names (field 4), or -1.
pid_t parentOf(int statFd) {
    char buffer[1024];
    if (readSmall(statFd, buffer, sizeof buffer) == 0) return -1;
    const char* cursor = std::strrchr(buffer, ')');
    if (cursor == nullptr || std::strlen(cursor) < 4) return -1;
    return static_cast<pid_t>(std::strtol(cursor + 4, nullptr, 10));  // past ") S "
}

// Whether `pid` is a process (the leader of its threads), not one of its threads.
bool leadsItsProcess(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
    const UniqueFd status(open(path, O_RDONLY | O_CLOEXEC));
    char buffer[4096];
    if (readSmall(status.get(), buffer, sizeof buffer) == 0) return false;
    const char* tgid = std::strstr(buffer, "\nTgid:");
    return tgid != nullptr && std::strtol(tgid + 6, nullptr, 10) == pid;
}

}  // namespace

FamilyProcesses::FamilyProcesses(pid_t root) : root_(root), loadAverage_(open("/proc/loadavg", O_RDONLY | O_CLOEXEC)) {}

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

UniqueFd FamilyProcesses::openStat(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    return UniqueFd(open(path, O_RDONLY | O_CLOEXEC));
}

void FamilyProcesses::adoptNewChildren(long after, long newest) {
    for (long id = after + 1; id <= newest; ++id) {
        const pid_t pid = static_cast<pid_t>(id);
        UniqueFd stat = openStat(pid);
        // A thread's stat names its process's parent: a new thread of a member is no member of its own.
        if (members_.count(parentOf(stat.get())) == 0 || !leadsItsProcess(pid)) continue;
        members_[pid].stat = std::move(stat);
    }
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
        if (known != members_.end())
            member = std::move(known->second);
        else
            member.stat = openStat(pid);
        // A member adopted from the newest ids was never asked which of its threads start children.
        const bool askEveryThread = everyThread || known == members_.end() || member.spawners.empty();
        for (pid_t child : childrenOf(pid, member, askEveryThread)) pending.push_back(child);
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

void FamilyProcesses::follow() {
    // Read before anything else: a process made meanwhile moves the id on again.
    const long newest = newestProcessID();
    const bool fewMade =
        newest >= 0 && newestAtWalk_ >= 0 && newest >= newestAtWalk_ && newest - newestAtWalk_ <= kMostAdopted;
    if (fewMade && !fullWalkOwed_) {
        adoptNewChildren(newestAtWalk_, newest);
    } else {
        const double now = monotonicSeconds();
        const bool everyThread = now - lastFullWalk_ >= kFullWalkSeconds;
        if (everyThread) lastFullWalk_ = now;
        walk(everyThread);
        fullWalkOwed_ = !everyThread;
    }
    newestAtWalk_ = newest;
}

long FamilyProcesses::newestProcessID() const {
    // "0.12 0.08 0.05 1/213 4711": the last field.
    char buffer[128];
    if (readSmall(loadAverage_.get(), buffer, sizeof buffer) == 0) return -1;
    const char* last = std::strrchr(buffer, ' ');
    return last == nullptr ? -1 : std::strtol(last + 1, nullptr, 10);
}

FamilyProcesses::Use FamilyProcesses::use() {
    static const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    static const double pageBytes = static_cast<double>(sysconf(_SC_PAGESIZE));
    follow();
    Use use;
    for (auto member = members_.begin(); member != members_.end();) {
        Stat stat;
        // A member that ended is let go (its children, now the root's, are members already); its time is in its
        // parent's count once waited for.
        if (!readStat(member->second.stat.get(), stat)) {
            member = member->first == root_ ? std::next(member) : members_.erase(member);
            continue;
        }
        ++member;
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
