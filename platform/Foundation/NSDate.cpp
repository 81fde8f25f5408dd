/*
 * Gives NSDate's current time, which tests can pin, and formats and parses dates through an ICU
 * SimpleDateFormat held by NSDateFormatter. Every change of pattern or time zone rebuilds the
 * formatter under the mutex, and formatting and parsing take the same mutex, so calls from several
 * threads are serialised. Patterns are read in en_US_POSIX with a Gregorian calendar and strict
 * parsing. A pattern ICU rejects leaves an empty engine, which formats to an empty string and
 * parses nothing.
 */
#include "NSDate.h"

#include <chrono>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace {

std::mutex& fixedNowMutex() {
    static std::mutex mutex;
    return mutex;
}
std::optional<NSDate>& fixedNow() {
    static std::optional<NSDate> value;
    return value;
}

constexpr UDate kMillisecondsPerSecond = 1000.0;

}  // namespace

NSDate NSDate::now() {
    {
        std::lock_guard lock(fixedNowMutex());
        // A pinned time wins over the system clock until it is cleared with nullopt.
        if (fixedNow()) return *fixedNow();
    }
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    // duration<double> turns the clock's ticks into fractional seconds since 1970.
    return dateWithTimeIntervalSince1970(std::chrono::duration<double>(sinceEpoch).count());
}

void NSDate::setNowForTesting(std::optional<NSDate> fixed) {
    std::lock_guard lock(fixedNowMutex());
    fixedNow() = fixed;
}

struct NSDateFormatter::Engine {
    std::unique_ptr<icu::SimpleDateFormat> format;
};

NSDateFormatter::NSDateFormatter() : NSDateFormatter("yyyy-MM-dd") {}

// No lock here, as the object cannot yet be reached from another thread.
NSDateFormatter::NSDateFormatter(const std::string& dateFormat) : format_(dateFormat) { rebuild(); }

NSDateFormatter::~NSDateFormatter() = default;

std::string NSDateFormatter::dateFormat() const {
    std::lock_guard lock(mutex_);
    return format_;
}

void NSDateFormatter::setDateFormat(const std::string& format) {
    std::lock_guard lock(mutex_);
    format_ = format;
    rebuild();
}

void NSDateFormatter::setTimeZone(const std::string& identifier) {
    std::lock_guard lock(mutex_);
    timeZone_ = identifier;
    rebuild();
}

void NSDateFormatter::rebuild() {
    // A fresh engine comes first, so a failed build below leaves format null instead of keeping
    // the previous formatter.
    engine_ = std::make_unique<Engine>();
    UErrorCode status = U_ZERO_ERROR;
    // en_US_POSIX keeps month names and digits fixed whatever the user's locale.
    icu::Locale posix("en_US_POSIX");
    auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(format_), posix, status);
    if (U_FAILURE(status)) return;
    // An empty identifier means the system's default zone.
    icu::TimeZone* zone = timeZone_.empty() ? icu::TimeZone::createDefault()
                                            : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone_));
    auto* calendar = new icu::GregorianCalendar(zone, posix, status);  // takes the zone
    if (U_FAILURE(status)) {
        delete calendar;
        return;
    }
    format->adoptCalendar(calendar);
    // Non-lenient: with MM, a month of 13 fails to parse instead of rolling into the next year.
    format->setLenient(false);
    engine_->format = std::move(format);
}

std::string NSDateFormatter::stringFromDate(const NSDate& date) const {
    std::lock_guard lock(mutex_);
    if (!engine_->format) return {};
    icu::UnicodeString text;
    // ICU counts milliseconds since 1970 and NSDate counts seconds, hence the factor of 1000.
    engine_->format->format(date.timeIntervalSince1970() * kMillisecondsPerSecond, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<NSDate> NSDateFormatter::dateFromString(const std::string& text) const {
    std::lock_guard lock(mutex_);
    if (!engine_->format || text.empty()) return std::nullopt;
    icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
    icu::ParsePosition position(0);
    UDate millis = engine_->format->parse(input, position);
    // Input is refused on an error index or on unread trailing text, so extra characters after a
    // valid date give nullopt.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    return NSDate::dateWithTimeIntervalSince1970(millis / kMillisecondsPerSecond);
}
