/*
 * Tests for the date overlay, a picker plus a bar holding a "完成" button. SetUp pins "now" to 09:00
 * on 2024-03-10, so the default day and the picker's upper limit are fixed. show() builds the
 * overlay over the root screen and logs both call-backs into `events`. The tests then drive it
 * through the picker, taps and stored defaults. The done call-back also logs the stored setDate
 * value at that moment, which shows whether the callback runs before or after the value is saved.
 */
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/NSDate.h"
#include "Foundation/NSUserDefaults.h"
#include "Modules/My/DateView.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIDatePicker.h"
#include "app/ScreenTestCase.h"

namespace {

// Both helpers use the same yyyy-MM-dd pattern, so a day round-trips. pickerDay dereferences the
// parse result, so its text must be a valid day.
std::string pickerDayText(NSDate date) { return NSDateFormatter("yyyy-MM-dd").stringFromDate(date); }
NSDate pickerDay(const std::string& text) { return *NSDateFormatter("yyyy-MM-dd").dateFromString(text); }

class DateViewTest : public ScreenTestCase {
protected:
    void SetUp() override {
        ScreenTestCase::SetUp();
        // The nine-hour offset keeps "now" apart from the start of its day. A maximum date equal
        // to now is then distinguishable from plain 2024-03-10.
        NSDate::setNowForTesting(pickerDay("2024-03-10").dateByAddingTimeInterval(9 * 3600));
    }
    void TearDown() override {
        // The view is released while the test clock is still pinned. The override is cleared
        // before the base teardown.
        dateView.reset();
        NSDate::setNowForTesting(std::nullopt);
        ScreenTestCase::TearDown();
    }
    // The overlay over the root screen, with both call-backs recorded.
    void show() {
        dateView = DateView::create(root->view()->bounds());
        dateView->doneBack = [this](const std::string& text) {
            // storedSetDate() is read inside the call-back, so the entry records the value saved
            // before "完成" stored the new day.
            events.push_back("done " + text + ", setDate " + storedSetDate());
        };
        dateView->tapBack = [this] { events.push_back("tap"); };
        root->view()->addSubview(dateView);
        host->settle();
    }
    static std::string storedSetDate() {
        return NSUserDefaults::standardUserDefaults().stringForKey(DateView::kSetDateKey).value_or("<none>");
    }

    std::shared_ptr<DateView> dateView;
    std::vector<std::string> events;
};

TEST_F(DateViewTest, StartsAtTheStoredDayOrToday) {
    struct Case {
        std::optional<std::string> stored;
        const char* start;
    };
    // Only a stored value that parses as yyyy-MM-dd is used. Other text, an empty string, a
    // missing key or a dotted format all fall back to today, 2024-03-10.
    for (const Case& c : {Case{"1990-05-20", "1990-05-20"}, Case{"请选择", "2024-03-10"}, Case{"", "2024-03-10"},
                          Case{std::nullopt, "2024-03-10"}, Case{"20.05.1990", "2024-03-10"}}) {
        // The key is written or removed before each create, because the view reads it when it is
        // built.
        if (c.stored)
            NSUserDefaults::standardUserDefaults().setString(*c.stored, DateView::kSetDateKey);
        else
            NSUserDefaults::standardUserDefaults().removeObjectForKey(DateView::kSetDateKey);
        auto view = DateView::create(CGRectMake(0, 0, 375, 667));
        EXPECT_EQ(pickerDayText(view->datePicker()->date()), c.start) << c.stored.value_or("<none>");
    }
}

TEST_F(DateViewTest, WheelStaysBetween1970AndTheMomentOfCreation) {
    show();
    auto picker = dateView->datePicker();
    EXPECT_EQ(picker->minimumDate(), pickerDay("1970-01-01"));
    // The upper limit is the pinned moment, 09:00, not the start of the day.
    EXPECT_EQ(picker->maximumDate(), NSDate::now());
    // Picks outside the range are clamped: 1969-12-31 becomes the minimum, and 2030-01-01 becomes
    // now.
    picker->selectDateFromUser(pickerDay("1969-12-31"));
    EXPECT_EQ(picker->date(), pickerDay("1970-01-01"));
    picker->selectDateFromUser(pickerDay("2030-01-01"));
    EXPECT_EQ(picker->date(), NSDate::now());
    EXPECT_EQ(picker->selectedTexts(), (std::vector<std::string>{"2024年", "3月", "10日"}));
}

TEST_F(DateViewTest, DoneHandsOutThePickedDayThenStoresIt) {
    NSUserDefaults::standardUserDefaults().setString("1990-05-20", DateView::kSetDateKey);
    show();
    dateView->datePicker()->selectDateFromUser(pickerDay("2001-02-03"));
    ASSERT_TRUE(host->tap(dateView->doneBtn()));
    // The call-back saw the old 1990-05-20 while the text was 2001-02-03, so it runs before the
    // store.
    EXPECT_EQ(events, std::vector<std::string>{"done 2001-02-03, setDate 1990-05-20"});
    EXPECT_EQ(storedSetDate(), "2001-02-03");

    // Without call-backs "完成" still stores the day.
    dateView->doneBack = nullptr;
    // Component 2 is the day column. One step turns 03 into 04.
    dateView->datePicker()->turnComponent(2, 1);
    dateView->doneClick();
    EXPECT_EQ(storedSetDate(), "2001-02-04");
}

TEST_F(DateViewTest, TurningTheWheelCallsNothingAndATapOutsideCallsTapBackOnce) {
    NSUserDefaults::standardUserDefaults().setString("1990-05-20", DateView::kSetDateKey);
    show();
    auto picker = dateView->datePicker();
    // A tap on the row below the chosen month turns the month on.
    const CGRect frame = picker->frame();
    // The middle column is the month. One row height below centre selects the next month, so May
    // 1990 becomes June 1990.
    ASSERT_TRUE(host->tapAt(*host->window(),
                            CGPointMake(frame.size.width / 2, CGRectGetMidY(frame) + UIDatePicker::kRowHeight)));
    EXPECT_EQ(pickerDayText(picker->date()), "1990-06-20");
    EXPECT_TRUE(events.empty());

    // A tap at (200,200) misses the picker, and a tap on the bar also counts. Each calls tapBack
    // once and leaves the stored day alone.
    ASSERT_TRUE(host->tapAt(*host->window(), CGPointMake(200, 200)));
    ASSERT_TRUE(host->tap(dateView->dateBgView()));
    EXPECT_EQ(events, (std::vector<std::string>{"tap", "tap"}));
    EXPECT_EQ(storedSetDate(), "1990-05-20");
}

TEST_F(DateViewTest, LaysTheWheelAndBarAlongTheBottom) {
    show();
    EXPECT_EQ(dateView->subviews(), (std::vector<std::shared_ptr<UIView>>{dateView->bgView(), dateView->dateBgView(),
                                                                          dateView->datePicker()}));
    EXPECT_EQ(dateView->bgView()->frame(), CGRectMake(0, 0, 375, 667));
    // On a 375x667 screen the picker is 200 high, at 667 - 200 = 467. The 30-point bar sits above
    // it at 437. The button is 70 wide, at 375 - 80 = 295.
    EXPECT_EQ(dateView->datePicker()->frame(), CGRectMake(0, 467, 375, 200));
    EXPECT_EQ(dateView->dateBgView()->frame(), CGRectMake(0, 437, 375, 30));
    EXPECT_EQ(dateView->doneBtn()->frame(), CGRectMake(295, 5, 70, 20));
    EXPECT_EQ(dateView->doneBtn()->titleForState(UIControlStateNormal), "完成");
}

}  // namespace
