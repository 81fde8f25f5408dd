#pragma once

#include <chrono>
#include <cstddef>

// How long the server waits for a client and how much one connection may ask of it. A connection that
// has not sent a whole request head in `headerDeadline`, or the body of it in `bodyDeadline`, is closed;
// so is one kept alive that sends nothing for `idleTimeout`, or after `maxRequestsPerConnection` answers.
struct ConnectionLimits {
    std::chrono::milliseconds headerDeadline = std::chrono::seconds(5);
    std::chrono::milliseconds bodyDeadline = std::chrono::seconds(15);
    std::chrono::milliseconds idleTimeout = std::chrono::seconds(5);
    std::chrono::milliseconds writeTimeout = std::chrono::seconds(5);  // per write that makes no progress
    size_t maxRequestsPerConnection = 100;
    size_t maxHeadBytes = 16 * 1024;
    // The longest body a request may carry; a longer one is read and dropped, and refused (413).
    size_t maxBodyBytes = 4 * 1024 * 1024;
    // Memory the gate sets aside at once for requests whose bodies are arriving (each takes its length). A
    // request for which there is no room waits in its socket, under its deadlines, until there is.
    size_t maxHeldBytes = 64 * 1024 * 1024;
    // Threads that answer requests. They only ever take requests whose bodies have arrived.
    size_t workerCount = 16;
};
