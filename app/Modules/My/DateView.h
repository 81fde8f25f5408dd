#pragma once
#include <functional>
#include <memory>
#include <string>

#include "UIKit/UIView.h"

class UIButton;
class UIDatePicker;

// The birthday overlay of the profile screen: a dimmed cover with, along the bottom, a Chinese date wheel
// under a white bar that carries "完成". The wheel starts at the day stored under "setDate" (today when
// that is "请选择", empty or no day) and reaches from 1 January 1970 to the moment the overlay was made.
// "完成" hands the day ("yyyy-MM-dd") to doneBack and stores it under "setDate"; any other tap on the
// overlay calls tapBack. The owner shows and hides it; it never removes itself.
class DateView : public UIView {
    struct Key {};

public:
    static inline const std::string kSetDateKey = "setDate";
    static constexpr double kPickerHeight = 200;
    static constexpr double kBarHeight = 30;

    // Builds the overlay for the frame; "setDate" is read here only.
    static std::shared_ptr<DateView> create(CGRect frame);
    DateView(Key, CGRect frame);

    std::function<void(const std::string& day)> doneBack;
    std::function<void()> tapBack;

    std::shared_ptr<UIView> bgView() const { return bgView_; }
    std::shared_ptr<UIView> dateBgView() const { return dateBgView_; }
    std::shared_ptr<UIButton> doneBtn() const { return doneBtn_; }
    std::shared_ptr<UIDatePicker> datePicker() const { return datePicker_; }

    void layoutSubviews() override;
    void doneClick();

private:
    void setupSubviews();
    void installConstraints();
    void tapAction();
    void dateChange();

    std::shared_ptr<UIView> bgView_;
    std::shared_ptr<UIView> dateBgView_;
    std::shared_ptr<UIButton> doneBtn_;
    std::shared_ptr<UIDatePicker> datePicker_;
    std::string dateString_;
    bool constraintsInstalled_ = false;
};
