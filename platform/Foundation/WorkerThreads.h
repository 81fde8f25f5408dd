#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A few threads running queued work in order of arrival. They start with the first work given and end
// when stop() joins them (never call it from one of them); work given after that starts them again.
class WorkerThreads {
public:
    // What stop() does with work not started yet.
    enum class Unstarted { Run, Drop };

    WorkerThreads(size_t count, std::string threadName);
    ~WorkerThreads();  // stop(Unstarted::Drop)
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // While a stop that drops work is under way, the work is dropped at once.
    void async(std::function<void()> work);
    // Work given that has not ended yet (queued or running).
    size_t unfinished() const;
    // Ends the threads, running or dropping the work not started yet, and joins them: the work running
    // ends first. Work dropped is destroyed without being run.
    void stop(Unstarted unstarted);
    // A stop that drops work is under way: running work may end early too.
    bool dropping() const;

private:
    void work();
    void startThreads();

    const size_t count_;
    const std::string threadName_;
    std::mutex stopMutex_;  // held by stop() throughout
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::thread> threads_;
    size_t unfinished_ = 0;
    bool stopping_ = false;
    bool dropping_ = false;
};
