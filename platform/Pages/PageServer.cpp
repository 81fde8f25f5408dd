/*
 * Serves the page process's channel in one loop. run() first dispatches every request already
 * received. It then runs the idle handler and background steps while no request waits. Next,
 * waitForChannel() sleeps in poll on the channel and the watched descriptors, serving those and
 * the ticks until the channel is readable, and receive() reads more. dispatch() routes each
 * request by kind to its handler within the ProcessorAllowance of its work, or answers Refused.
 * Each tick keeps a due time on the monotonic clock, and the earliest owed one bounds how long
 * poll sleeps.
 */
#include "PageServer.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <poll.h>
#include <time.h>
#include <vector>

#include "MonotonicClock.h"

PageServer::PageServer(int channelFd) : channel_(UniqueFd(channelFd)) {}

void PageServer::answer(PageMessage message, uint32_t answers) {
    message.answers = answers;
    channel_.queue(std::move(message));
    channel_.flush();
}

bool PageServer::requestWaiting() const {
    pollfd ready{channel_.fd(), POLLIN, 0};
    return poll(&ready, 1, 0) > 0;
}

void PageServer::dispatch(PageMessage request) {
    auto found = handlers_.find(request.kind);
    if (found == handlers_.end()) {
        PageMessage refused(PageMessageKind::Refused);
        refused.header["kind"] = request.kind;
        answer(std::move(refused));
        return;
    }
    // When the allowance is not held, the handler runs without its processor limit being set.
    if (!allowanceHeld_) return found->second.handler(std::move(request));
    allowance_.run(found->second.work, [&] { found->second.handler(std::move(request)); });
}

void PageServer::watch(int fd, std::function<void()> ready) {
    if (ready)
        watched_[fd] = std::move(ready);
    else
        watched_.erase(fd);
}

void PageServer::runTicks() {
    const double now = monotonicSeconds();
    for (size_t i = 0; i < ticks_.size(); ++i) {
        // A tick that nothing is owed to has its due time pushed a full period ahead on each pass,
        // so once it is owed it waits `seconds` rather than running at once.
        if (!ticks_[i].isOwed()) {
            ticks_[i].due = now + ticks_[i].seconds;
            continue;
        }
        if (ticks_[i].due > now) continue;
        // A repeat() tick starts with due 0, so it runs on the first pass; its next due time is
        // counted from after its run.
        if (ticks_[i].runForGap) {
            auto runForGap = ticks_[i].runForGap;
            const double gap = runForGap();
            ticks_[i].due = monotonicSeconds() + gap;
            continue;
        }
        // The next due time is counted from before the run, so a slow tick does not push its
        // period back.
        ticks_[i].due = now + ticks_[i].seconds;
        auto run = ticks_[i].run;  // a tick may add another
        run();
    }
}

int PageServer::waitMilliseconds() const {
    constexpr double kLongestWait = 3600;  // what poll's milliseconds hold with ease
    std::optional<double> wait;
    const double now = monotonicSeconds();
    for (const Tick& tick : ticks_) {
        if (tick.isOwed()) wait = std::min(wait.value_or(kLongestWait), std::max(0.0, tick.due - now));
    }
    // The wait is rounded down to milliseconds, and one is added so poll does not wake just before
    // the tick is due. For example, 0.0004 s left gives 0 + 1 = 1 ms, and the 3600 s cap gives
    // 3,600,001 ms.
    return wait ? static_cast<int>(*wait * 1000) + 1 : -1;  // -1: until something comes
}

void PageServer::waitForChannel() {
    // No poll is made here: the loop goes straight on to channel_.receive().
    if (watched_.empty() && ticks_.empty()) return;
    for (;;) {
        std::vector<pollfd> fds{{channel_.fd(), POLLIN, 0}};
        for (const auto& [fd, ready] : watched_) fds.push_back({fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), waitMilliseconds()) < 0 && errno != EINTR) return;
        for (size_t i = 1; i < fds.size(); ++i) {
            if (fds[i].revents == 0) continue;
            auto found = watched_.find(fds[i].fd);
            if (found == watched_.end()) continue;
            auto ready = found->second;  // a handler may change what is watched
            ready();
        }
        runTicks();
        // A readable channel ends the wait only after the watched descriptors and ticks of the
        // same pass have been served.
        if (fds[0].revents != 0) return;
    }
}

void PageServer::runBackgroundWork() {
    bool more = true;
    // Steps stop as soon as a request waits, and background_ is kept for later; only a step
    // returning false clears it.
    while (background_ && more && !requestWaiting())
        allowance_.run(ProcessorAllowance::Work::Request, [&] { more = background_(); });
    if (!more) background_ = nullptr;
}

int PageServer::run() {
    for (;;) {
        while (auto request = channel_.next()) dispatch(std::move(*request));
        // Dispatching may find the channel broken, and the process then ends with 1.
        if (channel_.broken()) return 1;
        if (idle_ && !requestWaiting()) allowance_.run(ProcessorAllowance::Work::Layout, idle_);
        runBackgroundWork();
        waitForChannel();
        switch (channel_.receive()) {
            case PageChannel::Progress::Done: return 0;
            case PageChannel::Progress::Broken: return 1;
            case PageChannel::Progress::Pending: break;
        }
    }
}
