/*
 * Exercises a date-only picker in the zh_CN locale whose columns are year, month and day, each 100
 * points wide in a 300 × 200 frame. The fixture counts ValueChanged events, so every test can
 * check that only user actions send them, and only when the date really moves. The first tests
 * call the picker directly. The touch fixture puts the picker in a window inside a 320 × 480
 * scrolling list and drives it with a UITouchTracker and the host's clock, advancing time between
 * moved points so the picker sees a speed. settleWheel must run after a drag or throw before the
 * date or the count is read, because the change is sent only once the column stops.
 */
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/NSDate.h"
#include "Testing/TestHost.h"
#include "UIKit/UIDatePicker.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UITouchTracker.h"
#include "UIKit/UIWindow.h"
#include "support/TestHome.h"

namespace {

// Parses a yyyy-MM-dd day and dereferences the result, so each test string must be a valid day.
NSDate day(const std::string& text) { return *NSDateFormatter("yyyy-MM-dd").dateFromString(text); }
std::string dayText(NSDate date) { return NSDateFormatter("yyyy-MM-dd").stringFromDate(date); }

class DatePickerTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        picker = std::make_shared<UIDatePicker>(CGRectMake(0, 0, 300, 200));
        picker->setDatePickerMode(UIDatePickerMode::Date);
        picker->setLocale("zh_CN");
        // Only ValueChanged events are counted, which lets tests tell user-driven changes from
        // ones set by code.
        picker->addTarget([this](UIControl&) { ++changes; }, UIControlEventValueChanged);
    }
    std::shared_ptr<UIDatePicker> picker;
    int changes = 0;
};

TEST_F(DatePickerTest, DateStaysWithinTheLimitsAndCodeSendsNoChange) {
    // A minimum above the current date pulls the date up to it, and a date past the maximum is
    // held at the maximum; neither counts as a change.
    picker->setDate(day("1990-05-20"));
    picker->setMinimumDate(day("1995-01-01"));
    EXPECT_EQ(dayText(picker->date()), "1995-01-01");
    picker->setMaximumDate(day("2000-01-01"));
    picker->setDate(day("2010-01-01"));
    EXPECT_EQ(dayText(picker->date()), "2000-01-01");
    EXPECT_EQ(changes, 0);

    // The same user choice made twice sends one change, because the second choice leaves the date
    // where it is.
    picker->selectDateFromUser(day("1998-07-08"));
    picker->selectDateFromUser(day("1998-07-08"));
    EXPECT_EQ(changes, 1);
    // Texts carry the zh_CN unit suffixes, and month and day are not zero-padded.
    EXPECT_EQ(picker->selectedTexts(), (std::vector<std::string>{"1998年", "7月", "8日"}));
}

TEST_F(DatePickerTest, ColumnsTurnRoundWithinTheirRange) {
    // column is 0 for year, 1 for month and 2 for day; rows is the signed number of rows turned.
    struct Case {
        const char* start;
        size_t column;
        int rows;
        const char* result;
    };
    // Months and days wrap within their own range without carrying into the column to the left:
    // December plus one is January of the same year, and February 1 minus one day is February 28.
    // A day too large for the new month is cut to that month's last day, which is 29 in the leap
    // year 2000. Column 5 does not exist and leaves the date unchanged.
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
    // Each column shows five rows: the chosen one in the middle and two on either side. Texts are
    // listed year column first, then month, then day.
    EXPECT_EQ(TestHost::visibleTexts(picker),
              (std::vector<std::string>{"1999年", "2000年", "2001年", "2002年", "2003年", "3月", "4月", "5月", "6月",
                                        "7月", "18日", "19日", "20日", "21日", "22日"}));
    // The top row of the day column: two days back.
    ASSERT_TRUE(host.tapAt(*window, CGPointMake(250, (200 - 5 * UIDatePicker::kRowHeight) / 2 + 5)));
    EXPECT_EQ(dayText(picker->date()), "2001-05-18");
    EXPECT_EQ(changes, 1);
    picker->setEnabled(false);
    // While disabled, a tap on the bottom month row sends nothing.
    ASSERT_TRUE(host.tapAt(*window, CGPointMake(150, 190)));
    EXPECT_EQ(changes, 1);
}

