/*
 * Runs page layouts and other page work in order on one worker thread, and hands finished pages to
 * the main queue. Budgets keeps each layout's shared budget from layOut until its work ends, so
 * stop() and shutdown() can stop it from the main thread. LayoutThread is a function-local static
 * whose destructor does what shutdown() does. queueEnded decides whether discard() frees a page on
 * the thread or leaves it to the caller, and async() clears it again.
 */
#include "WebPageLayoutQueue.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "Foundation/Dispatch.h"
#include "Foundation/WorkerThreads.h"
#include "WebPageLayoutBudget.h"

namespace {

// Once the queue has been shut down (or destroyed), pages are freed where they are dropped rather than
// starting the thread again; new work starts it.
std::atomic<bool> queueEnded = false;

// The budgets of the layouts given and not ended, so that they can be stopped from the main thread.
class Budgets {
public:
    std::shared_ptr<WebPageLayoutBudget> add(std::weak_ptr<const void> owner) {
        // The budget exists before the work is queued, so a stop issued while the work waits is
        // seen by stopRequested and no layout starts.
        auto budget = std::make_shared<WebPageLayoutBudget>(WebPageLayoutQueue::kLayoutBudgetSeconds, std::move(owner));
        std::lock_guard lock(mutex_);
        budgets_.push_back(budget);
        return budget;
    }
    void remove(const std::shared_ptr<WebPageLayoutBudget>& budget) {
        std::lock_guard lock(mutex_);
        budgets_.erase(std::remove(budgets_.begin(), budgets_.end(), budget), budgets_.end());
    }
    void clear() {
        std::lock_guard lock(mutex_);
        budgets_.clear();
    }
    // Those of `owner`, or all.
    void stop(const std::weak_ptr<const void>* owner) {
        std::lock_guard lock(mutex_);
        for (const auto& budget : budgets_) {
            if (owner == nullptr || budget->belongsTo(*owner)) budget->stop();
        }
    }

private:
    std::mutex mutex_;
    std::vector<std::shared_ptr<WebPageLayoutBudget>> budgets_;
};

class LayoutThread {
public:
    ~LayoutThread() {
        budgets_.stop(nullptr);
        workers_.stop(WorkerThreads::Unstarted::Drop);
        queueEnded = true;
    }
    WorkerThreads& workers() { return workers_; }
    Budgets& budgets() { return budgets_; }

private:
    // Declared before workers_, so it is destroyed after the thread is joined, while running work
    // may still call remove.
    Budgets budgets_;  // outlives the thread
    WorkerThreads workers_{1, "page-layout"};
};

LayoutThread& layoutThread() {
    static LayoutThread thread;
    return thread;
}

Budgets& budgets() { return layoutThread().budgets(); }

}  // namespace

void WebPageLayoutQueue::layOut(WebPageLayout::Request request, std::weak_ptr<const void> owner,
                                Completion completion) {
    std::shared_ptr<WebPageLayoutBudget> budget = budgets().add(owner);
    async([request = std::move(request), owner = std::move(owner), completion = std::move(completion), budget] {
        std::shared_ptr<WebPageLayout> page;
        // A skipped layout leaves page null, which the completion receives.
        if (!owner.expired() && !budget->stopRequested()) page = WebPageLayout::make(request, *budget);
        // Removed before the page is handed on, so a later stop() no longer reaches this budget.
        budgets().remove(budget);
        if (owner.expired() || layoutThread().workers().dropping()) return;  // the page goes here
        dispatch_async(dispatch_get_main_queue(), [page = std::move(page), owner, completion]() mutable {
            // The owner may go between the dispatch and this block's run; the page is then freed
            // through discard rather than handed on.
            if (owner.expired()) {
                discard(std::move(page));
                return;
            }
            completion(std::move(page));
        });
    });
}

void WebPageLayoutQueue::stop(const std::weak_ptr<const void>& owner) { budgets().stop(&owner); }

void WebPageLayoutQueue::async(std::function<void()> work) {
    queueEnded = false;
    layoutThread().workers().async(std::move(work));
}

void WebPageLayoutQueue::discard(std::shared_ptr<WebPageLayout> page) {
    // Once ended, returning lets the page be freed here when the last reference drops.
    if (!page || queueEnded) return;
    layoutThread().workers().async([page = std::move(page)]() mutable { page.reset(); });
}

size_t WebPageLayoutQueue::unfinishedCount() { return layoutThread().workers().unfinished(); }

void WebPageLayoutQueue::shutdown() {
    queueEnded = true;
    budgets().stop(nullptr);
    layoutThread().workers().stop(WorkerThreads::Unstarted::Drop);
    // Stopping and then clearing is needed because work dropped unstarted never reaches remove.
    budgets().clear();  // those of work dropped unstarted
}
