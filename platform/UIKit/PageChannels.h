#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

#include "PageMessage.h"
#include "UniqueFd.h"

// The channel thread: one thread that polls every page process's channel and process descriptor (and a
// wake-up pipe), writes what was queued without blocking, reads whole messages and reaps processes that
// ended. PageProcess uses it; the callbacks run on the channel thread (they hand over to the main queue).
class PageChannels {
public:
    using MessageCallback = std::function<void(PageMessage)>;
    // Once, after the process is reaped (unless it was dropped): why it ended.
    using EndCallback = std::function<void(const std::string& reason)>;

    // Watches a started process; its id for the calls below. The thread starts with the first.
    static uint64_t add(pid_t pid, UniqueFd processFd, UniqueFd channel, MessageCallback onMessage, EndCallback onEnd);
    // Queues a request (an answer is owed for it).
    static void send(uint64_t id, PageMessage request);
    // Kills the process (SIGKILL) and forgets its callbacks; it is reaped on the channel thread.
    static void kill(uint64_t id);
    // Processes not yet reaped.
    static size_t count();
    // Kills every process, reaps them all and joins the thread.
    static void shutdown();
};
