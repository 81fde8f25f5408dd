#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

#include "UniqueFd.h"

// How a page process is started: taken on the main thread (the program and the environment as they are then),
// carried out on the channel thread, whose life the process's death signal follows.
class PageLaunch {
public:
    struct Started {
        pid_t pid = -1;
        UniqueFd processFd;   // its pidfd
        UniqueFd channel;     // the app's end, non-blocking
        std::string failure;  // "no channel" or "not started" when it did not start
    };

    // A page process for web pages drives a browser (the program's --web) that draws at the window's scale as it is
    // now (UIScreen's nativeScale).
    PageLaunch(std::string program, bool web);
    double scale() const { return scale_; }

    // The start of the path of the private folders a page process `pid` makes (a browser's profile); the app
    // removes them once the process's family has ended.
    static std::string profilePrefixOf(pid_t pid);
    static void removeProfilesOf(pid_t pid);
    // Removes those of page processes that no longer exist: left when their app was killed before it could.
    static void removeProfilesOfEndedProcesses();

    // Starts the program with the channel as descriptor 3, /dev/null as input and output and the app's error output
    // (where a crash report goes); no other descriptor; the leader of a new process group (its family's: the app
    // kills the group). Waits until the program runs (the child has exec'd).
    Started start();

private:
    std::string program_;
    bool web_ = false;
    double scale_ = 1;
    std::vector<std::string> environment_;
};
