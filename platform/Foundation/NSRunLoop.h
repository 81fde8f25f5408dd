#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

// The main run loop: tasks posted from any thread and timers, run on the main thread.
// Its clock is the real monotonic clock, or, in tests, a virtual clock that only moves by advance().
class NSRunLoop {
public:
    using Task = std::function<void()>;
    using TimerID = uint64_t;

    static NSRunLoop& main();
    // Makes the calling thread the main thread (the first caller of main() is by default).
    void adoptCurrentThreadAsMain();
    bool isMainThread() const;

    // Clock, in seconds.
    double now() const;
    void useVirtualClock(double start = 0);
    // Back to the real clock (timers keep their fire times in the clock they were scheduled on).
    void useRealClock();
    bool usesVirtualClock() const;
    // Virtual clock only: moves time forward, firing due timers in order and running posted tasks.
    void advance(double seconds);

    // Thread-safe.
    void post(Task task);
    TimerID schedule(double delaySeconds, Task task, double repeatInterval = 0);
    void cancel(TimerID id);
    bool hasTimer(TimerID id) const;
    size_t pendingTimerCount() const;
    // No posted task waits and no timer is due within `seconds` (a settled screen: animations and
    // short delays done; far timers such as a countdown's next tick or a toast's end do not count).
    bool isIdleFor(double seconds) const;
    // Main thread: runs what is due now (posted tasks, then due timers). Returns how many ran.
    size_t runPending();
    // Main thread: runs the posted tasks only; timers wait for the next turn. Returns how many ran.
    size_t runPosted();
    // Main thread: runs the loop, waiting for work, until the predicate holds or the wall time runs out.
    bool runUntil(const std::function<bool()>& predicate, double wallTimeoutSeconds);
    // Main thread: runs until stop() is called.
    void run();
    void stop();
    bool isStopped() const;
    // Drops every posted task and timer without running them: what their closures hold goes now (the
    // app's ending, once no other thread posts any more).
    void discardPending();

    // For a loop driven by another event source (a window's event queue): seconds until the earliest
    // timer is due (0 when one is overdue), nullopt without timers.
    std::optional<double> secondsUntilNextTimer() const;
    // Called, on the posting thread, whenever a task is posted or a timer scheduled, so that an outside
    // event wait can wake up. Set it on the main thread while no other thread posts; null removes it.
    void setWakeUpHandler(std::function<void()> handler);

private:
    NSRunLoop();
    struct Timer {
        TimerID id;
        double interval;
        Task task;
    };
    using TimerKey = std::pair<double, uint64_t>;  // fire time, sequence

    double realNow() const;
    bool popPosted(std::deque<Task>& out);
    bool fireOneDueTimer(double until);
    std::optional<double> nextFireTime() const;
    void waitForWork(double wallSeconds);
    void wakeUp();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> posted_;
    std::map<TimerKey, Timer> timers_;
    std::map<TimerID, TimerKey> timerKeys_;
    uint64_t nextSequence_ = 1;
    TimerID nextTimerID_ = 1;
    bool virtual_ = false;
    double virtualNow_ = 0;
    std::atomic<double> realOffset_ = 0;  // added to the steady clock: see useRealClock
    bool stopped_ = false;
    std::thread::id mainThread_;
    std::function<void()> wakeUpHandler_;
};
