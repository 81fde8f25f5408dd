#pragma once
#include <sys/types.h>

// What a page process does first, before it reads anything: it dies with the app (PR_SET_PDEATHSIG, then makes
// sure the app that started it is still its parent), keeps only its channel (and /dev/null as input and output,
// the app's error output for crash reports), and takes the kernel's limits for one page:
//
//     PageLimits::apply(parent, channelFd);   // first thing in main()
//
// memory, no file written, no core file, and processor time given work by work (ProcessorAllowance): SIGXCPU ends the
// process at its soft limit, whose hard limit is the one it was started with (none, as a rule).
//
// Memory is limited by what the process can write to of its own (RLIMIT_DATA: the heap and every private writable
// mapping, thread stacks included), kDataBytes: address space only reserved (allocator arenas not yet used) or
// mapped to read (fonts, ICU data, the document's file) does not count, so the whole of it is the document's. A
// wider address-space limit, kAddressSpaceBytes, bounds the rest. Neither applies under AddressSanitizer.
class PageLimits {
public:
    static constexpr unsigned long kDataBytes = 512ul * 1024 * 1024;
    static constexpr unsigned long kAddressSpaceBytes = 4096ul * 1024 * 1024;

    // Ends the process at once (exit status 125) when `parent` is no longer its parent.
    static void apply(pid_t parent, int channelFd);
    // The same for a process that drives a browser: descriptors up to `lastKeptFd` stay, and neither memory nor
    // processor time is limited by the kernel (the browser's family is bounded as a whole: FamilyWatch).
    static void applyBesideBrowser(pid_t parent, int channelFd, int lastKeptFd);
    // The death signal and the parent's check alone (before a browser is started).
    static void dieWithParent(pid_t parent);
    // Whether the memory limits apply in this build.
    static bool limitsMemory();

    // The processor time the process has used, in seconds.
    static double processorSecondsUsed();
    // Ends the process once it has used `seconds` of processor time (whole seconds; at most its hard limit).
    static void limitProcessorSeconds(double seconds);
};
