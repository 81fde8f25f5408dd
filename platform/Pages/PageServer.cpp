#include "PageServer.h"

#include <poll.h>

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
    allowance_.run(found->second.work, [&] { found->second.handler(std::move(request)); });
}

void PageServer::runBackgroundWork() {
    bool more = true;
    while (background_ && more && !requestWaiting())
        allowance_.run(ProcessorAllowance::Work::Request, [&] { more = background_(); });
    if (!more) background_ = nullptr;
}

int PageServer::run() {
    for (;;) {
        while (auto request = channel_.next()) dispatch(std::move(*request));
        if (channel_.broken()) return 1;
        if (idle_ && !requestWaiting()) allowance_.run(ProcessorAllowance::Work::Layout, idle_);
        runBackgroundWork();
        switch (channel_.receive()) {
            case PageChannel::Progress::Done: return 0;
            case PageChannel::Progress::Broken: return 1;
            case PageChannel::Progress::Pending: break;
        }
    }
}
