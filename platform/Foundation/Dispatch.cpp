#include "Dispatch.h"

#include "NSRunLoop.h"
#include "WorkerThreads.h"

struct DispatchQueue {
    virtual ~DispatchQueue() = default;
    virtual void async(std::function<void()> work) = 0;
};

namespace {

struct MainQueue : DispatchQueue {
    void async(std::function<void()> work) override { NSRunLoop::main().post(std::move(work)); }
};

// A small pool of workers; it lives until the process ends, running the work queued by then.
class GlobalQueue : public DispatchQueue {
public:
    ~GlobalQueue() override { workers_.stop(WorkerThreads::Unstarted::Run); }
    void async(std::function<void()> work) override { workers_.async(std::move(work)); }
    size_t unfinished() const { return workers_.unfinished(); }

private:
    WorkerThreads workers_{4, "global-queue"};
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
