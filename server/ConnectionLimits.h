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
    // Bodies up to this size are waited for before a worker takes the request; longer ones are read by it.
    size_t maxWaitedBodyBytes = 64 * 1024;
    // Threads that answer requests. They only ever take requests that have arrived.
    size_t workerCount = 16;
};
