#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "ConnectionLimits.h"

// Holds the server's connections while they wait for a request, on one thread and without a worker:
// new connections and kept-alive ones between requests. It looks at what has arrived without taking it
// from the socket; once a whole request head (and a short body) is there, the connection goes to
// `ready`. Connections that miss the limits' deadlines are closed.
class RequestGate {
public:
    // Called on the gate's thread; the connection is then the callee's. `requestBytes` as RequestHead gives it.
    using Ready = std::function<void(int fd, size_t requestsServed, size_t requestBytes)>;

    RequestGate(const ConnectionLimits& limits, Ready ready);
    ~RequestGate();
    RequestGate(const RequestGate&) = delete;
    RequestGate& operator=(const RequestGate&) = delete;

    // Takes the connection, which has had `requestsServed` answers; closes it once the gate has stopped.
    void admit(int fd, size_t requestsServed);
    // Closes every waiting connection and ends the thread.
    void stop();
    size_t waitingCount() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Waiting {
        size_t requestsServed = 0;
        Clock::time_point admitted;
        std::optional<Clock::time_point> firstByte;
        std::optional<Clock::time_point> headComplete;
    };

    void run();
    void inspect(int fd);
    Clock::time_point deadlineOf(const Waiting& waiting) const;
    void closeOverdue(Clock::time_point now);
    void forget(int fd);  // with the lock held
    static void closeConnection(int fd);

    ConnectionLimits limits_;
    Ready ready_;
    int epoll_ = -1;
    int wake_ = -1;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<int, Waiting> waiting_;
    std::vector<char> peekBuffer_;
    std::thread thread_;
};
