#include "PageChannels.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "PageChannel.h"

namespace {

// Reads of one channel in one round, so that a busy process does not hold the others.
constexpr int kReadsPerRound = 64;

std::string reasonOf(int status) {
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    return "ended";
}

struct Watched {
    pid_t pid = -1;
    UniqueFd processFd;
    std::unique_ptr<PageChannel> channel;  // nullptr once closed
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

    uint64_t add(pid_t pid, UniqueFd processFd, UniqueFd channel, PageChannels::MessageCallback onMessage,
                 PageChannels::EndCallback onEnd) {
        std::lock_guard lock(mutex_);
        startIfNeeded();
        const uint64_t id = ++lastId_;
        auto& entry = watched_[id];
        entry.pid = pid;
        entry.processFd = std::move(processFd);
        entry.channel = std::make_unique<PageChannel>(std::move(channel));
        entry.onMessage = std::move(onMessage);
        entry.onEnd = std::move(onEnd);
        wake();
        return id;
    }

    void send(uint64_t id, PageMessage request) {
        std::lock_guard lock(mutex_);
        auto found = watched_.find(id);
        if (found == watched_.end() || !found->second.channel) return;
        ++found->second.owed;
        found->second.channel->queue(std::move(request));
        // Written at once when the socket takes it all: the process starts on it without waiting for this thread.
        if (found->second.channel->flush() != PageChannel::Progress::Done) wake();
    }

    void kill(uint64_t id) {
        std::lock_guard lock(mutex_);
        auto found = watched_.find(id);
        if (found == watched_.end()) return;
        found->second.onMessage = nullptr;
        found->second.onEnd = nullptr;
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
            for (auto& [id, entry] : watched_) {
                entry.onMessage = nullptr;
                entry.onEnd = nullptr;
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

    void killLocked(Watched& entry) {
        entry.channel.reset();
        if (!entry.killed) ::kill(entry.pid, SIGKILL);  // not reaped yet: the pid is still its own
        entry.killed = true;
    }

    void run() {
        std::vector<pollfd> fds;
        std::vector<uint64_t> ids;
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (stopping_) break;
                fds.assign(1, pollfd{wakeRead_.get(), POLLIN, 0});
                ids.assign(1, 0);
                for (auto& [id, entry] : watched_) {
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

    void drainWake() {
        char bytes[64];
        while (read(wakeRead_.get(), bytes, sizeof bytes) > 0) {}
    }

    // Writes what is queued and reads what has come; a channel that ends or breaks ends its process.
    void flushAndRead(Watched& entry, std::vector<std::function<void()>>& deliveries) {
        if (!entry.channel) return;
        PageChannel& channel = *entry.channel;
        bool closed = channel.flush() == PageChannel::Progress::Broken;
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
            if (waitpid(it->second.pid, &status, WNOHANG) != it->second.pid) {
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

    // Every process was killed: each is reaped as it goes.
    void reapAll() {
        std::lock_guard lock(mutex_);
        for (auto& [id, entry] : watched_) {
            int status = 0;
            while (waitpid(entry.pid, &status, 0) < 0 && errno == EINTR) {}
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

uint64_t PageChannels::add(pid_t pid, UniqueFd processFd, UniqueFd channel, MessageCallback onMessage,
                           EndCallback onEnd) {
    return ChannelThread::shared().add(pid, std::move(processFd), std::move(channel), std::move(onMessage),
                                       std::move(onEnd));
}

void PageChannels::send(uint64_t id, PageMessage request) { ChannelThread::shared().send(id, std::move(request)); }

void PageChannels::kill(uint64_t id) { ChannelThread::shared().kill(id); }

size_t PageChannels::count() { return ChannelThread::shared().count(); }

void PageChannels::shutdown() { ChannelThread::shared().shutdown(); }
