/*
 * Waits on the main run loop until transfers, the global dispatch queue, picture decoding and page
 * processes all report no unfinished work, or until the wall time runs out.
 */
#include "support/BackgroundWork.h"

#include <chrono>

#include "Foundation/Dispatch.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURLSession.h"
#include "UIKit/PageProcess.h"
#include "UIKit/UIImageDecodeQueue.h"

bool waitForBackgroundWork(double wallSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(wallSeconds);
    const auto ended = [] {
        return NSURLSessionTask::unfinishedCount() == 0 && dispatch_global_queue_unfinished_count() == 0 &&
               UIImageDecodeQueue::unfinishedCount() == 0 && PageProcess::unfinishedCount() == 0;
    };
    auto& loop = NSRunLoop::main();
    for (;;) {
        const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
        if (left <= 0 || !loop.runUntil(ended, left)) return false;
        // Zero counts alone are not enough, because runPending runs work posted to the main queue,
        // which may start more. The loop ends only after a pass that runs nothing and still sees
        // every count at zero.
        if (loop.runPending() == 0 && ended()) return true;
    }
}
