#pragma once
#include <cstddef>
#include <memory>

// Holds every picture decode before each piece of its bytes until the gate is opened, so that a test
// can look at what happens while pictures are decoding however fast they decode. Destroying it opens
// the gate and takes it away.
class DecodeGate {
public:
    DecodeGate();
    ~DecodeGate();
    DecodeGate(const DecodeGate&) = delete;
    DecodeGate& operator=(const DecodeGate&) = delete;

    void open();
    // Pieces of bytes that reached the gate (held or let through).
    size_t arrivals() const;
    // Waits on the wall clock, without running the main loop; false when the time ran out first.
    bool waitForArrivals(size_t count, double wallSeconds = 60) const;

private:
    struct State;
    std::shared_ptr<State> state_;  // shared with the decode threads
};
