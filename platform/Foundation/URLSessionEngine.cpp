#include "URLSessionEngine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <string>
#include <sys/eventfd.h>
#include <unistd.h>

#include "CurlLibrary.h"
#include "URLTransfer.h"

namespace {

constexpr int kPollMilliseconds = 1000;
// The wait with no transfer at all: a posted command wakes the worker, libcurl's own time-outs (kept-alive
// connections) shorten the wait, so an idle app's network thread sleeps.
constexpr int kIdlePollMilliseconds = 60 * 1000;
constexpr const char* kWorkerThreadName = "url-session";

thread_local const URLSessionEngine* currentWorkerEngine = nullptr;

// Every engine still alive is stopped, and every worker thread joined, when the app ends (and at the
// latest when the process exits). No worker thread is ever left detached: one that nobody is joining
// (its engine's last owner was the worker itself) hands its thread over here as it ends, and is joined
// later by another thread — a thread never joins itself. So no worker is still tearing its transfers
// down, or running libcurl's and libcrypto's thread-exit handlers, once `shutdownAll` has returned.
class EngineRegistry {
public:
    static EngineRegistry& instance() {
        static EngineRegistry registry;
        return registry;
    }
    void add(const std::shared_ptr<URLSessionEngine>& engine) {
        std::vector<std::thread> ended;
        {
            std::lock_guard lock(mutex_);
            std::erase_if(engines_, [](const auto& weak) { return weak.expired(); });
            engines_.push_back(engine);
            ended = takeEndedThreads();
        }
        joinAll(ended);
    }
    // A worker hands its thread over before it drops its own reference to the engine: an engine that has
    // expired has handed its thread over.
    void handOver(std::thread thread) {
        std::lock_guard lock(mutex_);
        endedThreads_.push_back(std::move(thread));
    }
    ~EngineRegistry() { shutdownAll(); }
    void shutdownAll() {
        std::vector<std::weak_ptr<URLSessionEngine>> engines;
        {
            std::lock_guard lock(mutex_);
            engines.swap(engines_);
        }
        // Joins each worker still owned by its engine (a worker ending the app from a completion cannot
        // wait for itself); the others are among the threads handed over.
        for (const auto& weak : engines) {
            if (auto engine = weak.lock()) engine->shutdown();
        }
        std::vector<std::thread> ended;
        {
            std::lock_guard lock(mutex_);
            ended = takeEndedThreads();
        }
        joinAll(ended);
    }

private:
    // With mutex_ held.
    std::vector<std::thread> takeEndedThreads() {
        std::vector<std::thread> ended;
        const auto self = std::this_thread::get_id();
        for (auto& thread : endedThreads_) {
            if (thread.get_id() != self) ended.push_back(std::move(thread));
        }
        std::erase_if(endedThreads_, [](const std::thread& thread) { return !thread.joinable(); });
        return ended;
    }
    static void joinAll(std::vector<std::thread>& threads) {
        for (auto& thread : threads) thread.join();
    }

    std::mutex mutex_;
    std::vector<std::weak_ptr<URLSessionEngine>> engines_;
    std::vector<std::thread> endedThreads_;
};

// Without libcurl no transfer can run at all: the program stops with the reason, as it would had the
// library been missing when it started.
void initializeCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::string error;
        if (!CurlLibrary::load(&error)) {
            std::fprintf(stderr, "The network library could not be opened (%s).\n", error.c_str());
            std::abort();
        }
        curl_global_init(CURL_GLOBAL_DEFAULT);
    });
}

// The wait until `next` (none: time_point::max()), at most an idle poll's.
int pollMillisecondsUntil(std::chrono::steady_clock::time_point next, std::chrono::steady_clock::time_point now) {
    if (next == std::chrono::steady_clock::time_point::max()) return kIdlePollMilliseconds;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
    return static_cast<int>(std::clamp<int64_t>(wait, 0, kIdlePollMilliseconds));
}

}  // namespace

std::shared_ptr<URLSessionEngine> URLSessionEngine::launch(const NSURLSessionConfiguration& configuration) {
    auto engine = std::make_shared<URLSessionEngine>(configuration);
    EngineRegistry::instance().add(engine);
    std::lock_guard lock(engine->threadMutex_);
    engine->thread_ = std::thread([engine]() mutable {
        pthread_setname_np(pthread_self(), kWorkerThreadName);
        engine->run();
        engine->releaseThreadFromWorker();
        engine.reset();  // the last owner may be this thread
    });
    return engine;
}

URLSessionEngine::URLSessionEngine(const NSURLSessionConfiguration& configuration)
    : configuration_(configuration), wakeDescriptor_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

URLSessionEngine::~URLSessionEngine() {
    discardTransfers();
    if (multi_) curl_multi_cleanup(multi_);
    if (wakeDescriptor_ >= 0) ::close(wakeDescriptor_);
}

void URLSessionEngine::shutdownAll() { EngineRegistry::instance().shutdownAll(); }

bool URLSessionEngine::isWorkerThread() const { return currentWorkerEngine == this; }

