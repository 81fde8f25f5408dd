#pragma once

#include <chrono>
#include <cstddef>

// How long sessions and failed sign-ins are remembered.
struct SessionRules {
    // A session not used for this long has ended.
    std::chrono::seconds idleLifetime = std::chrono::hours(24 * 30);
    // Beyond these the least recently used session is ended to make room.
    size_t maxSessions = 10000;
    size_t maxSessionsPerUser = 20;
    // This many wrong passwords for one number within `failureWindow` refuse that number for `lockout`.
    int maxFailedLogins = 5;
    std::chrono::seconds failureWindow = std::chrono::minutes(15);
    std::chrono::seconds lockout = std::chrono::minutes(5);
    size_t maxTrackedPhones = 10000;
};
