/*
 * Keeps posted tasks in a FIFO deque and timers in a map ordered by fire time, then by sequence
 * number. timerKeys_ maps each timer id to its current key so cancel can find it. One mutex guards
 * all state. Tasks and timer closures are taken out of the containers before they run or are
 * destroyed, so they can post, schedule or cancel without deadlock. The clock is either the steady
 * clock plus realOffset_, or virtualNow_, which only useVirtualClock and advance move. waitForWork
 * sleeps on the condition variable that post, schedule and stop notify.
 */
#include "NSRunLoop.h"

#include <chrono>

NSRunLoop& NSRunLoop::main() {
    // The first call constructs the loop, and the constructor records the calling thread as the
    // main thread.
    static NSRunLoop* loop = new NSRunLoop();  // lives until the process ends
    return *loop;
}

NSRunLoop::NSRunLoop() : mainThread_(std::this_thread::get_id()) {}

void NSRunLoop::adoptCurrentThreadAsMain() {
    std::lock_guard lock(mutex_);
    mainThread_ = std::this_thread::get_id();
}

bool NSRunLoop::isMainThread() const {
    std::lock_guard lock(mutex_);
    return mainThread_ == std::this_thread::get_id();
}

double NSRunLoop::realNow() const {
    using namespace std::chrono;
    // realOffset_ stays zero until useRealClock pushes it forward.
    return duration<double>(steady_clock::now().time_since_epoch()).count() + realOffset_.load();
}

double NSRunLoop::now() const {
    std::lock_guard lock(mutex_);
    return virtual_ ? virtualNow_ : realNow();
}

void NSRunLoop::useVirtualClock(double start) {
    std::lock_guard lock(mutex_);
    virtual_ = true;
    virtualNow_ = start;
}

void NSRunLoop::useRealClock() {
    std::lock_guard lock(mutex_);
    if (!virtual_) return;
    virtual_ = false;
    // A held clock moved on by hand may have gone past the real one: the clock goes on from there, never
    // back, so that times stamped meanwhile (a screen change, a press) are not in its future.
    const double behind = virtualNow_ - realNow();
    if (behind > 0) realOffset_ = realOffset_.load() + behind;
}

bool NSRunLoop::usesVirtualClock() const {
    std::lock_guard lock(mutex_);
    return virtual_;
}

void NSRunLoop::post(Task task) {
    {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(task));
    }
    wakeUp();
}

void NSRunLoop::wakeUp() {
    wake_.notify_all();
    std::function<void()> handler;
    {
        std::lock_guard lock(mutex_);
        handler = wakeUpHandler_;
    }
    if (handler) handler();
}

void NSRunLoop::setWakeUpHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    wakeUpHandler_ = std::move(handler);
}

std::optional<double> NSRunLoop::secondsUntilNextTimer() const {
    std::lock_guard lock(mutex_);
    if (timers_.empty()) return std::nullopt;
    // Clamped at 0: a timer due at 5 s, checked at 7 s, reports 0 rather than -2.
    double untilTimer = timers_.begin()->first.first - (virtual_ ? virtualNow_ : realNow());
    return untilTimer > 0 ? untilTimer : 0;
}

NSRunLoop::TimerID NSRunLoop::schedule(double delaySeconds, Task task, double repeatInterval) {
    TimerID id;
    {
        std::lock_guard lock(mutex_);
        double base = virtual_ ? virtualNow_ : realNow();
        // The negated comparison also catches NaN, so negative and NaN delays become 0 and fire on
        // the next pass.
        if (!(delaySeconds > 0)) delaySeconds = 0;
        id = nextTimerID_++;
        // The sequence number breaks ties, so two timers due at the same time fire in the order
        // they were scheduled.
        TimerKey key{base + delaySeconds, nextSequence_++};
        timers_.emplace(key, Timer{id, repeatInterval > 0 ? repeatInterval : 0, std::move(task)});
        timerKeys_[id] = key;
    }
    wakeUp();
    return id;
}

void NSRunLoop::cancel(TimerID id) {
    Task doomed;  // destroyed outside the lock: it may own objects whose destructors post work
    {
        std::lock_guard lock(mutex_);
        auto found = timerKeys_.find(id);
        // Ids that are unknown, already fired as one-shots, or already cancelled do nothing.
        if (found == timerKeys_.end()) return;
        auto timer = timers_.find(found->second);
        if (timer != timers_.end()) {
            doomed = std::move(timer->second.task);
            timers_.erase(timer);
        }
        timerKeys_.erase(found);
    }
}

bool NSRunLoop::hasTimer(TimerID id) const {
    std::lock_guard lock(mutex_);
    return timerKeys_.count(id) != 0;
}

size_t NSRunLoop::pendingTimerCount() const {
    std::lock_guard lock(mutex_);
    return timers_.size();
}

bool NSRunLoop::isIdleFor(double seconds) const {
    {
        std::lock_guard lock(mutex_);
        // The scope closes before secondsUntilNextTimer, which takes the same non-recursive mutex.
        if (!posted_.empty()) return false;
    }
    auto untilTimer = secondsUntilNextTimer();
    return !untilTimer || *untilTimer > seconds;
}

