#include "PageChannels.h"

#include <atomic>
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

#include "Foundation/StopSignals.h"
#include "PageChannel.h"

namespace {

// Bytes written to one channel at a time: a process that reads fast never keeps the channels' lock (which the main
// thread takes to send) for the whole of a long backlog.
constexpr size_t kWriteBudget = 256 * 1024;

// Reads of one channel in one round, so that a busy process does not hold the others.
constexpr int kReadsPerRound = 64;

// The process and its group (it leads one of its own: its browser and the browser's children).
void killFamily(pid_t pid) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
}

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
    std::shared_ptr<PageChannel> channel;  // nullptr until started, and once closed (a read under way keeps it)
    PageChannels::StartedCallback onStarted;
    PageChannels::MessageCallback onMessage;
    PageChannels::EndCallback onEnd;
    uint64_t owed = 0;  // requests sent and not answered
    std::string brokenReason;
    bool killed = false;
};

// What reading one channel brought, outside the lock.
struct Reading {
    uint64_t id = 0;
    std::shared_ptr<PageChannel> channel;
    std::vector<PageMessage> messages;
    bool closed = false;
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

    void send(uint64_t id, PageMessage request, bool owed) {
        std::lock_guard lock(mutex_);
        auto found = watched_.find(id);
        if (found == watched_.end() || found->second.killed) return;
        if (owed) ++found->second.owed;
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

    // The processes are killed at once, and reaped as they end; nothing of them is told any more.
    void killAll() {
        std::lock_guard lock(mutex_);
        killAllLocked();
    }

    // The processes are killed at once; the thread ends at its next message (a read under way is dropped).
    void shutdown() {
        std::thread thread;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            killAllLocked();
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
        // A request to end the app ends every page's family at once, not after the window and the last frame.
        StopSignals::setRequestHook([] { ChannelThread::shared().killAll(); });
    }

    void killAllLocked() {
        std::erase_if(watched_, [](const auto& item) { return item.second.stage == Watched::Stage::Waiting; });
        for (auto& [id, entry] : watched_) {
            forget(entry);
            killLocked(entry);
        }
        wake();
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
        if (!entry.killed && entry.pid > 0) killFamily(entry.pid);  // not reaped yet: the pid is still its own
        entry.killed = true;
    }

    // Writing happens under the lock (the main thread queues there); reading and parsing what came, which for a
    // page's large layout takes a while, outside it, so that neither a send nor the app's end waits for it.
    void run() {
        std::vector<pollfd> fds;
        for (;;) {
            startWaiting();
            {
                std::lock_guard lock(mutex_);
                if (stopping_) break;
                fds.assign(1, pollfd{wakeRead_.get(), POLLIN, 0});
                for (auto& [id, entry] : watched_) {
                    if (entry.stage != Watched::Stage::Started) continue;
                    if (entry.channel) {
                        const short events = entry.channel->hasQueued() ? POLLIN | POLLOUT : POLLIN;
                        fds.push_back(pollfd{entry.channel->fd(), events, 0});
                    }
                    fds.push_back(pollfd{entry.processFd.get(), POLLIN, 0});
                }
            }
            if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
            drainWake();
            std::vector<Reading> readings = flushAll();
            for (Reading& reading : readings) readChannel(reading);
            std::vector<std::function<void()>> deliveries;
            {
                std::lock_guard lock(mutex_);
                if (stopping_) break;
                for (Reading& reading : readings) take(reading, deliveries);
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
            killFamily(entry.pid);  // reaped as any other
            return;
        }
        entry.channel = std::make_shared<PageChannel>(std::move(started.channel));
        for (PageMessage& request : entry.unsent) entry.channel->queue(std::move(request));
        entry.unsent.clear();
        if (entry.onStarted) deliveries.push_back([callback = entry.onStarted, pid = entry.pid] { callback(pid); });
    }

    void drainWake() {
        char bytes[64];
        while (read(wakeRead_.get(), bytes, sizeof bytes) > 0) {}
    }

    // Writes what is queued to each channel; the channels to read.
    std::vector<Reading> flushAll() {
        std::vector<Reading> readings;
        std::lock_guard lock(mutex_);
        for (auto& [id, entry] : watched_) {
            if (!entry.channel) continue;
            if (entry.channel->flush(kWriteBudget) == PageChannel::Progress::Broken) {
                killLocked(entry);
                continue;
            }
            readings.push_back(Reading{id, entry.channel, {}, false});
        }
        return readings;
    }

    // Reads and parses what has come, a few rounds at most; nothing more once the channels are stopping.
    void readChannel(Reading& reading) const {
        PageChannel& channel = *reading.channel;
        for (int round = 0; round < kReadsPerRound && !stopping_; ++round) {
            const PageChannel::Progress progress = channel.receive();
            while (!stopping_) {
                auto message = channel.next(&stopping_);
                if (!message) break;
                reading.messages.push_back(std::move(*message));
            }
            if (progress != PageChannel::Progress::Pending || channel.broken()) {
                reading.closed = true;
                return;
            }
            pollfd ready{channel.fd(), POLLIN, 0};
            if (::poll(&ready, 1, 0) <= 0) return;
        }
    }

    // Hands over what was read, unless its process was killed meanwhile; a channel that ended or broke, or a
    // process that answered what was not asked, ends its process.
    void take(Reading& reading, std::vector<std::function<void()>>& deliveries) {
        auto found = watched_.find(reading.id);
        if (found == watched_.end() || found->second.channel != reading.channel) return;
        Watched& entry = found->second;
        bool closed = reading.closed;
        for (PageMessage& message : reading.messages) {
            if (message.answers > entry.owed) {
                entry.brokenReason = "answered what was not asked";
                closed = true;
                break;
            }
            entry.owed -= message.answers;
            if (entry.onMessage)
                deliveries.push_back([callback = entry.onMessage,
                                      message = std::make_shared<PageMessage>(std::move(message))]() mutable {
                    callback(std::move(*message));
                });
        }
        if (reading.channel->broken() && entry.brokenReason.empty()) entry.brokenReason = "broken channel";
        if (closed) killLocked(entry);
    }

    void reap(std::vector<std::function<void()>>& deliveries) {
        for (auto it = watched_.begin(); it != watched_.end();) {
            int status = 0;
            siginfo_t ended{};
            if (it->second.pid <= 0 || waitid(P_PID, it->second.pid, &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
                ended.si_pid != it->second.pid) {
                ++it;
                continue;
            }
            // Not reaped yet, so the group's id is still its own: what is left of its family (its browser) goes too.
            ::kill(-it->second.pid, SIGKILL);
            waitpid(it->second.pid, &status, 0);
            PageLaunch::removeProfilesOf(it->second.pid);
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
            if (entry.pid > 0) PageLaunch::removeProfilesOf(entry.pid);
        }
        watched_.clear();
    }

    std::mutex mutex_;
    std::map<uint64_t, Watched> watched_;
    uint64_t lastId_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    UniqueFd wakeRead_;
    UniqueFd wakeWrite_;
};

}  // namespace

uint64_t PageChannels::add(PageLaunch launch, StartedCallback onStarted, MessageCallback onMessage, EndCallback onEnd) {
    return ChannelThread::shared().add(std::move(launch), std::move(onStarted), std::move(onMessage), std::move(onEnd));
}

void PageChannels::send(uint64_t id, PageMessage request, bool owed) {
    ChannelThread::shared().send(id, std::move(request), owed);
}

void PageChannels::kill(uint64_t id) { ChannelThread::shared().kill(id); }

size_t PageChannels::count() { return ChannelThread::shared().count(); }

void PageChannels::shutdown() { ChannelThread::shared().shutdown(); }
