/*
 * Turns SIGTERM and SIGINT into a stop request: the handler only sets a flag and writes to an
 * eventfd, and a watcher thread blocked reading it runs the hook once and stops the main run loop.
 * The destructor restores the earlier handlers, then wakes and joins the thread.
 */
#include "StopSignals.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

#include "NSRunLoop.h"

namespace {

std::atomic<bool> requested{false};
std::atomic<bool> ending{false};
// -1 whenever the handler must not write: cleared in the destructor before the eventfd is closed.
std::atomic<int> wakeDescriptor{-1};
std::atomic<void (*)()> requestHook{nullptr};

void wake(int descriptor) {
    const uint64_t one = 1;
    // Only interruption is retried.
    while (write(descriptor, &one, sizeof one) < 0 && errno == EINTR) {}
}

// Async-signal-safe: a flag and a write.
void noteRequest(int) {
    // Restored so the interrupted code never sees errno changed by write.
    const int saved = errno;
    requested.store(true);
    if (const int descriptor = wakeDescriptor.load(); descriptor >= 0) wake(descriptor);
    errno = saved;
}

// A signal the program was started ignoring (SIGINT in a background job) stays ignored.
void take(int signal, struct sigaction* previous) {
    sigaction(signal, nullptr, previous);
    if (previous->sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = noteRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

}  // namespace

StopSignals::StopSignals() {
    requested.store(false);
    ending.store(false);
    wake_ = eventfd(0, EFD_CLOEXEC);
    wakeDescriptor.store(wake_);
    take(SIGTERM, &previousTerminate_);
    take(SIGINT, &previousInterrupt_);
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGTERM);
    sigaddset(&stopping, SIGINT);
    pthread_sigmask(SIG_UNBLOCK, &stopping, nullptr);
    // Without an eventfd no watcher runs; received() still reports requests.
    if (wake_ >= 0) thread_ = std::thread([this] { watch(); });
}

StopSignals::~StopSignals() {
    sigaction(SIGTERM, &previousTerminate_, nullptr);
    sigaction(SIGINT, &previousInterrupt_, nullptr);
    wakeDescriptor.store(-1);
    if (thread_.joinable()) {
        ending.store(true);
        wake(wake_);
        thread_.join();
    }
    if (wake_ >= 0) close(wake_);
}

bool StopSignals::received() { return requested.load(); }

void StopSignals::setRequestHook(void (*hook)()) { requestHook.store(hook); }

void StopSignals::watch() {
    pthread_setname_np(pthread_self(), "carivo-stop");
    bool hooked = false;
    for (;;) {
        uint64_t count = 0;
        if (read(wake_, &count, sizeof count) < 0 && errno == EINTR) continue;
        // std::exchange makes the hook run at most once, on the first wake that finds a request.
        if (requested.load() && !std::exchange(hooked, true)) {
            if (auto hook = requestHook.load()) hook();
        }
        if (requested.load()) NSRunLoop::main().stop();
        // Checked last, so a request arriving with the end still stops the run loop.
        if (ending.load()) return;
    }
}
