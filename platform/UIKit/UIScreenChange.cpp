/*
 * Keeps the process's count of begun screen changes in one static counter.
 */
#include "UIScreenChange.h"

namespace {
uint64_t& changes() {
    static uint64_t counted = 0;
    return counted;
}
}  // namespace

void UIScreenChange::noteBegan() { ++changes(); }

uint64_t UIScreenChange::count() { return changes(); }
