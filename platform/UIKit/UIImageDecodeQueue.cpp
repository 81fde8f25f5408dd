#include "UIImageDecodeQueue.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <utility>

#include "Foundation/MemoryBudget.h"
#include "Foundation/WorkerThreads.h"
#include "UIImage.h"

namespace {

struct QueuedDecode {
    std::string bytes;
    UIImageDecodeQueue::Completion completion;
    std::shared_ptr<UIImageDecodeQueue::Request> request;
    uint64_t neededBytes = 0;  // once its size is known
};

enum class Ran { Done, Ended, NoRoom };

// The decodes wait in a queue of their own, so that one called off leaves it (and frees its bytes) at
// once; each piece of work given to the threads takes the oldest decode still waiting. Decodes without
// room in the budget are set aside until it has room for them.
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
        for (auto* list : {&waiting_, &parked_}) {
            const auto at = std::find_if(list->begin(), list->end(), called);
            if (at == list->end()) continue;
            dropped.push_back(std::move(*at));
            list->erase(at);
            return;
        }
    }

    size_t unfinished() {
        std::lock_guard lock(mutex_);
        return waiting_.size() + parked_.size() + running_;
    }

    // Room came back: the decodes set aside that now fit go before those waiting, in their order.
    void retryParked() {
        size_t ready = 0;
        {
            std::lock_guard lock(mutex_);
            ready = requeueFitting();
        }
        for (size_t i = 0; i < ready; ++i) workers_.async([this] { runOldest(); });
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
        const Ran ran = run(decode);
        size_t ready = 0;
        {
            std::deque<QueuedDecode> finished;  // destroyed outside the lock
            std::lock_guard lock(mutex_);
            --running_;
            if (ran == Ran::NoRoom && !shouldEnd(*decode.request) &&
                decode.neededBytes <= MemoryBudget::pictures()->limit()) {
                parked_.push_back(std::move(decode));
                // Room that came back while it was being tried counts too.
                ready = requeueFitting();
            } else {
                finished.push_back(std::move(decode));
            }
        }
        for (size_t i = 0; i < ready; ++i) workers_.async([this] { runOldest(); });
    }

    Ran run(QueuedDecode& decode) {
        const auto& request = *decode.request;
        std::optional<MemoryBudget::Reservation> pixels;  // given back once the completion returned
        const auto admit = [&](ImageDecoder::PixelSize size) {
            decode.neededBytes = UIImageDecodeQueue::kBytesPerPixel * static_cast<uint64_t>(size.width) *
                                 static_cast<uint64_t>(size.height);
            pixels = MemoryBudget::pictures()->tryReserve(decode.neededBytes);
            return pixels.has_value();
        };
        auto image = UIImage::imageWithData(
            decode.bytes, 1, [&] { return shouldContinue(request); }, admit);
        if (shouldEnd(request)) return Ran::Ended;
        if (!image && decode.neededBytes > 0 && !pixels) return Ran::NoRoom;
        if (decode.completion) decode.completion(std::move(image));
        return Ran::Done;
    }

    // Under the lock: moves the decodes set aside that fit now before those waiting; how many moved.
    size_t requeueFitting() {
        if (ending_) return 0;
        const auto& budget = MemoryBudget::pictures();
        std::deque<QueuedDecode> fitting, still;
        for (auto& decode : parked_)
            (budget->hasRoomFor(decode.neededBytes) ? fitting : still).push_back(std::move(decode));
        parked_.swap(still);
        const size_t count = fitting.size();
        waiting_.insert(waiting_.begin(), std::make_move_iterator(fitting.begin()),
                        std::make_move_iterator(fitting.end()));
        return count;
    }

    // Between pieces of a decode: on while it is wanted and no shutdown is under way.
    bool shouldContinue(const UIImageDecodeQueue::Request& request) {
        runChunkHook();
        return !shouldEnd(request);
    }
    bool shouldEnd(const UIImageDecodeQueue::Request& request) const { return request.cancelled() || ending_; }

    void dropWaiting() {
        std::deque<QueuedDecode> dropped, parked;
        std::lock_guard lock(mutex_);
        dropped.swap(waiting_);
        parked.swap(parked_);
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
    std::deque<QueuedDecode> parked_;  // without room in the budget
    size_t running_ = 0;
    std::mutex hookMutex_;
    std::function<void()> chunkHook_;
};

// Requests reach it weakly: one cancelled as the program ends, after it is gone, finds nothing to leave.
const std::shared_ptr<DecodeThreads>& decodeThreads() {
    static const auto threads = [] {
        auto made = std::make_shared<DecodeThreads>();
        MemoryBudget::pictures()->onRoom([weak = std::weak_ptr<DecodeThreads>(made)] {
            if (auto queue = weak.lock()) queue->retryParked();
        });
        return made;
    }();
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
