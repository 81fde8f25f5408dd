/*
 * Builds the birthday overlay in create(), which makes every subview at once. The picker's range
 * and starting day are fixed at that moment, and "setDate" is read through storedStartDay.
 * Constraints wait for the first layoutSubviews, and constraintsInstalled_ makes sure they are
 * added only once. doneClick formats the wheel's day, hands it to doneBack and writes it back
 * under the same key, so the next overlay opens on that day. Taps go to tapBack, and wheel changes
 * are only logged.
 */
#include "Modules/My/DateView.h"

#include "Common/Logging.h"
#include "Common/UIKitHelpers.h"
#include "Foundation/NSDate.h"
#include "Foundation/NSUserDefaults.h"
#include "Foundation/WeakBind.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIDatePicker.h"
#include "UIKit/UITapGestureRecognizer.h"

namespace {

// This pattern is used both for the stored value and for the picker's lower bound, so a stored day
// must look like "1990-05-17" to be read back.
const char* const kDayFormat = "yyyy-MM-dd";
// A placeholder that may sit under "setDate"; storedStartDay treats it like an empty value.
const char* const kNotChosen = "请选择";

// The day stored under "setDate", when it holds one.
std::optional<NSDate> storedStartDay(const NSDateFormatter& formatter) {
    auto stored = NSUserDefaults::standardUserDefaults().stringForKey(DateView::kSetDateKey);
    // A missing key, an empty string or the placeholder all give no day. Any other text is left to
    // the formatter's parsing.
    if (!stored || stored->empty() || *stored == kNotChosen) return std::nullopt;
    return formatter.dateFromString(*stored);
}

}  // namespace

// Key is private, so the view can only be made through create, which runs setupSubviews once a
// shared_ptr owns the object.
DateView::DateView(Key, CGRect frame) : UIView(frame) {}

std::shared_ptr<DateView> DateView::create(CGRect frame) {
    auto view = std::make_shared<DateView>(Key{}, frame);
    view->setupSubviews();
    return view;
}

void DateView::setupSubviews() {
    // The recognizer sits on the whole overlay, so a tap on the dimmed cover reaches tapAction.
    addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
        weakBind(this, [](DateView& self, UIGestureRecognizer&) { self.tapAction(); })));

    bgView_ = std::make_shared<UIView>();
    bgView_->setBackgroundColor(colorWithHexValue(0x000000, 0.5));
    addSubview(bgView_);

    dateBgView_ = std::make_shared<UIView>();
    dateBgView_->setBackgroundColor(UIColor::whiteColor());
    addSubview(dateBgView_);

    doneBtn_ = UIButton::create();
    doneBtn_->addTarget(weakBind(this, [](DateView& self, UIControl&) { self.doneClick(); }),
                        UIControlEventTouchUpInside);
    doneBtn_->setTitle(std::string("完成"), UIControlStateNormal);
    doneBtn_->setTitleColor(UIColor::redColor(), UIControlStateNormal);
    dateBgView_->addSubview(doneBtn_);

    datePicker_ = std::make_shared<UIDatePicker>();
    datePicker_->setDatePickerMode(UIDatePickerMode::Date);
    datePicker_->setLocale("zh_CN");
    datePicker_->setBackgroundColor(UIColor::whiteColor());
    const NSDateFormatter formatter(kDayFormat);
    datePicker_->setMinimumDate(formatter.dateFromString("1970-01-01"));
    const NSDate now = NSDate::now();
    datePicker_->setMaximumDate(now);
    // With no usable stored day, the wheel opens on the same "now" that was just set as its
    // maximum.
    datePicker_->setDate(storedStartDay(formatter).value_or(now));
    datePicker_->addTarget(weakBind(this, [](DateView& self, UIControl&) { self.dateChange(); }),
                           UIControlEventValueChanged);
    addSubview(datePicker_);
}

void DateView::layoutSubviews() {
    if (!constraintsInstalled_) installConstraints();
    UIView::layoutSubviews();
}

void DateView::installConstraints() {
    constraintsInstalled_ = true;
    Layout::pinEdgesToSuperview(bgView_);

    // The picker is pinned to every edge but the top, so it sits at the bottom and is 200 tall.
    // The bar rests on the picker's top edge and is 30 tall.
    Layout::pinEdgesToSuperview(datePicker_, UIEdgeInsetsZero, LayoutEdge::Top);
    Layout::setDimension(datePicker_, LayoutDimension::Height, kPickerHeight);

    Layout::pinEdge(dateBgView_, LayoutEdge::Bottom, LayoutEdge::Top, datePicker_);
    Layout::pinEdgeToSuperview(dateBgView_, LayoutEdge::Leading);
    Layout::pinEdgeToSuperview(dateBgView_, LayoutEdge::Trailing);
    Layout::setDimension(dateBgView_, LayoutDimension::Height, kBarHeight);

    // The button is 70 wide and 10 in from the trailing edge. With 5 off the bar's top and bottom,
    // it is 20 tall inside the 30-point bar.
    Layout::setDimension(doneBtn_, LayoutDimension::Width, 70);
    Layout::pinEdgeToSuperview(doneBtn_, LayoutEdge::Trailing, 10);
    Layout::pinEdgeToSuperview(doneBtn_, LayoutEdge::Top, 5);
    Layout::pinEdgeToSuperview(doneBtn_, LayoutEdge::Bottom, 5);
}

void DateView::doneClick() {
    dateString_ = NSDateFormatter(kDayFormat).stringFromDate(datePicker_->date());
    // doneBack runs before the store, so a handler that reads "setDate" still sees the previous
    // day.
    if (doneBack) doneBack(dateString_);
    NSUserDefaults::standardUserDefaults().setString(dateString_, kSetDateKey);
}

void DateView::tapAction() {
    if (tapBack) tapBack();
}

// Only logs the day; nothing is stored until doneClick.
void DateView::dateChange() { XPLog("选择的日期：" + NSDateFormatter(kDayFormat).stringFromDate(datePicker_->date())); }