// The picker (300 × 200: columns of 100, the chosen row's centre at y 100) inside a scrolling list, turned
// by a finger through the window's touch handling.
class DatePickerTouchTest : public DatePickerTest {
protected:
    void SetUp() override {
        DatePickerTest::SetUp();
        window = host.makeKeyWindow();
        list->setContentSize({320, 2000});
        window->addSubview(list);
        list->addSubview(picker);
        picker->setDate(day("2001-05-20"));
        host.settle();
    }
    // A finger's path, `seconds` between points; with `hold` it rests at the last point before lifting.
    void stroke(const std::vector<CGPoint>& points, bool hold = false, double seconds = 0.02) {
        // A single point makes a tap. Each further point is reached after `seconds` of host time,
        // which gives the picker a finger speed.
        touches.touch(UITouchPhase::Began, points.front());
        for (size_t i = 1; i < points.size(); ++i) {
            host.advance(seconds);
            touches.touch(UITouchPhase::Moved, points[i]);
        }
        // Resting half a second before lifting leaves no speed, so the column settles without a
        // throw.
        if (hold) host.advance(0.5);
        touches.touch(UITouchPhase::Ended, points.back());
    }
    void settleWheel() {
        // Runs at most 300 frames of 1/60 s, five seconds in all, and stops as soon as the wheel
        // is still.
        for (int i = 0; i < 300 && picker->isTurning(); ++i) host.advance(1.0 / 60);
        host.settle();
    }
    // visibleTexts lists five rows per column, so column(1) is the sixth to tenth texts.
    std::vector<std::string> column(size_t index) const {
        auto texts = TestHost::visibleTexts(picker);
        return {texts.begin() + static_cast<long>(index * 5), texts.begin() + static_cast<long>(index * 5 + 5)};
    }

    TestHost host;
    UITouchTracker touches;
    std::shared_ptr<UIWindow> window;
    // Content 2000 tall inside a 480-high frame makes the list scrollable, so a contentOffset
    // still at 0 shows the picker, not the list, took the drag.
    std::shared_ptr<UIScrollView> list = std::make_shared<UIScrollView>(CGRectMake(0, 0, 320, 480));
};

TEST_F(DatePickerTouchTest, ADragTurnsTheColumnUnderTheFingerNotTheListAndSettlesOnce) {
    // Two rows up in the month column, held before lifting: no throw.
    stroke({{150, 150}, {150, 120}, {150, 100}, {150, 150 - 2 * UIDatePicker::kRowHeight}}, true);
    EXPECT_EQ(list->contentOffset().y, 0);
    EXPECT_EQ(changes, 0) << "nothing is sent before the column settles";
    settleWheel();
    // Moving two rows up in the month column turns May forward to July.
    EXPECT_EQ(dayText(picker->date()), "2001-07-20");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(column(1), (std::vector<std::string>{"5月", "6月", "7月", "8月", "9月"}));

    // Dragged less than half a row down and let go: it goes back to its row and sends nothing.
    stroke({{150, 100}, {150, 110}, {150, 115}}, true);
    settleWheel();
    EXPECT_EQ(dayText(picker->date()), "2001-07-20");
    EXPECT_EQ(changes, 1);
}

TEST_F(DatePickerTouchTest, AThrowCarriesTheColumnFurtherThanTheFingerAndLandsOnARow) {
    // 60 points in 0.06 s is 1000 points a second, so the year column keeps turning after the
    // finger lifts.
    stroke({{50, 150}, {50, 130}, {50, 110}, {50, 90}});  // 60 points up in 0.06 s
    // 0.05 s after the lift the wheel still moves, and no change has been sent yet.
    host.advance(0.05);
    EXPECT_TRUE(picker->isTurning());
    EXPECT_EQ(changes, 0);
    settleWheel();
    EXPECT_FALSE(picker->isTurning());
    const int year = std::stoi(dayText(picker->date()).substr(0, 4));
    EXPECT_GE(year, 2005) << "a throw goes further than the two rows dragged";
    EXPECT_EQ(changes, 1);
    // Two rows above the middle show the year two less.
    EXPECT_EQ(column(0)[2], std::to_string(year) + "年") << "the chosen year rests on the middle row";
    EXPECT_EQ(column(0)[0], std::to_string(year - 2) + "年");
}

