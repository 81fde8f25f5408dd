#pragma once

#include <condition_variable>
#include <mutex>

// Holds the requests of a scripted answer until the test opens it: the answer goes out exactly when the
// test has looked at what it wanted to see while the request was running. Once open it stays open.
class AnswerGate {
public:
    void open();
    // Waits up to `seconds`; true once the gate is open.
    bool waitOpenFor(double seconds);

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};
