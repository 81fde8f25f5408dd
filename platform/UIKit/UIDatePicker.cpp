/*
 * Converts between NSDate and local calendar fields, turns one field of those by a number of rows,
 * and draws each column as a stack of labels around its chosen value. A tap, a drag and the mouse
 * wheel all end in turnComponent, and each first passes its row count through rowsWithinLimits so
 * a turn stops at the last row the limits keep. A drag keeps its state in turningColumn_,
 * turningOffset_ and settleTarget_, and a run-loop timer moves the column towards its row.
 * finishTurning then commits the turn and clears that state. Every layout pass throws all labels
 * away and builds them again from date_ and the offset.
 */
#include "UIDatePicker.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "Foundation/NSRunLoop.h"
#include "Foundation/Numbers.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UITouchTracker.h"

namespace {

// Keeps the sub-second part that std::tm cannot hold, so converting back gives the same instant.
struct LocalTime {
    std::tm fields{};
    double fraction = 0;
};

// Splitting at the floor keeps the fraction in [0, 1) for times before 1970 too: -1.25 s gives
// whole -2 and fraction 0.75.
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
    // Fields turned from one date may land in another daylight-saving period, so mktime is left to
    // decide; mktime also folds out-of-range fields back into a valid date.
    local.fields.tm_isdst = -1;
    const std::time_t time = std::mktime(&local.fields);
    return NSDate::dateWithTimeIntervalSince1970(static_cast<double>(time) + local.fraction);
}

// A remainder that is never negative: wrapped(-1, 12) is 11 and wrapped(13, 12) is 1. A zero count
// would divide by zero.
int wrapped(int value, int count) { return ((value % count) + count) % count; }

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// monthIndex is 0-based like tm_mon, so 1 is February, which has 29 days in a leap year.
int daysInMonth(int year, int monthIndex) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return monthIndex == 1 && isLeapYear(year) ? 29 : days[wrapped(monthIndex, 12)];
}

// The chosen row is black; its neighbours are grey, and rows further out are lighter still.
std::shared_ptr<UIColor> rowColor(int distance) {
    if (distance == 0) return UIColor::blackColor();
    return UIColor::colorWithWhite(distance == 1 ? 0.55 : 0.75, 1);
}

// Period of the settle timer: sixty ticks a second.
constexpr double kSettleFrameInterval = 1.0 / 60;
// How far a throw carries a column: the lift speed times this (seconds), as a scroll view's deceleration.
constexpr double kThrowCarry = 0.5;
// How fast a settling column closes the distance to its row (per second).
constexpr double kSettleRate = 12;

}  // namespace

// Clipping hides the rows that a turning offset pushes past the picker's edges.
UIDatePicker::UIDatePicker(CGRect frame) : UIControl(frame), date_(NSDate::now()) { setClipsToBounds(true); }

UIDatePicker::~UIDatePicker() {
    // Stops the settle timer so it does not keep firing after the picker is gone.
    if (settleTimer_) NSRunLoop::main().cancel(settleTimer_);
}

void UIDatePicker::setDatePickerMode(UIDatePickerMode mode) {
    mode_ = mode;
    setNeedsLayout();
}

void UIDatePicker::setLocale(const std::string& identifier) {
    locale_ = identifier;
    setNeedsLayout();
}

// The animated flag is ignored. The date is kept within the limits and no value-changed is sent.
void UIDatePicker::setDate(NSDate date, bool) {
    date_ = clamped(date);
    setNeedsLayout();
}

void UIDatePicker::setMinimumDate(std::optional<NSDate> date) {
    minimumDate_ = date;
    // Setting the current date again pulls it inside the new limit.
    setDate(date_);
}

void UIDatePicker::setMaximumDate(std::optional<NSDate> date) {
    maximumDate_ = date;
    setDate(date_);
}

NSDate UIDatePicker::clamped(NSDate date) const {
    // The maximum is applied before the minimum, so when the minimum is later than the maximum the
    // result is the minimum.
    if (maximumDate_ && date > *maximumDate_) date = *maximumDate_;
    if (minimumDate_ && date < *minimumDate_) date = *minimumDate_;
    return date;
}

void UIDatePicker::selectDateFromUser(NSDate date) {
    const NSDate before = date_;
    setDate(date);
    // Compares the clamped result, so a turn that the limits undo sends nothing.
    if (date_ != before) sendActionsForControlEvents(UIControlEventValueChanged);
}

