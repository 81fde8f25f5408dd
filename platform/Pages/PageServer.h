#pragma once
#include <cstdint>
#include <functional>
#include <map>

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
    // Sends `message` as the answer to `answers` requests (blocking until written).
    void answer(PageMessage message, uint32_t answers = 1);
    // What is left of the page's layout time (ProcessorAllowance).
    double layoutSecondsLeft() const { return allowance_.layoutSecondsLeft(); }
    // Serves until the channel ends: 0 when the app closed it, 1 when it broke.
    int run();

private:
    bool requestWaiting() const;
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
};
