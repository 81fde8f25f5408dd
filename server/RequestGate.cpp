/*
 * Holds accepted connections until a request has fully arrived, then passes it to the ready
 * callback. A background thread waits on epoll and inspects each event by peeking at the head.
 * Requests that cannot be handed over from the peek alone go through a RequestIntake, which holds
 * their bytes against a shared byte budget. About every 50 ms the same thread closes connections
 * past their deadline and retries those waiting for room.
 */
#include "RequestGate.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "RequestHead.h"

namespace {

constexpr int maxEvents = 256;
constexpr auto sweepInterval = std::chrono::milliseconds(50);

}  // namespace

RequestGate::RequestGate(const ConnectionLimits& limits, Ready ready)
    : limits_(limits), ready_(std::move(ready)), epoll_(epoll_create1(EPOLL_CLOEXEC)),
      wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), peekBuffer_(limits.maxHeadBytes) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = wake_;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
    thread_ = std::thread([this] { run(); });
}

RequestGate::~RequestGate() {
    stop();
    close(wake_);
    close(epoll_);
}

void RequestGate::admit(int fd, size_t requestsServed) {
    std::lock_guard lock(mutex_);
    if (stopping_) {
        closeConnection(fd);
        return;
    }
    // The entry is made before the socket joins epoll, so an event for it finds the entry once
    // admit releases the lock.
    waiting_[fd] = Waiting{.requestsServed = requestsServed, .admitted = Clock::now()};
    // Edge-triggered: the gate only peeks, so bytes stay in the socket; each arrival is one event.
    // Adding a socket that already holds bytes reports them at once.
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
    event.data.fd = fd;
    // A socket that cannot be watched is dropped at once, as nothing would ever inspect it or time
    // it out.
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0) {
        waiting_.erase(fd);
        closeConnection(fd);
    }
}

void RequestGate::stop() {
    // exchange makes a second stop return immediately. The written count wakes run out of
    // epoll_wait without waiting for its timeout.
    if (stopping_.exchange(true)) return;
    const uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(wake_, &one, sizeof one);
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    for (const auto& [fd, waiting] : waiting_) closeConnection(fd);
    waiting_.clear();
    heldBytes_ = 0;
}

size_t RequestGate::waitingCount() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

void RequestGate::run() {
    epoll_event events[maxEvents];
    auto lastSweep = Clock::now();
    while (!stopping_) {
        // The timeout bounds each wait to the sweep interval, so deadlines are checked even when
        // no socket is active. A failed wait returns -1 and skips straight to the sweep check.
        const int count = epoll_wait(epoll_, events, maxEvents, static_cast<int>(sweepInterval.count()));
        for (int index = 0; index < count && !stopping_; ++index) {
            if (events[index].data.fd != wake_) inspect(events[index].data.fd);
        }
        const auto now = Clock::now();
        if (now - lastSweep >= sweepInterval) {
            closeOverdue(now);
            resumeOutOfRoom();
            lastSweep = now;
        }
    }
}

void RequestGate::inspect(int fd) {
    std::unique_lock lock(mutex_);
    auto found = waiting_.find(fd);
    if (found == waiting_.end()) return;
    Waiting& waiting = found->second;
    const Step step = waiting.intake ? takeIn(fd, waiting) : lookAtHead(fd, waiting);
    if (step == Step::Wait) return;
    Waiting done = forget(fd);
    if (step == Step::Close) {
        closeConnection(fd);
        return;
    }
    // The callback runs without the gate's lock, so it may take time or call admit without
    // deadlocking.
    lock.unlock();
    ready_(std::move(*done.arrived));
}