namespace {

// The local time with one component turned by `rows`; the day stays within its month.
LocalTime turned(LocalTime local, int component, int rows) {
    // Years add with no limit. Months wrap without carrying into the year, and days wrap within
    // their month, so 31 January turned one day forward becomes 1 January.
    std::tm& t = local.fields;
    switch (component) {
        case 0: t.tm_year += rows; break;
        case 1: t.tm_mon = wrapped(t.tm_mon + rows, 12); break;
        // The shift to a 0-based day makes day 1 wrap to the month's last day when turned back one
        // row.
        case 2: t.tm_mday = wrapped(t.tm_mday - 1 + rows, daysInMonth(t.tm_year + 1900, t.tm_mon)) + 1; break;
        case 3: t.tm_hour = wrapped(t.tm_hour + rows, 24); break;
        default: t.tm_min = wrapped(t.tm_min + rows, 60); break;
    }
    // A month or year turn can leave a day the new month lacks: 31 January turned one month
    // becomes 28 (or 29) February, and 29 February 2024 turned one year becomes 28 February 2025.
    t.tm_mday = std::min(t.tm_mday, daysInMonth(t.tm_year + 1900, t.tm_mon));
    return local;
}

// Values as shown on screen: full years and months counted from 1.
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
    // Component order (Year…Minute) matches the cases 0–4 of turned and valueOf, so the enum's
    // value selects the field.
    selectDateFromUser(dateFromLocal(turned(localTime(date_), static_cast<int>(columns[column]), rows)));
}

std::optional<size_t> UIDatePicker::columnAt(CGPoint point) const {
    const size_t count = components().size();
    const double width = bounds().size.width;
    if (count == 0 || width <= 0 || point.x < 0 || point.x >= width) return std::nullopt;
    // Columns have equal widths. With a width of 300 and 3 columns, x 250 gives 250 / 100, which
    // is column 2. min() guards against rounding at the right edge.
    return std::min(count - 1, static_cast<size_t>(point.x / (width / static_cast<double>(count))));
}

int UIDatePicker::rowsWithinLimits(size_t column, int rows) const {
    const auto columns = components();
    if (column >= columns.size()) return 0;
    const int component = static_cast<int>(columns[column]);
    const LocalTime local = localTime(date_);
    // A turn whose value the limits would change goes no further than the last row they keep.
    while (rows != 0) {
        const LocalTime target = turned(local, component, rows);
        // Only the turned component is compared. With a maximum in 2030 and the date in 2028, a
        // turn of +5 gives 2033, which clamps to 2030, so it tries +4 and +3, then stops at +2. It
        // ends at 0 when no row fits.
        if (valueOf(localTime(clamped(dateFromLocal(target))), component) == valueOf(target, component)) break;
        rows += rows > 0 ? -1 : 1;
    }
    return rows;
}

void UIDatePicker::endTrackingFromUser(CGPoint point) {
    if (!isTracking()) return;
    // The control's own end of tracking sends actions whose handlers might release the picker.
    auto keepAlive = weak_from_this().lock();
    UIControl::endTrackingFromUser(point);
    const auto column = columnAt(point);
    const double top = (bounds().size.height - kRowHeight * kVisibleRows) / 2;
    // Rows are counted from the centre row. With a height of 216, top is (216 − 180) / 2 = 18. At
    // y = 30 that is floor(12 / 36) − 2 = −2, two rows up, which means earlier values. At y = 100
    // it is row 0, and the turn by 0 rows does nothing.
    const auto row = saturatingCast<int>(std::floor((point.y - top) / kRowHeight)) - kVisibleRows / 2;
    if (!column || row < -kVisibleRows / 2 || row > kVisibleRows / 2) return;
    // A column still settling from an earlier drag is committed before the tapped turn is applied.
    finishTurning();
    turnComponent(*column, rowsWithinLimits(*column, row));
}

// MARK: A finger or the wheel turning a column

bool UIDatePicker::beginDragFromUser(CGPoint start, bool horizontal) {
    const auto column = columnAt(start);
    // Horizontal drags, a disabled picker and points outside every column are left to the views
    // beneath.
    if (horizontal || !isEnabled() || !column) return false;
    finishTurning();
    turningColumn_ = column;
    turningOffset_ = 0;
    return true;
}

