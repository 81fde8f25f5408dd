#pragma once
#include <sys/types.h>

// What a page process does first, before it reads anything: it dies with the app (PR_SET_PDEATHSIG, then makes
// sure the app that started it is still its parent), keeps only its channel (and /dev/null as input and output,
// the app's error output for crash reports), and takes the kernel's limits for one page:
//
//     PageLimits::apply(parent, channelFd);   // first thing in main()
//
// address space kAddressSpaceBytes (not under AddressSanitizer), processor time kProcessorSeconds over the
// page's whole life (SIGXCPU ends it, SIGKILL a second later), no file written, no core file.
class PageLimits {
public:
    static constexpr unsigned long kAddressSpaceBytes = 512ul * 1024 * 1024;
    static constexpr unsigned long kProcessorSeconds = 10;

    // Ends the process at once (exit status 125) when `parent` is no longer its parent.
    static void apply(pid_t parent, int channelFd);
    // Whether the address-space limit applies in this build.
    static bool limitsAddressSpace();
};
