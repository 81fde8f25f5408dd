#include "UIImageDecodeQueue.h"

#include <mutex>

#include "Foundation/WorkerThreads.h"
#include "UIImage.h"

namespace {

class DecodeThreads {
public:
    ~DecodeThreads() { workers_.stop(WorkerThreads::Unstarted::Drop); }
    WorkerThreads& workers() { return workers_; }

    // Between pieces of a decode: on while no shutdown is under way.
    bool shouldContinue() {
        runChunkHook();
        return !workers_.dropping();
    }
    void setChunkHook(std::function<void()> hook) {
        std::lock_guard lock(hookMutex_);
        chunkHook_ = std::move(hook);
    }

private:
    void runChunkHook() {
        std::function<void()> hook;
        {
            std::lock_guard lock(hookMutex_);
            hook = chunkHook_;
        }
        if (hook) hook();
    }

    WorkerThreads workers_{2, "picture-decode"};
    std::mutex hookMutex_;
    std::function<void()> chunkHook_;
};

DecodeThreads& decodeThreads() {
    static DecodeThreads threads;
    return threads;
}

}  // namespace

void UIImageDecodeQueue::decode(std::string bytes, Completion completion) {
    auto& threads = decodeThreads();
    threads.workers().async([&threads, bytes = std::move(bytes), completion = std::move(completion)] {
        auto image = UIImage::imageWithData(bytes, 1, [&threads] { return threads.shouldContinue(); });
        if (threads.workers().dropping()) return;
        if (completion) completion(std::move(image));
    });
}

size_t UIImageDecodeQueue::unfinishedCount() { return decodeThreads().workers().unfinished(); }

void UIImageDecodeQueue::shutdown() { decodeThreads().workers().stop(WorkerThreads::Unstarted::Drop); }

void UIImageDecodeQueue::setChunkHookForTesting(std::function<void()> hook) {
    decodeThreads().setChunkHook(std::move(hook));
}
