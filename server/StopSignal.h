#pragma once

#include <condition_variable>
#include <mutex>

// Lets handlers that wait (delayed or never-answered requests) wake up as soon as the server stops.
class StopSignal {
public:
    void raise();
    void reset();
    bool raised() const;
    // Waits up to `seconds`; true when the signal was raised meanwhile.
    bool waitFor(double seconds);
    void waitUntilRaised();

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool raised_ = false;
};
