/*
 * Checks NSDate's arithmetic in seconds since its 2001 reference date and its clock that tests can
 * pin. It also checks NSDateFormatter's formatting and strict parsing across time zones and
 * patterns.
 */
#include <string>

#include "Foundation/NSDate.h"
#include "gtest/gtest.h"

TEST(Date, ReferenceDateAndArithmetic) {
    // The reference date lies 978307200 seconds after 1970, so that moment reads as 0.
    EXPECT_EQ(NSDate::dateWithTimeIntervalSince1970(978307200).timeIntervalSinceReferenceDate(), 0);
    NSDate a(100), b = a.dateByAddingTimeInterval(-40.5);
    // 100 − 40.5 = 59.5.
    EXPECT_EQ(b.timeIntervalSinceReferenceDate(), 59.5);
    EXPECT_EQ(a.timeIntervalSinceDate(b), 40.5);
    EXPECT_LT(b, a);

    // now() returns the pinned date until it is cleared with nullopt.
    NSDate::setNowForTesting(NSDate(42));
    EXPECT_EQ(NSDate::now(), NSDate(42));
    NSDate::setNowForTesting(std::nullopt);
    EXPECT_GT(NSDate::now().timeIntervalSinceReferenceDate(), 7e8);  // after 2023
}

TEST(DateFormatter, FormatsAndParsesDaysInAGivenZone) {
    NSDateFormatter formatter;
    EXPECT_EQ(formatter.dateFormat(), "yyyy-MM-dd");
    formatter.setTimeZone("UTC");
    EXPECT_EQ(formatter.stringFromDate(NSDate(0)), "2001-01-01");
    // 86399 is the last second of the first day; 86400 parses back as the start of the next.
    EXPECT_EQ(formatter.stringFromDate(NSDate(86399)), "2001-01-01");
    EXPECT_EQ(formatter.dateFromString("2001-01-02"), NSDate(86400));
    EXPECT_EQ(formatter.dateFromString("1970-01-01"), NSDate::dateWithTimeIntervalSince1970(0));

    formatter.setTimeZone("Asia/Shanghai");
    // 57600 s is 16:00 UTC on 1 January, which is midnight on 2 January at UTC+8.
    EXPECT_EQ(formatter.stringFromDate(NSDate(86400 - 8 * 3600)), "2001-01-02");
}

TEST(DateFormatter, RoundTripInTheLocalZone) {
    NSDateFormatter formatter;
    // The days cover a leap day, dates before 1970 and a date past 2038.
    for (const char* day : {"2016-02-29", "1990-12-31", "2001-01-01", "2038-01-19", "1900-06-15"}) {
        auto date = formatter.dateFromString(day);
        ASSERT_TRUE(date) << day;
        EXPECT_EQ(formatter.stringFromDate(*date), day);
    }
}

TEST(DateFormatter, BadTextGivesNothing) {
    NSDateFormatter formatter;
    // Rejected: an impossible day, 29 February in a non-leap year, months 13 and 00, a wrong
    // separator, trailing text, a non-digit, and full-width digits.
    for (const char* text : {"", "abc", "2016-02-30", "2015-02-29", "2016-13-01", "2016-00-10", "2016/01/01",
                             "2016-01-01 12:00", "2016-01-0x", "２０１６-01-01x"})
        EXPECT_EQ(formatter.dateFromString(text), std::nullopt) << text;
}

TEST(DateFormatter, OtherPatterns) {
    NSDateFormatter formatter("yyyy年MM月dd日 HH:mm");
    formatter.setTimeZone("UTC");
    EXPECT_EQ(formatter.stringFromDate(NSDate(3600 * 13 + 60 * 5)), "2001年01月01日 13:05");
    // 3600·13 + 60·5 = 47100 s, which is 13:05 on the reference day.
    EXPECT_EQ(formatter.dateFromString("2001年01月01日 13:05"), NSDate(3600 * 13 + 60 * 5));
}
