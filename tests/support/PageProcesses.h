#pragma once
#include <sys/types.h>
#include <vector>

// The processes this process has started that are still there (zombies included), read from /proc.
std::vector<pid_t> childProcesses();
// The processes of a process group that are still there (a page process's family: its browser and its children).
std::vector<pid_t> familyProcesses(pid_t group);
