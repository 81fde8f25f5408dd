#include "PageChannels.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "PageChannel.h"

namespace {

// Bytes written to one channel at a time: a process that reads fast never keeps the channels' lock (which the main
// thread takes to send) for the whole of a long backlog.
constexpr size_t kWriteBudget = 256 * 1024;

// Reads of one channel in one round, so that a busy process does not hold the others.
constexpr int kReadsPerRound = 64;

std::string reasonOf(int status) {
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    return "ended";
}

struct Watched {
    enum class Stage { Waiting, Starting, Started };

    Stage stage = Stage::Waiting;
    std::optional<PageLaunch> launch;  // until it is taken to be started
    std::vector<PageMessage> unsent;   // requests sent before the channel was there
    pid_t pid = -1;
    UniqueFd processFd;
    std::unique_ptr<PageChannel> channel;  // nullptr until started, and once closed
    PageChannels::StartedCallback onStarted;
    PageChannels::MessageCallback onMessage;
    PageChannels::EndCallback onEnd;
    uint64_t owed = 0;  // requests sent and not answered
    std::string brokenReason;
    bool killed = false;
};

class ChannelThread {
public:
    static ChannelThread& shared() {
        static ChannelThread* thread = new ChannelThread();  // lives to the process's end, as the processes may
        return *thread;
    }

    uint64_t add(PageLaunch launch, PageChannels::StartedCallback onStarted, PageChannels::MessageCallback onMessage,
                 PageChannels::EndCallback onEnd) {
        std::lock_guard lock(mutex_);
        startIfNeeded();
        const uint64_t id = ++lastId_;
        auto& entry = watched_[id];
        entry.launch.emplace(std::move(launch));
        entry.onStarted = std::move(onStarted);
        entry.onMessage = std::move(onMessage);
        entry.onEnd = std::move(onEnd);
        wake();
        return id;
    }

    void send(uint64_t id, PageMessage request) {
        std::lock_guard lock(mutex_);
        auto found = watched_.find(id);
        if (found == watched_.end() || found->second.killed) return;
        ++found->second.owed;
        if (found->second.stage != Watched::Stage::Started) {
            found->second.unsent.push_back(std::move(request));
            return;
        }
        if (!found->second.channel) return;
        PageChannel& channel = *found->second.channel;
        const bool alone = !channel.hasQueued();
        channel.queue(std::move(request));
        // Written at once when nothing waits before it and the socket takes it: the process starts on it without
        // waiting for this thread. A backlog is this thread's to write.
        if (!alone || channel.flush(kWriteBudget) != PageChannel::Progress::Done) wake();
    }

    void kill(uint64_t id) {
        std::lock_guard lock(mutex_);
        auto found = watched_.find(id);
        if (found == watched_.end()) return;
        if (found->second.stage == Watched::Stage::Waiting) {
            watched_.erase(found);
            return;
        }
        forget(found->second);
        killLocked(found->second);
        wake();
    }

    size_t count() {
        std::lock_guard lock(mutex_);
        return watched_.size();
    }

