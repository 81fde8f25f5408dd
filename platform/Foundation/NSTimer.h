#pragma once
#include <functional>
#include <memory>

#include "NSObject.h"
#include "NSRunLoop.h"

// A one-shot or repeating timer on the main run loop. The run loop holds the timer while it is valid.
class NSTimer : public NSObject {
public:
    using Block = std::function<void(const std::shared_ptr<NSTimer>&)>;

    static std::shared_ptr<NSTimer> scheduledTimerWithTimeInterval(double interval, bool repeats, Block block);
    ~NSTimer() override;

    void invalidate();
    bool isValid() const { return valid_; }
    double timeInterval() const { return interval_; }

private:
    NSTimer(double interval, bool repeats, Block block);
    void fire();

    double interval_;
    bool repeats_;
    Block block_;
    bool valid_ = true;
    NSRunLoop::TimerID timerID_ = 0;
};