TEST_F(DatePickerTouchTest, TheWheelTurnsTheColumnUnderItARowANotch) {
    const CGPoint dayColumn{250, 100};
    // One notch down moves the day forward by one. The next call, two notches up, moves it back
    // two days with a single change.
    EXPECT_TRUE(touches.scroll(dayColumn, {0, UITouchTracker::kWheelNotch}));
    EXPECT_EQ(dayText(picker->date()), "2001-05-21");
    touches.scroll(dayColumn, {0, -2 * UITouchTracker::kWheelNotch});
    EXPECT_EQ(dayText(picker->date()), "2001-05-19");
    // A touchpad's small steps add up to a notch.
    touches.scroll(dayColumn, {0, UITouchTracker::kWheelNotch / 2});
    EXPECT_EQ(dayText(picker->date()), "2001-05-19");
    touches.scroll(dayColumn, {0, UITouchTracker::kWheelNotch / 2});
    EXPECT_EQ(dayText(picker->date()), "2001-05-20");
    // There are three changes, one for each scroll call that moved the date; the first half notch
    // sent none.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(list->contentOffset().y, 0);
}

TEST_F(DatePickerTouchTest, ATapOnANeighbourRowThroughTheTouchPathTurnsToIt) {
    // The tap lands one row above the middle of the year column.
    stroke({{50, 100 - UIDatePicker::kRowHeight}});
    EXPECT_EQ(dayText(picker->date()), "2000-05-20");
    stroke({{150, 100 + 2 * UIDatePicker::kRowHeight}});
    EXPECT_EQ(dayText(picker->date()), "2000-07-20");
    // The day column's middle row holds the current day, so this tap sends nothing.
    stroke({{250, 100}});  // the chosen row itself
    EXPECT_EQ(changes, 2);
}

// The cases run in order on one picker, each starting from the date the previous one left; changes
// is reset before each case.
TEST_F(DatePickerTouchTest, TurnsStopAtTheLimits) {
    picker->setMinimumDate(day("1999-01-01"));
    picker->setMaximumDate(day("2003-03-10"));
    struct Case {
        const char* name;
        std::function<void()> turn;
        const char* result;
        int changes;
    };
    const Case cases[] = {
        {"a throw up the years stops at the last year, on the last day",
         [&] {
             // A throw up the years from 2001 would pass 2003; the year stops at the maximum and
             // month and day are pulled down to 03-10.
             stroke({{50, 150}, {50, 130}, {50, 110}, {50, 90}});
         },
         "2003-03-10", 1},
        {"the wheel past the last day",
         [&] {
             touches.scroll({250, 100}, {0, 3 * UITouchTracker::kWheelNotch});
         },
         "2003-03-10", 0},
        {"a tap on the day after the last",
         [&] {
             // The row below the middle of the day column is March 11, past the maximum, so the
             // date stays.
             stroke({{250, 100 + UIDatePicker::kRowHeight}});
         },
         "2003-03-10", 0},
        {"a throw down the years stops at the first year",
         [&] {
             // The throw down from 2003-03-10 stops at 1999 and keeps March 10, which is still
             // above the 1999-01-01 minimum.
             stroke({{50, 50}, {50, 70}, {50, 90}, {50, 110}});
         },
         "1999-03-10", 1},
    };
    for (const Case& c : cases) {
        changes = 0;
        c.turn();
        settleWheel();
        EXPECT_EQ(dayText(picker->date()), c.result) << c.name;
        EXPECT_EQ(changes, c.changes) << c.name;
    }
}

}  // namespace
