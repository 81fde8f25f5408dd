#pragma once
#include <sys/types.h>
#include <vector>

// The processes this process has started that are still there (zombies included), read from /proc.
std::vector<pid_t> childProcesses();
