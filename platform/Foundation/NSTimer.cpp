/*
 * Wraps a run-loop timer whose scheduled closure holds a shared_ptr to the NSTimer, which keeps
 * the timer alive while the run loop holds that task. fire() runs the block, and invalidate()
 * cancels the run-loop entry and drops the block.
 */
#include "NSTimer.h"

// Intervals below 0.0001 s, including zero and negative ones, are raised to 0.0001.
NSTimer::NSTimer(double interval, bool repeats, Block block)
    : interval_(interval > 0.0001 ? interval : 0.0001), repeats_(repeats), block_(std::move(block)) {}

NSTimer::~NSTimer() {
    if (valid_) NSRunLoop::main().cancel(timerID_);
}

std::shared_ptr<NSTimer> NSTimer::scheduledTimerWithTimeInterval(double interval, bool repeats, Block block) {
    std::shared_ptr<NSTimer> timer(new NSTimer(interval, repeats, std::move(block)));
    // The run loop's task owns the timer until it is invalidated or, for a one-shot timer, has fired.
    timer->timerID_ = NSRunLoop::main().schedule(
        timer->interval_, [timer] { timer->fire(); }, repeats ? timer->interval_ : 0);
    return timer;
}

void NSTimer::fire() {
    if (!valid_) return;
    auto self = std::static_pointer_cast<NSTimer>(shared_from_this());
    if (!repeats_) valid_ = false;
    if (block_) block_(self);
}

void NSTimer::invalidate() {
    if (!valid_) return;
    valid_ = false;
    block_ = nullptr;
    NSRunLoop::main().cancel(timerID_);
}
