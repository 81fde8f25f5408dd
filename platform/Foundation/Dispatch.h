#pragma once
#include <cstddef>
#include <functional>
#include <mutex>

// Queues in the manner of libdispatch: the main queue runs on the main run loop,
// the global queue is a small pool of worker threads.
struct DispatchQueue;
using dispatch_queue_t = DispatchQueue*;

dispatch_queue_t dispatch_get_main_queue();
dispatch_queue_t dispatch_get_global_queue(long priority = 0, unsigned long flags = 0);

void dispatch_async(dispatch_queue_t queue, std::function<void()> work);
// Work given to the global queue that has not ended yet (queued or running).
size_t dispatch_global_queue_unfinished_count();
// Runs `work` on `queue` after `seconds` (measured on the main run loop's clock for the main queue).
void dispatch_after(double seconds, dispatch_queue_t queue, std::function<void()> work);

using dispatch_once_t = std::once_flag;
template <class Fn>
void dispatch_once(dispatch_once_t& once, Fn&& fn) {
    std::call_once(once, std::forward<Fn>(fn));
}
