#pragma once
#include <compare>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// A point in time: seconds since 2001-01-01 00:00:00 UTC (the reference date). A plain value.
class NSDate {
public:
    static constexpr double kTimeIntervalSince1970 = 978307200.0;  // 1970-01-01 to the reference date

    constexpr NSDate() = default;
    constexpr explicit NSDate(double secondsSinceReferenceDate) : seconds_(secondsSinceReferenceDate) {}

    // The wall clock (or the moment a test fixed with setNowForTesting).
    static NSDate now();
    static void setNowForTesting(std::optional<NSDate> fixed);

    static NSDate dateWithTimeIntervalSinceReferenceDate(double seconds) { return NSDate(seconds); }
    static NSDate dateWithTimeIntervalSince1970(double seconds) { return NSDate(seconds - kTimeIntervalSince1970); }

    double timeIntervalSinceReferenceDate() const { return seconds_; }
    double timeIntervalSince1970() const { return seconds_ + kTimeIntervalSince1970; }
    double timeIntervalSinceDate(const NSDate& other) const { return seconds_ - other.seconds_; }
    NSDate dateByAddingTimeInterval(double seconds) const { return NSDate(seconds_ + seconds); }

    auto operator<=>(const NSDate&) const = default;
    bool operator==(const NSDate&) const = default;

private:
    double seconds_ = 0;
};

// Formats and parses dates with an ICU pattern ("yyyy-MM-dd" by default) in the Gregorian calendar,
// the POSIX locale and, unless set, the local time zone. Parsing is strict: the whole text must match.
// Safe to share between threads.
class NSDateFormatter {
public:
    NSDateFormatter();
    explicit NSDateFormatter(const std::string& dateFormat);
    ~NSDateFormatter();
    NSDateFormatter(const NSDateFormatter&) = delete;
    NSDateFormatter& operator=(const NSDateFormatter&) = delete;

    std::string dateFormat() const;
    void setDateFormat(const std::string& format);
    // An Olson identifier ("UTC", "Asia/Shanghai"); empty means the local time zone.
    void setTimeZone(const std::string& identifier);

    std::string stringFromDate(const NSDate& date) const;
    std::optional<NSDate> dateFromString(const std::string& text) const;

private:
    struct Engine;
    void rebuild();

    mutable std::mutex mutex_;
    std::string format_;
    std::string timeZone_;
    std::unique_ptr<Engine> engine_;
};
