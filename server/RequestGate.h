#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "ArrivedRequest.h"
#include "ConnectionLimits.h"
#include "RequestIntake.h"

// Holds the server's connections while they wait for a request, on one thread and without a worker:
// new connections and kept-alive ones between requests. It looks at what has arrived without taking it
// from the socket until a whole request head is there; then it takes the rest of the request in (asking
// for the body where the client waits to be asked) and, once all of it has arrived, the connection goes
// to `ready`. Connections that miss the limits' deadlines are closed.
class RequestGate {
public:
    // Called on the gate's thread; the connection is then the callee's.
    using Ready = std::function<void(ArrivedRequest request)>;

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
        std::optional<RequestIntake> intake;  // once the head is there and the rest is to be taken in
        size_t heldBytes = 0;                 // set aside for the request's bytes
        // The request waits in the socket for room to hold it (nothing set aside yet: a request holds at
        // least its head).
        bool waitsForRoom() const { return intake && heldBytes == 0; }
        std::optional<ArrivedRequest> arrived;
    };
    enum class Step { Wait, Close, HandOver };

    void run();
    void inspect(int fd);
    // With the lock held: what is to become of the connection after what has arrived.
    Step lookAtHead(int fd, Waiting& waiting);
    Step takeIn(int fd, Waiting& waiting);
    void resumeOutOfRoom();
    Clock::time_point deadlineOf(const Waiting& waiting) const;
    void closeOverdue(Clock::time_point now);
    Waiting forget(int fd);  // with the lock held
    static void closeConnection(int fd);

    ConnectionLimits limits_;
    Ready ready_;
    int epoll_ = -1;
    int wake_ = -1;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<int, Waiting> waiting_;
    size_t heldBytes_ = 0;
    std::vector<char> peekBuffer_;
    std::thread thread_;
};