void URLSessionEngine::startTask(std::shared_ptr<NSURLSessionTask> task) {
    post({CommandKind::Start, std::move(task)});
}

void URLSessionEngine::cancelTask(std::shared_ptr<NSURLSessionTask> task) {
    post({CommandKind::Cancel, std::move(task)});
}

void URLSessionEngine::post(Command command) {
    std::lock_guard lock(commandMutex_);
    commands_.push_back(std::move(command));
    wakeWorker();
}

// Called with commandMutex_ held. Without the eventfd, libcurl's wake-up needs the multi handle; before it
// exists the worker has not looked at the commands yet, so there is nothing to wake.
void URLSessionEngine::wakeWorker() {
    if (wakeDescriptor_ >= 0)
        eventfd_write(wakeDescriptor_, 1);
    else if (multi_)
        curl_multi_wakeup(multi_);
}

// Until a transfer's connection is ready, a time-out of libcurl's is due, a command is posted or the time given
// has passed.
void URLSessionEngine::waitForWork(int milliseconds) {
    if (wakeDescriptor_ < 0) {
        curl_multi_poll(multi_, nullptr, 0, milliseconds, nullptr);
        return;
    }
    curl_waitfd wake{wakeDescriptor_, CURL_WAIT_POLLIN, 0};
    curl_multi_poll(multi_, &wake, 1, milliseconds, nullptr);
    eventfd_t posted = 0;
    if (wake.revents & CURL_WAIT_POLLIN) eventfd_read(wakeDescriptor_, &posted);
}

void URLSessionEngine::shutdown() {
    {
        std::lock_guard lock(commandMutex_);
        stopping_ = true;
        wakeWorker();
    }
    if (isWorkerThread()) return;
    {
        std::lock_guard lock(threadMutex_);
        if (threadHandedOver_ || threadJoining_ || !thread_.joinable()) return;
        threadJoining_ = true;
    }
    thread_.join();
}

void URLSessionEngine::releaseThreadFromWorker() {
    std::lock_guard lock(threadMutex_);
    if (threadJoining_) return;
    EngineRegistry::instance().handOver(std::move(thread_));
    threadHandedOver_ = true;
}

void URLSessionEngine::openMultiHandle() {
    initializeCurlOnce();
    CURLM* multi = curl_multi_init();
    if (multi) limitConnections(multi);
    std::lock_guard lock(commandMutex_);
    multi_ = multi;
}

void URLSessionEngine::run() {
    currentWorkerEngine = this;
    openMultiHandle();
    while (applyCommands()) {
        const int untilLookupDeadline = abandonLateLookups();
        int running = 0;
        curl_multi_perform(multi_, &running);
        collectFinished();
        const int untilSilenceDeadline = endSilentTransfers();
        startWaiting();
        const int longest = transfers_.empty() ? kIdlePollMilliseconds : kPollMilliseconds;
        waitForWork(std::min({longest, untilLookupDeadline, untilSilenceDeadline}));
    }
    discardTransfers();
    discardCommands();
    closeMultiHandle();
    currentWorkerEngine = nullptr;
}

// Kept-alive connections count among those open: the cache holds no more than the session may open.
void URLSessionEngine::limitConnections(CURLM* multi) const {
    if (configuration_.maximumConnectionsPerHost > 0)
        curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, configuration_.maximumConnectionsPerHost);
    if (configuration_.maximumConnections > 0) {
        curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, configuration_.maximumConnections);
        curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, configuration_.maximumConnections);
    }
}

bool URLSessionEngine::stopRequested() {
    std::lock_guard lock(commandMutex_);
    return stopping_;
}

// Tasks that never started are dropped here, on the worker, with their completions (never called).
void URLSessionEngine::discardCommands() {
    std::vector<Command> commands;
    std::lock_guard lock(commandMutex_);
    commands.swap(commands_);
}

// The multi handle (and the connections it keeps) is closed by the worker itself, before the thread
// ends, never later by whichever thread drops the engine last.
void URLSessionEngine::closeMultiHandle() {
    CURLM* multi;
    {
        std::lock_guard lock(commandMutex_);
        multi = multi_;
        multi_ = nullptr;
    }
    curl_multi_cleanup(multi);
    handles_.clear();
}

bool URLSessionEngine::applyCommands() {
    std::vector<Command> commands;
    {
        std::lock_guard lock(commandMutex_);
        if (stopping_) return false;
        commands.swap(commands_);
    }
    for (const auto& command : commands) {
        if (command.kind == CommandKind::Start)
            start(command.task);
        else
            cancel(command.task);
    }
    return true;
}

void URLSessionEngine::start(const std::shared_ptr<NSURLSessionTask>& task) {
    if (task->state() == NSURLSessionTask::State::Canceling) {
        task->finish(NSURLSessionTaskResult::failure(TransportPolicy::URLError(NSURLErrorCancelled)));
        return;
    }
    if (isFull()) {
        waiting_.push_back(task);
        return;
    }
    auto transfer = std::make_unique<URLTransfer>(task, configuration_, handles_.take());
    if (auto refusal = transfer->begin()) {
        task->finish(NSURLSessionTaskResult::failure(*refusal));
        return;
    }
    CURL* handle = transfer->handle();
    transfers_.emplace(handle, std::move(transfer));
    curl_multi_add_handle(multi_, handle);
}

