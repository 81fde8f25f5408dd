#include "Dispatch.h"

#include <condition_variable>
#include <deque>
#include <thread>
#include <vector>

#include "NSRunLoop.h"

struct DispatchQueue {
    virtual ~DispatchQueue() = default;
    virtual void async(std::function<void()> work) = 0;
};

namespace {

struct MainQueue : DispatchQueue {
    void async(std::function<void()> work) override { NSRunLoop::main().post(std::move(work)); }
};

// A fixed pool of workers; it lives until the process ends.
class GlobalQueue : public DispatchQueue {
public:
    GlobalQueue() {
        for (int i = 0; i < 4; ++i) workers_.emplace_back([this] { work(); });
    }
    ~GlobalQueue() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& worker : workers_) worker.join();
    }
    void async(std::function<void()> work) override {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(work));
            ++unfinished_;
        }
        wake_.notify_one();
    }
    size_t unfinished() const {
        std::lock_guard lock(mutex_);
        return unfinished_;
    }

private:
    void work() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
                if (tasks_.empty()) return;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
            std::lock_guard lock(mutex_);
            --unfinished_;
        }
    }
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::thread> workers_;
    size_t unfinished_ = 0;
    bool stopping_ = false;
};

GlobalQueue& globalQueue() {
    static GlobalQueue queue;
    return queue;
}

}  // namespace

// Never destroyed: background completions may still post to it while the process exits.
dispatch_queue_t dispatch_get_main_queue() {
    static MainQueue* queue = new MainQueue();
    return queue;
}

dispatch_queue_t dispatch_get_global_queue(long, unsigned long) { return &globalQueue(); }

size_t dispatch_global_queue_unfinished_count() { return globalQueue().unfinished(); }

void dispatch_async(dispatch_queue_t queue, std::function<void()> work) {
    if (queue) queue->async(std::move(work));
}

void dispatch_after(double seconds, dispatch_queue_t queue, std::function<void()> work) {
    if (!queue) return;
    if (queue == dispatch_get_main_queue()) {
        NSRunLoop::main().schedule(seconds, std::move(work));
        return;
    }
    // Other queues: a main-loop timer hands the work over when it is due.
    NSRunLoop::main().schedule(seconds, [queue, work = std::move(work)]() mutable { queue->async(std::move(work)); });
}
