#include <algorithm>
#include <csignal>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Pages/FamilyProcesses.h"

namespace {

void burn(double seconds) {
    timespec start{}, now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    do clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    while (static_cast<double>(now.tv_sec - start.tv_sec) + static_cast<double>(now.tv_nsec - start.tv_nsec) / 1e9 <
           seconds);
}

// Runs `family` in a process of its own, the root of its family, and returns what it wrote (an exit status).
int inOwnProcess(const std::function<int()>& family) {
    const pid_t root = fork();
    if (root == 0) _exit(family());
    int status = 0;
    waitpid(root, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// Every process the family ever had counts: a child that ended and was waited for by its parent, and an orphan
// whose parent ended first (the root, its subreaper, waits for it), stay in the family's processor time.
TEST(FamilyProcesses, EndedProcessesStayInTheFamilysProcessorTime) {
    const int status = inOwnProcess([] {
        FamilyProcesses::becomeSubreaper();
        FamilyProcesses family(getpid());
        int ready[2];
        if (pipe(ready) != 0) return 1;
        const pid_t parent = fork();
        if (parent == 0) {
            const pid_t waited = fork();
            if (waited == 0) {
                burn(0.3);
                _exit(0);
            }
            waitpid(waited, nullptr, 0);
            const pid_t orphan = fork();
            if (orphan == 0) {  // its parent ends first
                usleep(200 * 1000);
                burn(0.3);
                _exit(0);
            }
            (void)!write(ready[1], &orphan, sizeof orphan);
            pause();
        }
        // The parent, holding the time of the child it waited for, is killed; its orphan ends below the root.
        pid_t orphan = 0;
        if (read(ready[0], &orphan, sizeof orphan) != sizeof orphan) return 1;
        const std::vector<pid_t> members = family.members();
        if (members.size() != 3 || std::find(members.begin(), members.end(), orphan) == members.end()) return 1;
        kill(parent, SIGKILL);
        waitpid(parent, nullptr, 0);
        for (int tries = 0; tries < 3000 && kill(orphan, 0) == 0; ++tries) {
            family.reapEndedChildren(-1);
            usleep(20 * 1000);
        }
        family.reapEndedChildren(-1);
        const FamilyProcesses::Use use = family.use();
        if (use.processes != 1) return 2;
        return use.processorSeconds >= 0.55 ? 0 : 3;
    });
    EXPECT_EQ(status, 0) << "1: the family not read, 2: a process left, 3: time lost";
}

// The family is the root and the processes below it, orphans included; a process beside the root is not in it.
TEST(FamilyProcesses, TheFamilyIsWhatIsBelowItsRoot) {
    const pid_t beside = fork();
    if (beside == 0) {
        pause();
        _exit(0);
    }
    const int status = inOwnProcess([beside] {
        FamilyProcesses::becomeSubreaper();
        FamilyProcesses family(getpid());
        const pid_t child = fork();
        if (child == 0) {
            if (fork() == 0) pause();  // left behind when its parent goes
            _exit(0);
        }
        waitpid(child, nullptr, 0);
        for (int tries = 0; tries < 200 && family.members().size() != 2; ++tries) usleep(20 * 1000);
        const std::vector<pid_t> members = family.members();
        if (members.size() != 2 || members[0] != getpid()) return 1;
        for (pid_t member : members)
            if (member == beside) return 2;
        family.killDescendants();
        for (int tries = 0; tries < 200 && family.members().size() != 1; ++tries) {
            family.reapEndedChildren(-1);
            usleep(20 * 1000);
        }
        return family.members().size() == 1 ? 0 : 3;
    });
    kill(beside, SIGKILL);
    waitpid(beside, nullptr, 0);
    EXPECT_EQ(status, 0) << "1: the orphan not found, 2: a process beside it taken, 3: the family not killed";
}

// Once read, the family is followed as it changes: a process made later below a member (not a thread of one) joins
// it with its time, and one that ends leaves it, its time kept in its parent's count.
TEST(FamilyProcesses, ProcessesMadeAfterTheFirstReadJoinAndThoseThatEndLeave) {
    const int status = inOwnProcess([] {
        FamilyProcesses::becomeSubreaper();
        FamilyProcesses family(getpid());
        if (family.use().processes != 1) return 1;
        int ready[2];
        if (pipe(ready) != 0) return 1;
        const pid_t child = fork();
        if (child == 0) {
            std::thread idle([] { pause(); });  // a thread of a member is no member
            const pid_t grandchild = fork();
            if (grandchild == 0) {
                burn(0.3);
                pause();
            }
            (void)!write(ready[1], &grandchild, sizeof grandchild);
            waitpid(grandchild, nullptr, 0);
            pause();
        }
        pid_t grandchild = 0;
        if (read(ready[0], &grandchild, sizeof grandchild) != sizeof grandchild) return 1;
        FamilyProcesses::Use use;
        for (int tries = 0; tries < 500; ++tries) {
            use = family.use();
            if (use.processes == 3 && use.processorSeconds >= 0.25) break;
            usleep(20 * 1000);
        }
        if (use.processes != 3 || use.processorSeconds < 0.25) return 2;
        kill(grandchild, SIGKILL);
        for (int tries = 0; tries < 500 && use.processes != 2; ++tries) {
            usleep(20 * 1000);
            use = family.use();
        }
        const bool left = use.processes == 2 && use.processorSeconds >= 0.25;
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return left ? 0 : 3;
    });
    EXPECT_EQ(status, 0) << "1: the family not read, 2: the new processes not followed, 3: the ended one kept";
}

}  // namespace
