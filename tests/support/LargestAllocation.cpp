/*
 * Records the size of the largest block allocated while any LargestAllocation lives, through
 * AddressSanitizer's allocation hook. All instances share one flag and one maximum, so a new
 * instance resets the maximum and destroying any instance stops recording for all.
 */
#include "support/LargestAllocation.h"

#include <atomic>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with this macro, and Clang through __has_feature below.
#define CARIVO_ALLOCATION_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CARIVO_ALLOCATION_HOOKS 1
#endif
#endif

#ifdef CARIVO_ALLOCATION_HOOKS
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

std::atomic<bool> recording{false};
std::atomic<size_t> largest{0};

// The compare-exchange reloads `seen` on failure, so the loop ends once the stored maximum is at
// least `size`: with 300 stored, a 200-byte block leaves it unchanged.
[[maybe_unused]] void onAllocation(const volatile void*, size_t size) {
    if (!recording.load(std::memory_order_relaxed)) return;
    size_t seen = largest.load(std::memory_order_relaxed);
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {}
}

// The install call takes both hooks; releases need no tracking.
[[maybe_unused]] void onRelease(const volatile void*) {}

}  // namespace

LargestAllocation::LargestAllocation() {
#ifdef CARIVO_ALLOCATION_HOOKS
    // Installed once per process and never removed, so the hook keeps running after recording
    // stops, returning at the flag check.
    static std::once_flag installed;
    std::call_once(installed, [] { __sanitizer_install_malloc_and_free_hooks(onAllocation, onRelease); });
#endif
    // Reset before recording starts, so no earlier block leaks into the new maximum.
    largest = 0;
    recording = true;
}

LargestAllocation::~LargestAllocation() { recording = false; }

bool LargestAllocation::isAvailable() {
#ifdef CARIVO_ALLOCATION_HOOKS
    return true;
#else
    return false;
#endif
}

size_t LargestAllocation::bytes() const { return largest.load(); }
