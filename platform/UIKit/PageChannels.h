#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

#include "PageLaunch.h"
#include "PageMessage.h"

// The channel thread: one thread that starts the page processes, polls every one's channel and process
// descriptor (and a wake-up pipe), writes what was queued without blocking, reads whole messages (outside the lock
// the calls below take, so none of them waits while a large message is read) and reaps processes that ended. A process
// is started there, not on the caller's thread (starting one holds its starter until the program runs), and lives no
// longer than the thread. A message that answers nothing (an event) is handed over as any other. PageProcess uses it;
// the callbacks run on the channel thread (they hand over to the main queue).
class PageChannels {
public:
    // Once the process runs, before any of its messages.
    using StartedCallback = std::function<void(pid_t)>;
    using MessageCallback = std::function<void(PageMessage)>;
    // Once, after the process is reaped or could not be started (unless it was dropped): why it ended.
    using EndCallback = std::function<void(const std::string& reason)>;

    // Starts a process on the channel thread and watches it; its id for the calls below, at once. The thread
    // starts with the first.
    static uint64_t add(PageLaunch launch, StartedCallback onStarted, MessageCallback onMessage, EndCallback onEnd);
    // Queues a request (an answer is owed for it unless `owed` is false); one sent before the process runs is
    // written once it does.
    static void send(uint64_t id, PageMessage request, bool owed = true);
    // Kills the process's family (SIGKILL to its process group) and forgets its callbacks; it is reaped on the
    // channel thread, and its private folders removed. One not started yet is never started.
    static void kill(uint64_t id);
    // Processes asked for and not yet reaped (those still starting included).
    static size_t count();
    // Kills every process at once, reaps them all and joins the thread; what was read and not handed over yet is
    // dropped.
    static void shutdown();
};
