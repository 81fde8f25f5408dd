#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Foundation/NSDate.h"
#include "Testing/TestHost.h"
#include "UIKit/UIDatePicker.h"
#include "UIKit/UIWindow.h"
#include "support/TestHome.h"

namespace {

NSDate day(const std::string& text) { return *NSDateFormatter("yyyy-MM-dd").dateFromString(text); }
std::string dayText(NSDate date) { return NSDateFormatter("yyyy-MM-dd").stringFromDate(date); }

class DatePickerTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        picker = std::make_shared<UIDatePicker>(CGRectMake(0, 0, 300, 200));
        picker->setDatePickerMode(UIDatePickerMode::Date);
        picker->setLocale("zh_CN");
        picker->addTarget([this](UIControl&) { ++changes; }, UIControlEventValueChanged);
    }
    std::shared_ptr<UIDatePicker> picker;
    int changes = 0;
};

TEST_F(DatePickerTest, DateStaysWithinTheLimitsAndCodeSendsNoChange) {
    picker->setDate(day("1990-05-20"));
    picker->setMinimumDate(day("1995-01-01"));
    EXPECT_EQ(dayText(picker->date()), "1995-01-01");
    picker->setMaximumDate(day("2000-01-01"));
    picker->setDate(day("2010-01-01"));
    EXPECT_EQ(dayText(picker->date()), "2000-01-01");
    EXPECT_EQ(changes, 0);

    picker->selectDateFromUser(day("1998-07-08"));
    picker->selectDateFromUser(day("1998-07-08"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(picker->selectedTexts(), (std::vector<std::string>{"1998年", "7月", "8日"}));
}

TEST_F(DatePickerTest, ColumnsTurnRoundWithinTheirRange) {
    struct Case {
        const char* start;
        size_t column;
        int rows;
        const char* result;
    };
    for (const Case& c : {Case{"2001-12-15", 1, 1, "2001-01-15"}, Case{"2001-01-31", 1, 1, "2001-02-28"},
                          Case{"2000-01-31", 1, 1, "2000-02-29"}, Case{"2001-02-01", 2, -1, "2001-02-28"},
                          Case{"2001-05-20", 0, -2, "1999-05-20"}, Case{"2001-05-20", 5, 1, "2001-05-20"}}) {
        picker->setDate(day(c.start));
        picker->turnComponent(c.column, c.rows);
        EXPECT_EQ(dayText(picker->date()), c.result) << c.start << " column " << c.column;
    }
}

TEST_F(DatePickerTest, WheelShowsNeighboursAndATapOnOneTurnsToIt) {
    TestHost host;
    auto window = host.makeKeyWindow();
    window->addSubview(picker);
    picker->setDate(day("2001-05-20"));
    host.settle();
    EXPECT_EQ(TestHost::visibleTexts(picker), (std::vector<std::string>{"1999年", "2000年", "2001年", "2002年", "2003年",
                                                                        "3月", "4月", "5月", "6月", "7月",
                                                                        "18日", "19日", "20日", "21日", "22日"}));
    // The top row of the day column: two days back.
    ASSERT_TRUE(host.tapAt(*window, CGPointMake(250, (200 - 5 * UIDatePicker::kRowHeight) / 2 + 5)));
    EXPECT_EQ(dayText(picker->date()), "2001-05-18");
    EXPECT_EQ(changes, 1);
    picker->setEnabled(false);
    ASSERT_TRUE(host.tapAt(*window, CGPointMake(150, 190)));
    EXPECT_EQ(changes, 1);
}

}  // namespace
