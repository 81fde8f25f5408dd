#pragma once

#include <chrono>
#include <map>
#include <string>

#include "ServerClock.h"
#include "SessionRules.h"

// Counts wrong passwords per phone number and refuses a number for a while once it has too many.
// Not locked: the caller serialises its calls.
class LoginThrottle {
public:
    LoginThrottle(const SessionRules& rules, ServerClock clock);

    bool isRefused(const std::string& phone);
    void recordFailure(const std::string& phone);
    void recordSuccess(const std::string& phone);

private:
    using TimePoint = std::chrono::steady_clock::time_point;
    struct Record {
        int failures = 0;
        TimePoint firstFailure{};
        TimePoint refusedUntil{};
    };

    bool isStale(const Record& record, TimePoint now) const;
    void forgetStaleRecords(TimePoint now);

    SessionRules rules_;
    ServerClock clock_;
    std::map<std::string, Record> records_;
};