// Past the session's cap of connections a task waits its turn without a transfer (no handle, no buffers, its
// time-out not yet running): a page of thousands of pictures holds no more than the cap in libcurl.
bool URLSessionEngine::isFull() const {
    const long cap = configuration_.maximumConnections;
    return cap > 0 && transfers_.size() >= static_cast<size_t>(cap);
}

void URLSessionEngine::startWaiting() {
    while (!waiting_.empty() && !isFull()) {
        auto task = std::move(waiting_.front());
        waiting_.pop_front();
        start(task);
    }
}

void URLSessionEngine::cancel(const std::shared_ptr<NSURLSessionTask>& task) {
    std::erase(waiting_, task);
    const auto found = std::find_if(transfers_.begin(), transfers_.end(),
                                    [&](const auto& entry) { return entry.second->task() == task; });
    std::unique_ptr<URLTransfer> transfer;
    if (found != transfers_.end() && found->second->isLookingUp()) {
        found->second->abandon();
    } else if (found != transfers_.end()) {
        curl_multi_remove_handle(multi_, found->first);
        transfer = std::move(found->second);
        transfers_.erase(found);
    }
    // A task that already finished ignores this; one never resumed gets its only completion here.
    task->finish(NSURLSessionTaskResult::failure(TransportPolicy::URLError(NSURLErrorCancelled)));
}

void URLSessionEngine::collectFinished() {
    int remaining = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &remaining)) {
        if (message->msg != CURLMSG_DONE) continue;
        if (stopRequested()) return;  // the rest are dropped with the engine
        CURL* handle = message->easy_handle;
        const CURLcode code = message->data.result;
        const auto found = transfers_.find(handle);
        if (found == transfers_.end()) continue;
        if (found->second->isAbandoned()) {
            dropAbandoned(handle);
            continue;
        }
        curl_multi_remove_handle(multi_, handle);
        if (found->second->hopFinished(code) != URLTransfer::Step::Finished) {
            curl_multi_add_handle(multi_, handle);
            continue;
        }
        auto transfer = std::move(found->second);
        transfers_.erase(found);
        complete(std::move(transfer));
    }
}

// Its lookup has ended (and with it the transfer, which connects nowhere): its place is free.
void URLSessionEngine::dropAbandoned(CURL* handle) {
    curl_multi_remove_handle(multi_, handle);
    const auto found = transfers_.find(handle);
    auto transfer = std::move(found->second);
    transfers_.erase(found);
    handles_.giveBack(transfer->releaseHandle());
}

// A transfer whose lookup has taken its connect time fails now, as libcurl would fail it, but stays until the
// lookup ends. Returns the milliseconds until the next such deadline.
int URLSessionEngine::abandonLateLookups() {
    const auto now = std::chrono::steady_clock::now();
    auto next = std::chrono::steady_clock::time_point::max();
    for (auto& [handle, transfer] : transfers_) {
        if (!transfer->isLookingUp() || transfer->isAbandoned()) continue;
        if (transfer->lookupDeadline() > now) {
            next = std::min(next, transfer->lookupDeadline());
            continue;
        }
        transfer->abandon();
        transfer->task()->finish(NSURLSessionTaskResult::failure(TransportPolicy::URLError(NSURLErrorTimedOut)));
    }
    return pollMillisecondsUntil(next, now);
}

// A transfer that has gone too long without a byte fails with a time-out, however long it has run in all: checked
// after libcurl has read whatever had arrived. One still looking its host up is left to abandonLateLookups(), whose
// deadline comes first. Returns the milliseconds until the next silence deadline.
int URLSessionEngine::endSilentTransfers() {
    const auto now = std::chrono::steady_clock::now();
    auto next = std::chrono::steady_clock::time_point::max();
    for (auto entry = transfers_.begin(); entry != transfers_.end();) {
        auto& transfer = entry->second;
        if (transfer->isLookingUp() || transfer->isAbandoned() || transfer->silenceDeadline() > now) {
            if (!transfer->isAbandoned()) next = std::min(next, transfer->silenceDeadline());
            ++entry;
            continue;
        }
        curl_multi_remove_handle(multi_, entry->first);
        auto silent = std::move(transfer);
        entry = transfers_.erase(entry);
        silent->timeOut();
        complete(std::move(silent));
    }
    return pollMillisecondsUntil(next, now);
}

void URLSessionEngine::complete(std::unique_ptr<URLTransfer> transfer) {
    // The transfer (and so a downloaded file) outlives the completion call.
    transfer->task()->finish(transfer->takeResult());
    handles_.giveBack(transfer->releaseHandle());
}

void URLSessionEngine::discardTransfers() {
    waiting_.clear();
    auto transfers = std::move(transfers_);
    transfers_.clear();
    for (auto& [handle, transfer] : transfers) curl_multi_remove_handle(multi_, handle);
}
