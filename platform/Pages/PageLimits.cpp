#include "PageLimits.h"

#include <algorithm>
#include <csignal>
#include <ctime>
#include <linux/close_range.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "ProcessorAllowance.h"

// AddressSanitizer maps terabytes of writable address space for its shadow memory at start: no memory limit can
// work under it, so sanitized builds (the test build) run without one.
#if defined(__SANITIZE_ADDRESS__)
#define CARIVO_PAGES_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CARIVO_PAGES_UNDER_ASAN 1
#endif
#endif

namespace {

void limit(int resource, rlim_t soft, rlim_t hard) {
    const rlimit value{soft, hard};
    setrlimit(resource, &value);
}

// Every descriptor but the three standard ones and the channel.
void closeOthers(int channelFd) {
    if (channelFd > STDERR_FILENO + 1) syscall(SYS_close_range, STDERR_FILENO + 1, channelFd - 1, 0);
    syscall(SYS_close_range, channelFd + 1, ~0u, 0);
}

}  // namespace

bool PageLimits::limitsMemory() {
#ifdef CARIVO_PAGES_UNDER_ASAN
    return false;
#else
    return true;
#endif
}

double PageLimits::processorSecondsUsed() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

void PageLimits::limitProcessorSeconds(double seconds) {
    rlimit current{};
    getrlimit(RLIMIT_CPU, &current);
    const auto soft = static_cast<rlim_t>(std::clamp(seconds, 1.0, 1e9));
    limit(RLIMIT_CPU, std::min(soft, current.rlim_max), current.rlim_max);
}

void PageLimits::dieWithParent(pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(125);  // the app ended before the death signal was set
}

void PageLimits::applyBesideBrowser(pid_t parent, int channelFd, int lastKeptFd) {
    dieWithParent(parent);
    if (channelFd > STDERR_FILENO + 1) syscall(SYS_close_range, STDERR_FILENO + 1, channelFd - 1, 0);
    syscall(SYS_close_range, lastKeptFd + 1, ~0u, 0);
    limit(RLIMIT_CORE, 0, 0);
}

void PageLimits::apply(pid_t parent, int channelFd) {
    dieWithParent(parent);
    closeOthers(channelFd);
    limit(RLIMIT_CORE, 0, 0);
    limit(RLIMIT_FSIZE, 0, 0);
    // A write to a file gives EFBIG rather than ending the process (the error output may be a file).
    signal(SIGXFSZ, SIG_IGN);
    limitProcessorSeconds(ProcessorAllowance::kRequestSeconds);  // the start, until the first request
    if (!limitsMemory()) return;
    limit(RLIMIT_DATA, kDataBytes, kDataBytes);
    limit(RLIMIT_AS, kAddressSpaceBytes, kAddressSpaceBytes);
}