void UIDatePicker::dragFromUser(CGPoint translation) {
    // Once the finger has lifted and the column is settling, further drag steps are ignored.
    if (!turningColumn_ || settleTarget_) return;
    turningOffset_ += translation.y;
    setNeedsLayout();
}

void UIDatePicker::endDragFromUser(CGPoint velocity) {
    if (!turningColumn_ || settleTarget_) return;
    // Example: an offset of 20 and a lift speed of 100 carry the column 70 points. 70 / 36 rounds
    // to 2 rows down, which turns −2 rows and sets a settle target of +72 points.
    const double carried = turningOffset_ + velocity.y * kThrowCarry;
    // Rows move down with the finger, so a downward drag turns to earlier values.
    const int rows = rowsWithinLimits(*turningColumn_, -saturatingCast<int>(std::lround(carried / kRowHeight)));
    settleTurningColumn(-rows * kRowHeight);
}

void UIDatePicker::settleTurningColumn(double targetOffset) {
    settleTarget_ = targetOffset;
    auto& loop = NSRunLoop::main();
    lastSettleTime_ = loop.now();
    // The timer's closure holds only a weak reference, so a pending tick neither keeps the picker
    // alive nor runs after it is gone.
    std::weak_ptr<NSObject> weakSelf = weak_from_this();
    settleTimer_ = loop.schedule(
        kSettleFrameInterval,
        [weakSelf] {
            if (auto self = std::static_pointer_cast<UIDatePicker>(weakSelf.lock())) self->settleStep();
        },
        kSettleFrameInterval);
}

void UIDatePicker::settleStep() {
    const double now = NSRunLoop::main().now();
    // Limiting the step to 0.05 s stops a stalled run loop from making the column jump. At 60
    // ticks a second each tick closes about a fifth of the remaining gap.
    const double dt = std::clamp(now - lastSettleTime_, 0.0, 0.05);
    lastSettleTime_ = now;
    const double target = settleTarget_.value_or(0);
    turningOffset_ += (target - turningOffset_) * std::min(1.0, dt * kSettleRate);
    // Within half a point of the target the column snaps to it and the date turns.
    if (std::fabs(target - turningOffset_) < 0.5) return finishTurning();
    setNeedsLayout();
}

// Puts a moving column on its row at once (where it was settling, or the nearest row) and turns the date.
void UIDatePicker::finishTurning() {
    if (settleTimer_) NSRunLoop::main().cancel(settleTimer_);
    settleTimer_ = 0;
    if (!turningColumn_) return;
    const size_t column = *turningColumn_;
    // A settling column commits its target. A column still under the finger commits its current
    // offset rounded to the nearest row.
    const double offset = settleTarget_.value_or(turningOffset_);
    // The state is cleared before turnComponent, so the layout it triggers draws the column at
    // rest with the new date.
    turningColumn_.reset();
    settleTarget_.reset();
    turningOffset_ = 0;
    setNeedsLayout();
    turnComponent(column, rowsWithinLimits(column, -saturatingCast<int>(std::lround(offset / kRowHeight))));
}

bool UIDatePicker::scrollFromUser(CGPoint point, CGPoint delta) {
    const auto column = columnAt(point);
    if (!isEnabled() || !column) return false;
    finishTurning();
    // Scrolling left over from another column is dropped, not carried across.
    if (wheelColumn_ != column) wheelRemainder_ = 0;
    wheelColumn_ = column;
    wheelRemainder_ += delta.y;
    // trunc keeps the sign and leaves the part short of a notch in wheelRemainder_ for the next
    // scroll; positive deltas turn forward.
    const double notches = std::trunc(wheelRemainder_ / UITouchTracker::kWheelNotch);
    wheelRemainder_ -= notches * UITouchTracker::kWheelNotch;
    turnComponent(*column, rowsWithinLimits(*column, saturatingCast<int>(notches)));
    // The scroll is taken even when it is short of a whole notch, so a scroll view beneath does
    // not move.
    return true;
}

std::vector<UIDatePicker::Component> UIDatePicker::components() const {
    switch (mode_) {
        case UIDatePickerMode::Date: return {Component::Year, Component::Month, Component::Day};
        case UIDatePickerMode::DateAndTime:
            return {Component::Year, Component::Month, Component::Day, Component::Hour, Component::Minute};
        case UIDatePickerMode::Time:
        // A count-down timer shows the same hour and minute columns as Time.
        case UIDatePickerMode::CountDownTimer: return {Component::Hour, Component::Minute};
    }
    return {};
}

