/*
 * Keeps one record per phone, holding a failure count timed from its first failure and the end of
 * any lockout, with the number of records capped by maxTrackedPhones.
 */
#include "LoginThrottle.h"

#include <iterator>

LoginThrottle::LoginThrottle(const SessionRules& rules, ServerClock clock) : rules_(rules), clock_(std::move(clock)) {}

bool LoginThrottle::isRefused(const std::string& phone) {
    auto found = records_.find(phone);
    return found != records_.end() && clock_() < found->second.refusedUntil;
}

void LoginThrottle::recordFailure(const std::string& phone) {
    const TimePoint now = clock_();
    if (records_.size() >= rules_.maxTrackedPhones && !records_.count(phone)) forgetStaleRecords(now);
    // When dropping stale records frees no room, the entry with the smallest phone key is dropped
    // to make space.
    if (records_.size() >= rules_.maxTrackedPhones && !records_.count(phone)) records_.erase(records_.begin());
    Record& record = records_[phone];
    if (record.failures == 0 || now - record.firstFailure > rules_.failureWindow) {
        record.failures = 0;
        record.firstFailure = now;
    }
    // With maxFailedLogins 5, the fifth failure inside the window sets the lockout and starts the
    // count again from zero.
    if (++record.failures >= rules_.maxFailedLogins) {
        record.failures = 0;
        record.refusedUntil = now + rules_.lockout;
    }
}

// Erasing drops the count and any running lockout alike.
void LoginThrottle::recordSuccess(const std::string& phone) { records_.erase(phone); }

bool LoginThrottle::isStale(const Record& record, TimePoint now) const {
    return now >= record.refusedUntil && now - record.firstFailure > rules_.failureWindow;
}

void LoginThrottle::forgetStaleRecords(TimePoint now) {
    for (auto record = records_.begin(); record != records_.end();)
        record = isStale(record->second, now) ? records_.erase(record) : std::next(record);
}
