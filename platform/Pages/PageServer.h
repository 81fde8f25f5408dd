#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "ProcessorAllowance.h"
#include "UIKit/PageChannel.h"

// The page process's side of its channel: it reads requests one at a time and hands each to the handler of its
// kind, which answers it (now, or later for requests that are answered together). A kind without a handler is
// answered with PageMessageKind::Refused. When no request is waiting, the idle handler runs (work that waits for
// the requests that came together, e.g. a layout after several pictures). Each handler runs within the processor
// time of its kind of work (ProcessorAllowance): the handlers that lay the page out, and the idle handler, share
// the page's layout time; any other has its own.
//
//     PageServer server(channelFd);
//     server.on(PageMessageKind::WebLoad, [&](PageMessage request) { server.answer(layoutOf(request)); },
//               ProcessorAllowance::Work::Layout);
//     return server.run();
class PageServer {
public:
    using Handler = std::function<void(PageMessage request)>;

    explicit PageServer(int channelFd);

    void on(uint32_t kind, Handler handler, ProcessorAllowance::Work work = ProcessorAllowance::Work::Request) {
        handlers_[kind] = {std::move(handler), work};
    }
    void setIdleHandler(std::function<void()> handler) { idle_ = std::move(handler); }
    // Work done a step at a time while no request waits, until a step returns false (within the processor time of
    // a request).
    void setBackgroundWork(std::function<bool()> step) { background_ = std::move(step); }
    // Runs `ready` whenever `fd` has something to read (outside the processor allowance: the work is another
    // program's, e.g. the browser's messages), until the handler is replaced with nullptr.
    void watch(int fd, std::function<void()> ready);
    // Runs `tick` every `seconds` while the server runs and, when `owed` is given, only while it holds (asked before
    // each wait: the server sleeps through a tick nothing is owed to, so a still page costs no wake-ups).
    void every(double seconds, std::function<void()> tick, std::function<bool()> owed = nullptr) {
        ticks_.push_back({seconds, 0, std::move(tick), {}, std::move(owed)});
    }
    // Runs `tick` now and again after the seconds each run returns, while the server runs.
    void repeat(std::function<double()> tick) { ticks_.push_back({0, 0, {}, std::move(tick), {}}); }
    // Whether requests of the allowance's kinds are held to their processor time (a process whose work is mostly
    // another program's bounds the whole family itself).
    void setProcessorAllowance(bool held) { allowanceHeld_ = held; }
    // Sends `message` as the answer to `answers` requests (blocking until written).
    void answer(PageMessage message, uint32_t answers = 1);
    // What is left of the page's layout time (ProcessorAllowance).
    double layoutSecondsLeft() const { return allowance_.layoutSecondsLeft(); }
    // Serves until the channel ends: 0 when the app closed it, 1 when it broke.
    int run();

private:
    bool requestWaiting() const;
    // Waits until the channel has something to read, serving watched descriptors and ticks meanwhile.
    void waitForChannel();
    void runTicks();
    // How long the next wait may sleep: until the first owed tick is due, or for good (-1).
    int waitMilliseconds() const;
    void dispatch(PageMessage request);
    void runBackgroundWork();

    PageChannel channel_;
    struct Served {
        Handler handler;
        ProcessorAllowance::Work work;
    };
    std::map<uint32_t, Served> handlers_;
    std::function<void()> idle_;
    std::function<bool()> background_;
    ProcessorAllowance allowance_;
    bool allowanceHeld_ = true;
    std::map<int, std::function<void()>> watched_;
    struct Tick {
        double seconds;
        double due;
        std::function<void()> run;
        std::function<double()> runForGap;
        std::function<bool()> owed;
        bool isOwed() const { return !owed || owed(); }
    };
    std::vector<Tick> ticks_;
};
