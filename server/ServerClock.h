#pragma once

#include <chrono>
#include <functional>

// The time the server's stores measure lifetimes with; tests give their own.
using ServerClock = std::function<std::chrono::steady_clock::time_point()>;

inline ServerClock steadyServerClock() {
    return [] { return std::chrono::steady_clock::now(); };
}
