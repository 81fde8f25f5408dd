/*
 * Stops the image decode queue at its chunk hook: each decode chunk counts an arrival and then
 * waits until the gate is opened. The hook captures the shared state, so the state outlives the
 * gate while a decode thread is still inside arrive. The destructor opens the gate before removing
 * the hook so that chunks already waiting are released.
 */
#include "support/DecodeGate.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "UIKit/UIImageDecodeQueue.h"

struct DecodeGate::State {
    std::mutex mutex;
    std::condition_variable changed;
    size_t arrivals = 0;
    bool open = false;

    void arrive() {
        std::unique_lock lock(mutex);
        ++arrivals;
        changed.notify_all();
        // Notifying before the wait lets waitForArrivals see the new count while this thread stays
        // blocked.
        changed.wait(lock, [this] { return open; });
    }
};

DecodeGate::DecodeGate() : state_(std::make_shared<State>()) {
    UIImageDecodeQueue::setChunkHookForTesting([state = state_] { state->arrive(); });
}

DecodeGate::~DecodeGate() {
    open();
    UIImageDecodeQueue::setChunkHookForTesting(nullptr);
}

void DecodeGate::open() {
    {
        std::lock_guard lock(state_->mutex);
        state_->open = true;
    }
    state_->changed.notify_all();
}

size_t DecodeGate::arrivals() const {
    std::lock_guard lock(state_->mutex);
    return state_->arrivals;
}

bool DecodeGate::waitForArrivals(size_t count, double wallSeconds) const {
    std::unique_lock lock(state_->mutex);
    // Returns false if fewer than count chunks arrived before the wall time ran out.
    return state_->changed.wait_for(lock, std::chrono::duration<double>(wallSeconds),
                                    [&] { return state_->arrivals >= count; });
}
