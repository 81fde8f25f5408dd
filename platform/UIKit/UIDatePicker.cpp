#include "UIDatePicker.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "Foundation/Numbers.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"

namespace {

struct LocalTime {
    std::tm fields{};
    double fraction = 0;
};

LocalTime localTime(NSDate date) {
    const double seconds = date.timeIntervalSince1970();
    const double whole = std::floor(seconds);
    const auto time = static_cast<std::time_t>(saturatingCast<int64_t>(whole));
    LocalTime local;
    localtime_r(&time, &local.fields);
    local.fraction = seconds - whole;
    return local;
}

NSDate dateFromLocal(LocalTime local) {
    local.fields.tm_isdst = -1;
    const std::time_t time = std::mktime(&local.fields);
    return NSDate::dateWithTimeIntervalSince1970(static_cast<double>(time) + local.fraction);
}

int wrapped(int value, int count) { return ((value % count) + count) % count; }

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int monthIndex) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return monthIndex == 1 && isLeapYear(year) ? 29 : days[wrapped(monthIndex, 12)];
}

std::shared_ptr<UIColor> rowColor(int distance) {
    if (distance == 0) return UIColor::blackColor();
    return UIColor::colorWithWhite(distance == 1 ? 0.55 : 0.75, 1);
}

}  // namespace

UIDatePicker::UIDatePicker(CGRect frame) : UIControl(frame), date_(NSDate::now()) {
    setClipsToBounds(true);
}

void UIDatePicker::setDatePickerMode(UIDatePickerMode mode) {
    mode_ = mode;
    setNeedsLayout();
}

void UIDatePicker::setLocale(const std::string& identifier) {
    locale_ = identifier;
    setNeedsLayout();
}

void UIDatePicker::setDate(NSDate date, bool) {
    date_ = clamped(date);
    setNeedsLayout();
}

void UIDatePicker::setMinimumDate(std::optional<NSDate> date) {
    minimumDate_ = date;
    setDate(date_);
}

void UIDatePicker::setMaximumDate(std::optional<NSDate> date) {
    maximumDate_ = date;
    setDate(date_);
}

NSDate UIDatePicker::clamped(NSDate date) const {
    if (maximumDate_ && date > *maximumDate_) date = *maximumDate_;
    if (minimumDate_ && date < *minimumDate_) date = *minimumDate_;
    return date;
}

void UIDatePicker::selectDateFromUser(NSDate date) {
    const NSDate before = date_;
    setDate(date);
    if (date_ != before) sendActionsForControlEvents(UIControlEventValueChanged);
}

namespace {

// The local time with one component turned by `rows`; the day stays within its month.
LocalTime turned(LocalTime local, int component, int rows) {
    std::tm& t = local.fields;
    switch (component) {
        case 0: t.tm_year += rows; break;
        case 1: t.tm_mon = wrapped(t.tm_mon + rows, 12); break;
        case 2: t.tm_mday = wrapped(t.tm_mday - 1 + rows, daysInMonth(t.tm_year + 1900, t.tm_mon)) + 1; break;
        case 3: t.tm_hour = wrapped(t.tm_hour + rows, 24); break;
        default: t.tm_min = wrapped(t.tm_min + rows, 60); break;
    }
    t.tm_mday = std::min(t.tm_mday, daysInMonth(t.tm_year + 1900, t.tm_mon));
    return local;
}

int valueOf(const LocalTime& local, int component) {
    switch (component) {
        case 0: return local.fields.tm_year + 1900;
        case 1: return local.fields.tm_mon + 1;
        case 2: return local.fields.tm_mday;
        case 3: return local.fields.tm_hour;
        default: return local.fields.tm_min;
    }
}

}  // namespace

void UIDatePicker::turnComponent(size_t column, int rows) {
    const auto columns = components();
    if (column >= columns.size() || rows == 0) return;
    selectDateFromUser(dateFromLocal(turned(localTime(date_), static_cast<int>(columns[column]), rows)));
}