RequestGate::Step RequestGate::lookAtHead(int fd, Waiting& waiting) {
    const ssize_t peeked = ::recv(fd, peekBuffer_.data(), peekBuffer_.size(), MSG_PEEK | MSG_DONTWAIT);
    if (peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return Step::Wait;
    if (peeked <= 0) return Step::Close;  // the client has gone
    const auto now = Clock::now();
    if (!waiting.firstByte) waiting.firstByte = now;
    const auto head = RequestHead::find(std::string_view(peekBuffer_.data(), static_cast<size_t>(peeked)));
    // The peek buffer is maxHeadBytes long, so a peek that fills it without a head end means the
    // head can never fit. With 8192, 8192 bytes and no end close the connection, while 300 bytes
    // wait for more.
    if (!head) return static_cast<size_t>(peeked) >= limits_.maxHeadBytes ? Step::Close : Step::Wait;
    waiting.headComplete = now;
    const size_t requestBytes = head->requestBytes();
    if (requestBytes == 0) {
        // A body of unknown length is not taken in: the worker reads the head alone and refuses it.
        waiting.arrived = ArrivedRequest{fd, waiting.requestsServed, {}, head->headBytes, false};
        return Step::HandOver;
    }
    // Handed over from the peek only when every byte is already present, no continue is expected
    // and the declared length is within the body limit. Otherwise an intake reads it in.
    const bool allThere = requestBytes <= static_cast<size_t>(peeked) && !head->expectsContinue &&
                          head->contentLength.value_or(0) <= limits_.maxBodyBytes;
    if (allThere) {  // left in the socket for the worker to read
        waiting.arrived = ArrivedRequest{fd, waiting.requestsServed, {}, requestBytes, true};
        return Step::HandOver;
    }
    waiting.intake.emplace(*head, limits_.maxBodyBytes);
    return takeIn(fd, waiting);
}

RequestGate::Step RequestGate::takeIn(int fd, Waiting& waiting) {
    RequestIntake& intake = *waiting.intake;
    if (waiting.heldBytes == 0) {
        // Until there is room to hold the whole request, its bytes wait in the socket.
        if (heldBytes_ + intake.bytesToHold() > limits_.maxHeldBytes) return Step::Wait;
        intake.hold();
        waiting.heldBytes = intake.bytesToHold();
        heldBytes_ += waiting.heldBytes;
    }
    switch (intake.takeFrom(fd)) {
        case RequestIntake::Progress::Closed: return Step::Close;
        case RequestIntake::Progress::Complete:
            waiting.arrived = intake.handOver(fd, waiting.requestsServed);
            return Step::HandOver;
        case RequestIntake::Progress::Waiting: break;
    }
    return intake.awaitsContinue() && !intake.askForBody(fd) ? Step::Close : Step::Wait;
}

void RequestGate::resumeOutOfRoom() {
    std::vector<int> resumed;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [fd, waiting] : waiting_) {
            if (waiting.waitsForRoom()) resumed.push_back(fd);
        }
    }
    for (int fd : resumed) inspect(fd);
}

// A connection's deadline follows its phase: the body deadline once the head is complete, else the
// header deadline once a byte has arrived, else the idle timeout from admission.
RequestGate::Clock::time_point RequestGate::deadlineOf(const Waiting& waiting) const {
    if (waiting.headComplete) return *waiting.headComplete + limits_.bodyDeadline;
    if (waiting.firstByte) return *waiting.firstByte + limits_.headerDeadline;
    return waiting.admitted + limits_.idleTimeout;
}

void RequestGate::closeOverdue(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    for (auto entry = waiting_.begin(); entry != waiting_.end();) {
        const int fd = entry->first;
        // The iterator moves on before forget extracts the entry, which would invalidate it.
        ++entry;
        if (now >= deadlineOf(waiting_.at(fd))) {
            forget(fd);
            closeConnection(fd);
        }
    }
}

RequestGate::Waiting RequestGate::forget(int fd) {
    epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
    auto entry = waiting_.extract(fd);
    heldBytes_ -= entry.mapped().heldBytes;
    return std::move(entry.mapped());
}

void RequestGate::closeConnection(int fd) {
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}
