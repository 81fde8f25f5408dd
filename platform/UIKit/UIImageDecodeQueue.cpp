#include "UIImageDecodeQueue.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <utility>

#include "Foundation/WorkerThreads.h"
#include "UIImage.h"

namespace {

struct QueuedDecode {
    std::string bytes;
    UIImageDecodeQueue::Completion completion;
    std::shared_ptr<UIImageDecodeQueue::Request> request;
};

// The decodes wait in a queue of their own, so that one called off leaves it (and frees its bytes) at
// once; each piece of work given to the threads takes the oldest decode still waiting.
class DecodeThreads {
public:
    ~DecodeThreads() { shutdown(); }

    void add(QueuedDecode decode) {
        {
            std::lock_guard lock(mutex_);
            if (ending_) return;  // dropped, as the shutdown drops those waiting
            waiting_.push_back(std::move(decode));
        }
        workers_.async([this] { runOldest(); });
    }

    void drop(const UIImageDecodeQueue::Request* request) {
        std::deque<QueuedDecode> dropped;  // destroyed outside the lock
        std::lock_guard lock(mutex_);
        const auto called = [request](const QueuedDecode& decode) { return decode.request.get() == request; };
        const auto at = std::find_if(waiting_.begin(), waiting_.end(), called);
        if (at == waiting_.end()) return;
        dropped.push_back(std::move(*at));
        waiting_.erase(at);
    }

    size_t unfinished() {
        std::lock_guard lock(mutex_);
        return waiting_.size() + running_;
    }

    void shutdown() {
        std::lock_guard lock(shutdownMutex_);
        ending_ = true;  // before anything waiting leaves: a running decode stops at its next piece
        dropWaiting();
        workers_.stop(WorkerThreads::Unstarted::Drop);
        dropWaiting();  // given while the threads stopped: their work was dropped
        ending_ = false;
    }

    void setChunkHook(std::function<void()> hook) {
        std::lock_guard lock(hookMutex_);
        chunkHook_ = std::move(hook);
    }

private:
    void runOldest() {
        QueuedDecode decode;
        {
            std::lock_guard lock(mutex_);
            if (waiting_.empty() || ending_) return;
            decode = std::move(waiting_.front());
            waiting_.pop_front();
            ++running_;
        }
        run(decode);
        decode = {};
        std::lock_guard lock(mutex_);
        --running_;
    }

    void run(const QueuedDecode& decode) {
        const auto& request = *decode.request;
        auto image = UIImage::imageWithData(decode.bytes, 1, [&] { return shouldContinue(request); });
        if (shouldEnd(request)) return;
        if (decode.completion) decode.completion(std::move(image));
    }

    // Between pieces of a decode: on while it is wanted and no shutdown is under way.
    bool shouldContinue(const UIImageDecodeQueue::Request& request) {
        runChunkHook();
        return !shouldEnd(request);
    }
    bool shouldEnd(const UIImageDecodeQueue::Request& request) const { return request.cancelled() || ending_; }

    void dropWaiting() {
        std::deque<QueuedDecode> dropped;
        std::lock_guard lock(mutex_);
        dropped.swap(waiting_);
    }

    void runChunkHook() {
        std::function<void()> hook;
        {
            std::lock_guard lock(hookMutex_);
            hook = chunkHook_;
        }
        if (hook) hook();
    }

    WorkerThreads workers_{2, "picture-decode"};
    std::mutex shutdownMutex_;
    std::atomic<bool> ending_{false};
    std::mutex mutex_;
    std::deque<QueuedDecode> waiting_;
    size_t running_ = 0;
    std::mutex hookMutex_;
    std::function<void()> chunkHook_;
};

// Requests reach it weakly: one cancelled as the program ends, after it is gone, finds nothing to leave.
const std::shared_ptr<DecodeThreads>& decodeThreads() {
    static const auto threads = std::make_shared<DecodeThreads>();
    return threads;
}

}  // namespace

void UIImageDecodeQueue::Request::cancel() {
    if (!cancelled_.exchange(true)) leaveQueue_(this);
}

std::shared_ptr<UIImageDecodeQueue::Request> UIImageDecodeQueue::decode(std::string bytes, Completion completion) {
    const auto& threads = decodeThreads();
    auto request = std::make_shared<Request>();
    request->leaveQueue_ = [weak = std::weak_ptr<DecodeThreads>(threads)](const Request* leaving) {
        if (auto queue = weak.lock()) queue->drop(leaving);
    };
    threads->add({std::move(bytes), std::move(completion), request});
    return request;
}

size_t UIImageDecodeQueue::unfinishedCount() { return decodeThreads()->unfinished(); }

void UIImageDecodeQueue::shutdown() { decodeThreads()->shutdown(); }

void UIImageDecodeQueue::setChunkHookForTesting(std::function<void()> hook) {
    decodeThreads()->setChunkHook(std::move(hook));
}