std::string UIDatePicker::textFor(Component component, int value) const {
    // True when the locale identifier starts with "zh".
    const bool chinese = locale_.rfind("zh", 0) == 0;
    switch (component) {
        case Component::Year: return std::to_string(value) + (chinese ? "年" : "");
        case Component::Month: return std::to_string(value) + (chinese ? "月" : "");
        case Component::Day: return std::to_string(value) + (chinese ? "日" : "");
        case Component::Hour:
        // Hours and minutes are padded to two digits: 7 becomes "07".
        case Component::Minute: return (value < 10 ? "0" : "") + std::to_string(value);
    }
    return "";
}

std::vector<std::string> UIDatePicker::selectedTexts() const {
    const LocalTime local = localTime(date_);
    std::vector<std::string> texts;
    for (Component component : components())
        texts.push_back(textFor(component, valueOf(local, static_cast<int>(component))));
    return texts;
}

void UIDatePicker::layoutSubviews() {
    UIControl::layoutSubviews();
    rebuildWheels();
}

void UIDatePicker::rebuildWheels() {
    // Rebuilding every label on each layout keeps the rows in step with date_ and the turning
    // offset without tracking changes.
    for (auto& view : wheelViews_) view->removeFromSuperview();
    wheelViews_.clear();
    const auto columns = components();
    const CGSize size = bounds().size;
    if (columns.empty() || size.width <= 0) return;
    const double columnWidth = size.width / static_cast<double>(columns.size());
    const double top = (size.height - kRowHeight * kVisibleRows) / 2;
    for (size_t column = 0; column < columns.size(); ++column) addColumnRows(column, columnWidth, top);
    // The two hairlines enclose the centre row, one at top + 72 and one at top + 108.
    for (double y : {top + kRowHeight * (kVisibleRows / 2), top + kRowHeight * (kVisibleRows / 2 + 1)}) {
        auto line = std::make_shared<UIView>(CGRectMake(0, y, size.width, 0.5));
        line->setBackgroundColor(UIColor::colorWithWhite(0.8, 1));
        addSubview(line);
        wheelViews_.push_back(line);
    }
}

// The column's rows around its chosen value; a turning column's rows are moved by its offset, and those
// it brings into view are added.
void UIDatePicker::addColumnRows(size_t column, double columnWidth, double top) {
    const Component component = components()[column];
    const LocalTime local = localTime(date_);
    const double offset = turningColumn_ == column ? turningOffset_ : 0;
    // An offset brings in extra rows: an offset of 50 adds ceil(50 / 36) + 1 = 3 rows on each
    // side, so it draws −5 to 5.
    const int reach =
        kVisibleRows / 2 + (offset == 0 ? 0 : saturatingCast<int>(std::ceil(std::fabs(offset) / kRowHeight)) + 1);
    const double height = bounds().size.height;
    for (int row = -reach; row <= reach; ++row) {
        const double y = top + kRowHeight * (row + kVisibleRows / 2) + offset;
        // Rows wholly outside the bounds are skipped only while the column is moving.
        if (offset != 0 && (y + kRowHeight <= 0 || y >= height)) continue;
        // Distance counts from the centre line after the offset: row −1 with an offset of 36 lands
        // on the centre and gets the large black text.
        const int distance = saturatingCast<int>(std::lround(std::fabs(row * kRowHeight + offset) / kRowHeight));
        auto label = std::make_shared<UILabel>(
            CGRectMake(columnWidth * static_cast<double>(column), y, columnWidth, kRowHeight));
        label->setText(
            textFor(component, valueOf(turned(local, static_cast<int>(component), row), static_cast<int>(component))));
        label->setFont(UIFont::systemFontOfSize(distance == 0 ? 21 : 18));
        label->setTextColor(rowColor(distance));
        label->setTextAlignment(NSTextAlignment::Center);
        addSubview(label);
        wheelViews_.push_back(label);
    }
}

// 216 holds the five 36-point rows (180) plus a margin above and below.
CGSize UIDatePicker::intrinsicContentSize() const { return {320, 216}; }
