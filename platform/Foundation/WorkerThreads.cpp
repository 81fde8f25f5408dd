/*
 * Runs queued closures on a pool of threads that async() starts lazily, with one mutex guarding
 * the queue, the unfinished count and the flags, and a condition variable waking the workers.
 * stop() sets stopping_ so workers drain the queue, or find it emptied, and exit; it joins them,
 * then clears the flags so later async() calls start the pool again.
 */
#include "WorkerThreads.h"

#include <pthread.h>

WorkerThreads::WorkerThreads(size_t count, std::string threadName)
    : count_(count), threadName_(std::move(threadName)) {}

WorkerThreads::~WorkerThreads() { stop(Unstarted::Drop); }

void WorkerThreads::async(std::function<void()> work) {
    std::function<void()> dropped;
    {
        std::lock_guard lock(mutex_);
        if (dropping_) {
            dropped = std::move(work);  // destroyed once the lock is released
        } else {
            tasks_.push_back(std::move(work));
            ++unfinished_;
            // Threads start only when none exist and no stop is under way.
            if (threads_.empty() && !stopping_) startThreads();
        }
    }
    wake_.notify_one();
}

size_t WorkerThreads::unfinished() const {
    std::lock_guard lock(mutex_);
    return unfinished_;
}

bool WorkerThreads::dropping() const {
    std::lock_guard lock(mutex_);
    return dropping_;
}

void WorkerThreads::stop(Unstarted unstarted) {
    // Stops run one after another: a second one must not end the first one's stopping while it joins.
    std::lock_guard stopping(stopMutex_);
    std::vector<std::thread> threads;
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropping_ = unstarted == Unstarted::Drop;
        if (dropping_) {
            dropped.swap(tasks_);
            // Dropped tasks never ran, so they leave the count here; running ones decrement it
            // themselves.
            unfinished_ -= dropped.size();
        }
        threads.swap(threads_);
    }
    wake_.notify_all();
    dropped.clear();
    for (auto& thread : threads) thread.join();
    std::lock_guard lock(mutex_);
    // Cleared only after the join, so async() during the join neither starts threads nor, when
    // dropping, queues work.
    stopping_ = false;
    dropping_ = false;
}

// With mutex_ held.
void WorkerThreads::startThreads() {
    for (size_t i = 0; i < count_; ++i) threads_.emplace_back([this] { work(); });
}

void WorkerThreads::work() {
    if (!threadName_.empty()) pthread_setname_np(pthread_self(), threadName_.substr(0, 15).c_str());
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            // A worker woken by stopping_ returns only once the queue is empty, so under
            // Unstarted::Run every queued task runs first.
            if (tasks_.empty()) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
        task = nullptr;  // what the work holds goes before it counts as ended
        std::lock_guard lock(mutex_);
        --unfinished_;
    }
}
