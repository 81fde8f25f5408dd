#pragma once
// The app's time and its anchor's, taken in turn in every iteration so that a busy machine slows them alike.
#include <benchmark/benchmark.h>
#include <chrono>

namespace bench {

inline double secondsOf(const auto& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reported as milliseconds per iteration and "ratio", the app's time over the anchor's.
struct SideBySide {
    double appSeconds = 0;
    double anchorSeconds = 0;

    void report(benchmark::State& state) const {
        const double iterations = static_cast<double>(state.iterations());
        state.counters["appMs"] = iterations > 0 ? appSeconds * 1000 / iterations : 0;
        state.counters["anchorMs"] = iterations > 0 ? anchorSeconds * 1000 / iterations : 0;
        state.counters["ratio"] = anchorSeconds > 0 ? appSeconds / anchorSeconds : 0;
    }
    // The app's nanoseconds per byte of input: equal at every size when its time is linear in the size.
    void reportPerByte(benchmark::State& state, size_t bytes) const {
        const double work = static_cast<double>(state.iterations()) * static_cast<double>(bytes);
        state.counters["bytes"] = static_cast<double>(bytes);
        state.counters["appNsPerByte"] = work > 0 ? appSeconds * 1e9 / work : 0;
        state.counters["anchorNsPerByte"] = work > 0 ? anchorSeconds * 1e9 / work : 0;
    }
};

}  // namespace bench
