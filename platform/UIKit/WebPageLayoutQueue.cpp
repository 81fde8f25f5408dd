#include "WebPageLayoutQueue.h"

#include <atomic>
#include <chrono>
#include <utility>

#include "Foundation/Dispatch.h"
#include "Foundation/WorkerThreads.h"

namespace {

// Once the queue has been shut down (or destroyed), pages are freed where they are dropped rather than
// starting the thread again; new work starts it.
std::atomic<bool> queueEnded = false;

class LayoutThread {
public:
    ~LayoutThread() {
        workers_.stop(WorkerThreads::Unstarted::Drop);
        queueEnded = true;
    }
    WorkerThreads& workers() { return workers_; }

private:
    WorkerThreads workers_{1, "page-layout"};
};

LayoutThread& layoutThread() {
    static LayoutThread thread;
    return thread;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void WebPageLayoutQueue::layOut(WebPageLayout::Request request, std::weak_ptr<const void> owner,
                                Completion completion) {
    async([request = std::move(request), owner = std::move(owner), completion = std::move(completion)] {
        if (owner.expired()) return;
        const auto start = std::chrono::steady_clock::now();
        std::shared_ptr<WebPageLayout> page = WebPageLayout::make(request);
        if (secondsSince(start) > kLayoutBudgetSeconds) page.reset();
        if (owner.expired() || layoutThread().workers().dropping()) return;  // the page goes here
        dispatch_async(dispatch_get_main_queue(), [page = std::move(page), owner, completion]() mutable {
            if (owner.expired()) {
                discard(std::move(page));
                return;
            }
            completion(std::move(page));
        });
    });
}

void WebPageLayoutQueue::async(std::function<void()> work) {
    queueEnded = false;
    layoutThread().workers().async(std::move(work));
}

void WebPageLayoutQueue::discard(std::shared_ptr<WebPageLayout> page) {
    if (!page || queueEnded) return;
    layoutThread().workers().async([page = std::move(page)]() mutable { page.reset(); });
}

size_t WebPageLayoutQueue::unfinishedCount() { return layoutThread().workers().unfinished(); }

void WebPageLayoutQueue::shutdown() {
    queueEnded = true;
    layoutThread().workers().stop(WorkerThreads::Unstarted::Drop);
}
