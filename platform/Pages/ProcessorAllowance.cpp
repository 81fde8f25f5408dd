/*
 * Sets the kernel's soft processor limit before and after each piece of work. allow() rounds the
 * time used plus the allowance up to a whole second: for example, 3.2 s used plus 10 s gives a
 * limit of 14 s. Layout work subtracts the time it actually took from layoutSecondsLeft_, which
 * rounding may push slightly below zero; a negative allowance counts as zero.
 */
#include "ProcessorAllowance.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "PageLimits.h"

ProcessorAllowance::ProcessorAllowance()
    : ProcessorAllowance(Clock{PageLimits::processorSecondsUsed, PageLimits::limitProcessorSeconds}) {}

ProcessorAllowance::ProcessorAllowance(Clock clock) : clock_(std::move(clock)) {}

void ProcessorAllowance::allow(double seconds) {
    clock_.limitUsed(std::ceil(clock_.secondsUsed() + std::max(seconds, 0.0)));
}

void ProcessorAllowance::run(Work work, const std::function<void()>& body) {
    const double started = clock_.secondsUsed();
    allow(work == Work::Layout ? layoutSecondsLeft_ : kRequestSeconds);
    body();
    if (work == Work::Layout) layoutSecondsLeft_ -= clock_.secondsUsed() - started;
    allow(kRequestSeconds);
}