void UIDatePicker::handleTapFromUser(CGPoint point) {
    if (!isEnabled()) return;
    const auto columns = components();
    const CGSize size = bounds().size;
    if (columns.empty() || size.width <= 0) return;
    const double columnWidth = size.width / static_cast<double>(columns.size());
    const double top = (size.height - kRowHeight * kVisibleRows) / 2;
    const auto column = saturatingCast<int64_t>(std::floor(point.x / columnWidth));
    const auto row = saturatingCast<int>(std::floor((point.y - top) / kRowHeight)) - kVisibleRows / 2;
    if (column < 0 || row < -kVisibleRows / 2 || row > kVisibleRows / 2) return;
    turnComponent(static_cast<size_t>(column), row);
}

std::vector<UIDatePicker::Component> UIDatePicker::components() const {
    switch (mode_) {
        case UIDatePickerMode::Date: return {Component::Year, Component::Month, Component::Day};
        case UIDatePickerMode::DateAndTime:
            return {Component::Year, Component::Month, Component::Day, Component::Hour, Component::Minute};
        case UIDatePickerMode::Time:
        case UIDatePickerMode::CountDownTimer: return {Component::Hour, Component::Minute};
    }
    return {};
}

std::string UIDatePicker::textFor(Component component, int value) const {
    const bool chinese = locale_.rfind("zh", 0) == 0;
    switch (component) {
        case Component::Year: return std::to_string(value) + (chinese ? "年" : "");
        case Component::Month: return std::to_string(value) + (chinese ? "月" : "");
        case Component::Day: return std::to_string(value) + (chinese ? "日" : "");
        case Component::Hour:
        case Component::Minute: return (value < 10 ? "0" : "") + std::to_string(value);
    }
    return "";
}

std::vector<std::string> UIDatePicker::selectedTexts() const {
    const LocalTime local = localTime(date_);
    std::vector<std::string> texts;
    for (Component component : components()) texts.push_back(textFor(component, valueOf(local, static_cast<int>(component))));
    return texts;
}

void UIDatePicker::layoutSubviews() {
    UIControl::layoutSubviews();
    rebuildWheels();
}

void UIDatePicker::rebuildWheels() {
    for (auto& view : wheelViews_) view->removeFromSuperview();
    wheelViews_.clear();
    const auto columns = components();
    const CGSize size = bounds().size;
    if (columns.empty() || size.width <= 0) return;
    const double columnWidth = size.width / static_cast<double>(columns.size());
    const double top = (size.height - kRowHeight * kVisibleRows) / 2;
    const LocalTime local = localTime(date_);
    for (size_t column = 0; column < columns.size(); ++column) {
        const int component = static_cast<int>(columns[column]);
        for (int row = -kVisibleRows / 2; row <= kVisibleRows / 2; ++row) {
            auto label = std::make_shared<UILabel>(CGRectMake(columnWidth * static_cast<double>(column),
                                                              top + kRowHeight * (row + kVisibleRows / 2), columnWidth,
                                                              kRowHeight));
            label->setText(textFor(columns[column], valueOf(turned(local, component, row), component)));
            label->setFont(UIFont::systemFontOfSize(row == 0 ? 21 : 18));
            label->setTextColor(rowColor(std::abs(row)));
            label->setTextAlignment(NSTextAlignment::Center);
            addSubview(label);
            wheelViews_.push_back(label);
        }
    }
    for (double y : {top + kRowHeight * (kVisibleRows / 2), top + kRowHeight * (kVisibleRows / 2 + 1)}) {
        auto line = std::make_shared<UIView>(CGRectMake(0, y, size.width, 0.5));
        line->setBackgroundColor(UIColor::colorWithWhite(0.8, 1));
        addSubview(line);
        wheelViews_.push_back(line);
    }
}

CGSize UIDatePicker::intrinsicContentSize() const { return {320, 216}; }
