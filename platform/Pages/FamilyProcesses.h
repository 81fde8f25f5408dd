#pragma once
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

#include "UIKit/UniqueFd.h"

// The processes of a page's family: the page process and every process below it. The page process is their
// subreaper, so a process whose parent ended stays below it (a member that ended is let go: its children are members
// already). The family is read from each member's own list of children in /proc once, never from a scan of every
// process of the machine; after that, only the processes made since are looked at (the kernel's newest process id
// tells which), and adopted when their parent is a member. A still family on a still machine costs one read of each
// member's stat; when many processes were made since the last look, the family is walked again.
//
//     FamilyProcesses::becomeSubreaper();   // before the browser starts
//     FamilyProcesses family(getpid());
//     FamilyProcesses::Use use = family.use();
class FamilyProcesses {
public:
    struct Use {
        double residentBytes = 0;
        // Every process's own time and that of its ended children it waited for: the time of a process that
        // ended stays in its parent's count (this process's own for orphans it reaped).
        double processorSeconds = 0;
        int processes = 0;
    };
    // While many processes are made, every thread of every member is asked for its children at least this often;
    // in between, only the threads that started a child before (a browser starts its children from one thread) and
    // each main thread.
    static constexpr double kFullWalkSeconds = 5;
    // At most this many ids made since the last look are looked at one by one (a look at an id costs about what
    // reading a member's children does); more, and the family is walked.
    static constexpr long kMostAdopted = 8;

    explicit FamilyProcesses(pid_t root);
    // Makes this process the reaper of its descendants whose parent ended.
    static void becomeSubreaper();

    // The root and its descendants now, the root first (every thread asked).
    std::vector<pid_t> members() const;
    // What they use now (the members read as above).
    Use use();
    // Waits for the root's ended children (the orphans it inherited) until `kept`, which someone else waits for, is
    // the one ended. Only for the root's own process.
    void reapEndedChildren(pid_t kept) const;
    // Kills every member but the root.
    void killDescendants() const;

private:
    struct Member {
        UniqueFd stat;                   // its /proc/PID/stat, kept open
        std::vector<UniqueFd> spawners;  // the children files of its main thread and the threads that had children
    };
    // The children of `pid`, from all its threads (noting those that had any) or only from its main thread and
    // the threads noted before.
    static std::vector<pid_t> childrenOf(pid_t pid, Member& member, bool everyThread);
    static UniqueFd openStat(pid_t pid);
    // Brings the members up to date: from the processes made since the last look when there are few, else by a walk
    // from the root.
    void follow();
    void walk(bool everyThread);
    // Adds the processes among the ids (after, newest] whose parent is a member (in order: a child's child follows).
    void adoptNewChildren(long after, long newest);
    // The id the kernel gave the newest process or thread of this process's namespace (-1 when unknown).
    long newestProcessID() const;

    pid_t root_;
    std::map<pid_t, Member> members_;
    double lastFullWalk_ = -1e9;
    UniqueFd loadAverage_;       // /proc/loadavg, kept open: its last field is the newest id
    long newestAtWalk_ = -1;     // as it was at the latest look
    bool fullWalkOwed_ = false;  // the latest walk asked only some threads: the next asks every thread
};