bool NSRunLoop::popPosted(std::deque<Task>& out) {
    std::lock_guard lock(mutex_);
    // Swapping takes the whole queue at once; tasks posted while these run go into the emptied
    // posted_ and wait for the next pass.
    out.swap(posted_);
    return !out.empty();
}

// Fires the earliest timer due at or before `until`. A repeating timer is rescheduled before it runs,
// so that it can cancel itself from its own task.
bool NSRunLoop::fireOneDueTimer(double until) {
    Task task;
    bool repeating = false;
    {
        std::lock_guard lock(mutex_);
        if (timers_.empty()) return false;
        auto first = timers_.begin();
        if (first->first.first > until) return false;
        Timer timer = std::move(first->second);
        double fireTime = first->first.first;
        timers_.erase(first);
        if (timer.interval > 0) {
            repeating = true;
            task = timer.task;
            // The next fire time counts from the scheduled time, not from now, so the period
            // holds: due at 10 with interval 5, it is next due at 15 even when it runs at 12. The
            // task is copied because the stored timer keeps its own copy for later rounds.
            TimerKey key{fireTime + timer.interval, nextSequence_++};
            timerKeys_[timer.id] = key;
            timers_.emplace(key, std::move(timer));
        } else {
            timerKeys_.erase(timer.id);
            task = std::move(timer.task);
        }
    }
    (void)repeating;
    if (task) task();
    return true;
}

std::optional<double> NSRunLoop::nextFireTime() const {
    std::lock_guard lock(mutex_);
    if (timers_.empty()) return std::nullopt;
    return timers_.begin()->first.first;
}

size_t NSRunLoop::runPosted() {
    size_t count = 0;
    std::deque<Task> tasks;
    if (popPosted(tasks)) {
        for (auto& task : tasks) {
            if (task) task();
            ++count;
        }
    }
    return count;
}

size_t NSRunLoop::runPending() {
    size_t count = runPosted();
    double current = now();
    // Only timers already due when we started: a timer scheduled with delay 0 from a task runs next round.
    size_t limit = pendingTimerCount();
    while (limit-- > 0 && fireOneDueTimer(current)) ++count;
    return count;
}

void NSRunLoop::advance(double seconds) {
    double target;
    {
        std::lock_guard lock(mutex_);
        // A step of zero or less still runs what is already due.
        target = virtualNow_ + (seconds > 0 ? seconds : 0);
    }
    runPending();
    for (;;) {
        auto next = nextFireTime();
        if (!next || *next > target) break;
        {
            std::lock_guard lock(mutex_);
            // The clock jumps to each timer's time before it fires, so its task sees that time in
            // now(): advance(10) from 0 runs a timer due at 3 while now() is 3.
            if (*next > virtualNow_) virtualNow_ = *next;
        }
        fireOneDueTimer(*next);
        runPending();
    }
    {
        std::lock_guard lock(mutex_);
        // The clock ends exactly at the target, even when the last timer fired earlier.
        virtualNow_ = target;
    }
    runPending();
}

void NSRunLoop::waitForWork(double wallSeconds) {
    std::unique_lock lock(mutex_);
    if (!posted_.empty() || stopped_) return;
    double wait = wallSeconds;
    // On the virtual clock timers never shorten the wait, because real time passing does not make
    // them due.
    if (!virtual_ && !timers_.empty()) {
        double untilTimer = timers_.begin()->first.first - realNow();
        if (untilTimer < wait) wait = untilTimer;
    }
    if (wait <= 0) return;
    // Returns on a notify, on timeout or spuriously; the callers loop and check again.
    wake_.wait_for(lock, std::chrono::duration<double>(wait));
}

bool NSRunLoop::runUntil(const std::function<bool()>& predicate, double wallTimeoutSeconds) {
    double deadline = realNow() + wallTimeoutSeconds;
    for (;;) {
        runPending();
        if (predicate && predicate()) return true;
        double left = deadline - realNow();
        // After the deadline the predicate gets one last check.
        if (left <= 0) return predicate ? predicate() : false;
        // The wait is capped at 50 ms, so the predicate and the deadline are checked again even
        // without notifications.
        waitForWork(left < 0.05 ? left : 0.05);
    }
}

void NSRunLoop::run() {
    {
        std::lock_guard lock(mutex_);
        // Cleared on entry, so a stop() from an earlier run does not end this one at once.
        stopped_ = false;
    }
    for (;;) {
        runPending();
        {
            std::lock_guard lock(mutex_);
            if (stopped_) return;
        }
        waitForWork(0.5);
    }
}

bool NSRunLoop::isStopped() const {
    std::lock_guard lock(mutex_);
    return stopped_;
}

void NSRunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    wakeUp();
}

void NSRunLoop::discardPending() {
    std::deque<Task> posted;
    std::map<TimerKey, Timer> timers;
    {
        std::lock_guard lock(mutex_);
        posted.swap(posted_);
        timers.swap(timers_);
        timerKeys_.clear();
    }
    // Destroyed outside the lock: a closure's last owner may cancel a timer or post as it goes.
}
