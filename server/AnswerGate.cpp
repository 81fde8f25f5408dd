/*
 * Blocks callers until open() sets a flag under the mutex, then wakes all of them.
 */
#include "AnswerGate.h"

#include <chrono>

void AnswerGate::open() {
    {
        std::lock_guard lock(mutex_);
        open_ = true;
    }
    opened_.notify_all();
}

bool AnswerGate::waitOpenFor(double seconds) {
    std::unique_lock lock(mutex_);
    // The predicate returns at once when already open and rides out spurious wakeups; false means
    // the time ran out first.
    return opened_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return open_; });
}
