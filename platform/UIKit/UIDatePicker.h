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
// Setting the date from code sends nothing. A person turns a column by dragging it (a throw carries it
// further; it settles on a row), by the mouse wheel (a notch a row) or by tapping a neighbour row; a
// column does not turn past the limits, and each settled turn that changes the date sends value-changed
// once. Tests may also turn it with turnComponent or selectDateFromUser.
class UIDatePicker : public UIControl {
public:
    static constexpr double kRowHeight = 36;
    static constexpr int kVisibleRows = 5;

    explicit UIDatePicker(CGRect frame = CGRectZero);
    ~UIDatePicker() override;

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
    // A tap on a neighbour row turns its column to it.
    void endTrackingFromUser(CGPoint pointInView) override;
    bool beginDragFromUser(CGPoint startInView, bool horizontal) override;
    void dragFromUser(CGPoint translation) override;
    void endDragFromUser(CGPoint velocity) override;
    bool scrollFromUser(CGPoint pointInView, CGPoint delta) override;
    // Whether a column is still moving under a finger or settling onto a row.
    bool isTurning() const { return turningColumn_.has_value(); }

    // The text of each column's chosen row, left to right.
    std::vector<std::string> selectedTexts() const;

    void layoutSubviews() override;
    CGSize intrinsicContentSize() const override;

private:
    enum class Component { Year, Month, Day, Hour, Minute };

    std::vector<Component> components() const;
    std::string textFor(Component component, int value) const;
    NSDate clamped(NSDate date) const;
    std::optional<size_t> columnAt(CGPoint point) const;
    // The rows the column can turn towards `rows` without its value passing the limits.
    int rowsWithinLimits(size_t column, int rows) const;
    void settleTurningColumn(double targetOffset);
    void settleStep();
    void finishTurning();
    void rebuildWheels();
    void addColumnRows(size_t column, double columnWidth, double top);

    UIDatePickerMode mode_ = UIDatePickerMode::DateAndTime;
    std::string locale_;
    NSDate date_;
    std::optional<NSDate> minimumDate_;
    std::optional<NSDate> maximumDate_;
    std::vector<std::shared_ptr<UIView>> wheelViews_;
    // The column a finger turns or that settles: its rows are moved down by the offset (points) from
    // their resting places, towards the settle target once the finger lifted.
    std::optional<size_t> turningColumn_;
    double turningOffset_ = 0;
    std::optional<double> settleTarget_;
    uint64_t settleTimer_ = 0;
    double lastSettleTime_ = 0;
    // Wheel scrolling short of a notch, per column.
    std::optional<size_t> wheelColumn_;
    double wheelRemainder_ = 0;
};
