/*
 * Lists processes by reading each numeric /proc entry's stat line and passing its parent and
 * process group ids to a predicate, either this process's pid or a given group id. Processes that
 * end while the directory is read are skipped when their stat file cannot be read.
 */
#include "support/PageProcesses.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Every process whose parent or group (from /proc/<pid>/stat) the test takes.
std::vector<pid_t> processesWhere(bool (*takes)(int parent, int group, long wanted), long wanted) {
    std::vector<pid_t> children;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return children;
    while (dirent* entry = readdir(proc)) {
        // Non-numeric entries such as "self" parse to 0 and are skipped.
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (name) state ppid ...: the name may hold spaces, so read after its closing parenthesis.
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0, group = 0;
        // After the name come the state, the parent id and the process group id.
        if (std::sscanf(line.c_str() + close + 1, " %c %d %d", &state, &parent, &group) == 3 &&
            takes(parent, group, wanted))
            children.push_back(pid);
    }
    closedir(proc);
    return children;
}

}  // namespace

std::vector<pid_t> childProcesses() {
    return processesWhere([](int parent, int, long wanted) { return parent == wanted; }, getpid());
}

// The group's leader matches too, since its group id equals its own pid.
std::vector<pid_t> familyProcesses(pid_t group) {
    return processesWhere([](int, int inGroup, long wanted) { return inGroup == wanted; }, group);
}
