#pragma once
// Watching the app's main thread and a page process while a benchmark runs.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <malloc.h>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "Foundation/Dispatch.h"
#include "Foundation/NSRunLoop.h"

namespace bench {

inline long statusKB(const std::string& path, const std::string& name) {
    std::ifstream status(path);
    std::string field;
    long value = 0;
    while (status >> field) {
        if (field == name) {
            status >> value;
            return value;
        }
    }
    return 0;
}

// This process's resident memory now and at its most, and the heap in use (malloc's), in megabytes.
inline double residentMB() { return static_cast<double>(statusKB("/proc/self/status", "VmRSS:")) / 1024.0; }
inline double peakResidentMB() { return static_cast<double>(statusKB("/proc/self/status", "VmHWM:")) / 1024.0; }
inline double heapInUseMB() {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
}

// Posts to the main queue every few milliseconds from a thread of its own and keeps the longest wait of a post (how
// long a tap would have waited) with what the main thread did meanwhile: its own processor time, and its time ready
// to run but waiting for a core. Made on the main thread.
class MainThreadProbe {
public:
    struct Wait {
        double seconds = 0;
        double busySeconds = 0;    // the main thread's processor time
        double queuedSeconds = 0;  // the main thread's time waiting for a core
    };

    MainThreadProbe()
        : mainClock_(mainThreadClock()),
          mainSchedStat_(open(("/proc/self/task/" + std::to_string(gettid()) + "/schedstat").c_str(), O_RDONLY)),
          thread_([this] {
              while (!stop_) {
                  const Wait atPost = mainThreadNow();
                  dispatch_async(dispatch_get_main_queue(), [this, atPost] {
                      const Wait now = mainThreadNow();
                      if (now.seconds - atPost.seconds <= longest_.seconds) return;
                      longest_ = {now.seconds - atPost.seconds, now.busySeconds - atPost.busySeconds,
                                  now.queuedSeconds - atPost.queuedSeconds};
                  });
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          }) {}
    ~MainThreadProbe() {
        stopPosting();
        close(mainSchedStat_);
    }
    // Stops posting, runs the posts still queued and gives the longest wait. A post that waited behind the main
    // thread's last long task only measures its wait when it runs, so reading the figure before would miss that task.
    Wait longestWait() {
        stopPosting();
        return longest_;
    }

private:
    void stopPosting() {
        if (stop_.exchange(true)) return;
        thread_.join();
        NSRunLoop::main().runPosted();
    }
    static clockid_t mainThreadClock() {
        clockid_t clock = CLOCK_THREAD_CPUTIME_ID;
        pthread_getcpuclockid(pthread_self(), &clock);
        return clock;
    }
    // The wall clock, the main thread's processor time and its time on the run queue, as running totals.
    Wait mainThreadNow() const {
        Wait now;
        now.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        timespec busy{};
        clock_gettime(mainClock_, &busy);
        now.busySeconds = double(busy.tv_sec) + busy.tv_nsec / 1e9;
        char stat[64] = {};  // nanoseconds on a processor, then waiting for one
        long long onProcessor = 0;
        long long queued = 0;
        if (pread(mainSchedStat_, stat, sizeof stat - 1, 0) > 0 &&
            sscanf(stat, "%lld %lld", &onProcessor, &queued) == 2)
            now.queuedSeconds = queued / 1e9;
        return now;
    }

    const clockid_t mainClock_;
    const int mainSchedStat_;
    Wait longest_;  // read and written on the main thread only
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

// The page process of a web view, read while it runs: its peak resident memory and its processor time. Read on a
// thread of its own (every 2 ms): reading a busy process's /proc files can take the reader milliseconds, which are
// not the app's main thread's.
class ProcessWatch {
public:
    ProcessWatch()
        : thread_([this] {
              while (!stop_) {
                  sample(pid_);
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          }) {}
    ~ProcessWatch() {
        stop_ = true;
        thread_.join();
    }
    // The process to read from now on (none for -1).
    void follow(pid_t pid) { pid_ = pid; }
    double peakMB() const { return peakKB_ / 1024.0; }
    double processorSeconds() const { return processorSeconds_; }

private:
    void sample(pid_t pid) {
        if (pid <= 0) return;
        const std::string folder = "/proc/" + std::to_string(pid);
        peakKB_ = std::max(peakKB_.load(), statusKB(folder + "/status", "VmHWM:"));
        std::ifstream stat(folder + "/stat");
        std::string field;
        long ticks = 0;
        // After the name in parentheses: state is field 3, user and system time fields 14 and 15.
        if (std::getline(stat, field, ')')) {
            for (int index = 3; index <= 15 && stat >> field; ++index) {
                if (index >= 14) ticks += std::atol(field.c_str());
            }
        }
        if (ticks > 0) processorSeconds_ = std::max(processorSeconds_.load(), double(ticks) / sysconf(_SC_CLK_TCK));
    }

    std::atomic<pid_t> pid_ = -1;
    std::atomic<long> peakKB_ = 0;
    std::atomic<double> processorSeconds_ = 0;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

}  // namespace bench