    void shutdown() {
        std::thread thread;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            std::erase_if(watched_, [](const auto& item) { return item.second.stage == Watched::Stage::Waiting; });
            for (auto& [id, entry] : watched_) {
                forget(entry);
                killLocked(entry);
            }
            wake();
            thread = std::move(thread_);
        }
        if (thread.joinable()) thread.join();
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }

private:
    ChannelThread() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
            wakeRead_.reset(fds[0]);
            wakeWrite_.reset(fds[1]);
        }
    }

    void startIfNeeded() {
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }

    void wake() {
        const char byte = 1;
        [[maybe_unused]] ssize_t written = write(wakeWrite_.get(), &byte, 1);
    }

    static void forget(Watched& entry) {
        entry.onStarted = nullptr;
        entry.onMessage = nullptr;
        entry.onEnd = nullptr;
    }

    // One still starting is killed as soon as it runs.
    static void killLocked(Watched& entry) {
        entry.channel.reset();
        entry.unsent.clear();
        if (!entry.killed && entry.pid > 0) ::kill(entry.pid, SIGKILL);  // not reaped yet: the pid is still its own
        entry.killed = true;
    }

    void run() {
        std::vector<pollfd> fds;
        std::vector<uint64_t> ids;
        for (;;) {
            startWaiting();
            {
                std::lock_guard lock(mutex_);
                if (stopping_) break;
                fds.assign(1, pollfd{wakeRead_.get(), POLLIN, 0});
                ids.assign(1, 0);
                for (auto& [id, entry] : watched_) {
                    if (entry.stage != Watched::Stage::Started) continue;
                    if (entry.channel) {
                        const short events = entry.channel->hasQueued() ? POLLIN | POLLOUT : POLLIN;
                        fds.push_back(pollfd{entry.channel->fd(), events, 0});
                        ids.push_back(id);
                    }
                    fds.push_back(pollfd{entry.processFd.get(), POLLIN, 0});
                    ids.push_back(id);
                }
            }
            if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
            drainWake();
            std::vector<std::function<void()>> deliveries;
            {
                std::lock_guard lock(mutex_);
                if (stopping_) break;
                for (auto& [id, entry] : watched_) flushAndRead(entry, deliveries);
                reap(deliveries);
            }
            for (auto& delivery : deliveries) delivery();
        }
        reapAll();
    }

    // Starts the processes asked for, outside the lock: the main thread's calls do not wait for a start.
    void startWaiting() {
        std::vector<std::pair<uint64_t, PageLaunch>> launches;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            for (auto& [id, entry] : watched_) {
                if (entry.stage != Watched::Stage::Waiting) continue;
                entry.stage = Watched::Stage::Starting;
                launches.emplace_back(id, std::move(*entry.launch));
                entry.launch.reset();
            }
        }
        if (launches.empty()) return;
        std::vector<std::pair<uint64_t, PageLaunch::Started>> started;
        for (auto& [id, launch] : launches) started.emplace_back(id, launch.start());
        std::vector<std::function<void()>> deliveries;
        {
            std::lock_guard lock(mutex_);
            for (auto& [id, process] : started) install(id, std::move(process), deliveries);
        }
        for (auto& delivery : deliveries) delivery();
    }

    // A process that started gets its channel and what was sent to it; one that did not is reported.
    void install(uint64_t id, PageLaunch::Started started, std::vector<std::function<void()>>& deliveries) {
        auto found = watched_.find(id);  // kill() and shutdown() keep an entry that is starting
        Watched& entry = found->second;
        if (started.pid < 0) {
            if (entry.onEnd)
                deliveries.push_back([callback = entry.onEnd, reason = started.failure] { callback(reason); });
            watched_.erase(found);
            return;
        }
        entry.stage = Watched::Stage::Started;
        entry.pid = started.pid;
        entry.processFd = std::move(started.processFd);
        if (entry.killed) {
            ::kill(entry.pid, SIGKILL);  // reaped as any other
            return;
        }
        entry.channel = std::make_unique<PageChannel>(std::move(started.channel));
        for (PageMessage& request : entry.unsent) entry.channel->queue(std::move(request));
        entry.unsent.clear();
        if (entry.onStarted) deliveries.push_back([callback = entry.onStarted, pid = entry.pid] { callback(pid); });
    }

    void drainWake() {
        char bytes[64];
        while (read(wakeRead_.get(), bytes, sizeof bytes) > 0) {}
    }

    // Writes what is queued and reads what has come; a channel that ends or breaks ends its process.
    void flushAndRead(Watched& entry, std::vector<std::function<void()>>& deliveries) {
        if (!entry.channel) return;
        PageChannel& channel = *entry.channel;
        bool closed = channel.flush(kWriteBudget) == PageChannel::Progress::Broken;
        for (int round = 0; round < kReadsPerRound && !closed; ++round) {
            const PageChannel::Progress progress = channel.receive();
            while (auto message = channel.next()) {
                if (message->answers == 0 || message->answers > entry.owed) {
                    entry.brokenReason = "answered what was not asked";
                    closed = true;
                    break;
                }
                entry.owed -= message->answers;
                if (entry.onMessage)
                    deliveries.push_back([callback = entry.onMessage,
                                          message = std::make_shared<PageMessage>(std::move(*message))]() mutable {
                        callback(std::move(*message));
                    });
            }
            if (channel.broken() && entry.brokenReason.empty()) entry.brokenReason = "broken channel";
            if (progress != PageChannel::Progress::Pending || channel.broken()) closed = true;
            if (progress == PageChannel::Progress::Pending && !closed) {
                pollfd ready{channel.fd(), POLLIN, 0};
                if (::poll(&ready, 1, 0) <= 0) break;
            }
        }
        if (closed) killLocked(entry);
    }

    void reap(std::vector<std::function<void()>>& deliveries) {
        for (auto it = watched_.begin(); it != watched_.end();) {
            int status = 0;
            if (it->second.pid <= 0 || waitpid(it->second.pid, &status, WNOHANG) != it->second.pid) {
                ++it;
                continue;
            }
            if (it->second.onEnd) {
                std::string reason = it->second.brokenReason.empty() ? reasonOf(status) : it->second.brokenReason;
                deliveries.push_back([callback = it->second.onEnd, reason] { callback(reason); });
            }
            it = watched_.erase(it);
        }
    }

    // Every process is killed (shutdown() did, unless the poll failed) and reaped as it goes.
    void reapAll() {
        std::lock_guard lock(mutex_);
        for (auto& [id, entry] : watched_) {
            killLocked(entry);
            int status = 0;
            while (entry.pid > 0 && waitpid(entry.pid, &status, 0) < 0 && errno == EINTR) {}
        }
        watched_.clear();
    }

    std::mutex mutex_;
    std::map<uint64_t, Watched> watched_;
    uint64_t lastId_ = 0;
    bool stopping_ = false;
    std::thread thread_;
    UniqueFd wakeRead_;
    UniqueFd wakeWrite_;
};

}  // namespace

uint64_t PageChannels::add(PageLaunch launch, StartedCallback onStarted, MessageCallback onMessage, EndCallback onEnd) {
    return ChannelThread::shared().add(std::move(launch), std::move(onStarted), std::move(onMessage), std::move(onEnd));
}

void PageChannels::send(uint64_t id, PageMessage request) { ChannelThread::shared().send(id, std::move(request)); }

void PageChannels::kill(uint64_t id) { ChannelThread::shared().kill(id); }

size_t PageChannels::count() { return ChannelThread::shared().count(); }

void PageChannels::shutdown() { ChannelThread::shared().shutdown(); }
