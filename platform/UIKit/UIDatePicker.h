#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/NSDate.h"
#include "UIControl.h"

class UILabel;

enum class UIDatePickerMode { Time, Date, DateAndTime, CountDownTimer };

// The date wheel: one column per component of the mode (date: year, month, day; time: hour, minute), in
// the local time zone, each showing the chosen value between its neighbours. Months, days, hours and
// minutes turn round; years do not. The date always lies within the minimum and maximum dates.
//
// Setting the date from code sends nothing. A person turning the wheel (a tap on a neighbour row turns
// that column to it; tests play it with turnComponent or selectDateFromUser) changes the date within the
// limits and sends value-changed.
class UIDatePicker : public UIControl {
public:
    static constexpr double kRowHeight = 36;
    static constexpr int kVisibleRows = 5;

    explicit UIDatePicker(CGRect frame = CGRectZero);

    UIDatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(UIDatePickerMode mode);
    // A locale identifier such as "zh_CN"; Chinese locales label the values 年, 月 and 日.
    const std::string& locale() const { return locale_; }
    void setLocale(const std::string& identifier);

    NSDate date() const { return date_; }
    void setDate(NSDate date, bool animated = false);
    const std::optional<NSDate>& minimumDate() const { return minimumDate_; }
    void setMinimumDate(std::optional<NSDate> date);
    const std::optional<NSDate>& maximumDate() const { return maximumDate_; }
    void setMaximumDate(std::optional<NSDate> date);

    // --- A person at the wheel ----------------------------------------------------------------------
    // Turns the wheel to the date (kept within the limits); value-changed when the date changed.
    void selectDateFromUser(NSDate date);
    // Turns one column (0: the leftmost) by that many rows, negative upwards.
    void turnComponent(size_t column, int rows);
    void handleTapFromUser(CGPoint pointInView) override;

    // The text of each column's chosen row, left to right.
    std::vector<std::string> selectedTexts() const;

    void layoutSubviews() override;
    CGSize intrinsicContentSize() const override;

private:
    enum class Component { Year, Month, Day, Hour, Minute };

    std::vector<Component> components() const;
    std::string textFor(Component component, int value) const;
    NSDate clamped(NSDate date) const;
    void rebuildWheels();

    UIDatePickerMode mode_ = UIDatePickerMode::DateAndTime;
    std::string locale_;
    NSDate date_;
    std::optional<NSDate> minimumDate_;
    std::optional<NSDate> maximumDate_;
    std::vector<std::shared_ptr<UIView>> wheelViews_;
};
