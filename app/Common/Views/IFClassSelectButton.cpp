/*
 * Builds a category tab from two stacked, full-size title labels: one shows the unselected look
 * and the other the selected look. setSelectScale sets their alphas and their shared scale, and
 * setIsSelected animates that scale to either end. classSelectButtonWithTitle sizes the tab from
 * its measured title and starts it unselected.
 */
#include "IFClassSelectButton.h"

#include <algorithm>
#include <cmath>

#include "Common/AppStringHelpers.h"
#include "Common/AppTheme.h"
#include "Common/UIKitHelpers.h"
#include "Foundation/WeakBind.h"
#include "UIKit/UILabel.h"

namespace {

constexpr double kTitleFontSize = 13;
constexpr double kTitlePadding = 40;
// A longer title ends with an ellipsis, so one tab never fills the bar.
constexpr double kMaxTitleWidth = 150;
constexpr double kButtonHeight = 30;
constexpr float kSelectedTitleScale = 1.2f;

}  // namespace

IFClassSelectButton::IFClassSelectButton(CGRect frame) : TouchEdgeButton(frame) {
    textLabel1_ = makeTitleLabel(AppTheme::darkTextColor());
    addSubview(textLabel1_);
    // Added second, so the theme-coloured label lies above the dark one.
    textLabel2_ = makeTitleLabel(AppTheme::themeColor());
    addSubview(textLabel2_);
}

std::shared_ptr<UILabel> IFClassSelectButton::makeTitleLabel(std::shared_ptr<UIColor> color) {
    auto label = makeLabel(std::move(color), defaultFont(kTitleFontSize), NSTextAlignment::Center, false, false);
    CGRect frame = this->frame();
    // Each label starts at the button's size and follows it through autoresizing.
    label->setFrame(CGRectMake(0, 0, frame.size.width, frame.size.height));
    label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    return label;
}

std::shared_ptr<IFClassSelectButton> IFClassSelectButton::classSelectButtonWithTitle(const std::string& title) {
    if (title.empty()) return nullptr;
    auto button = std::make_shared<IFClassSelectButton>();
    double titleWidth = AppStringHelpers::singleLineSizeWithFont(title, defaultFont(kTitleFontSize)).width;
    // For example a 100-point title gives a 140 by 30 tab, while a 200-point title is capped and
    // gives 190 by 30.
    double width = std::min(titleWidth, kMaxTitleWidth) + kTitlePadding;
    button->setFrame(CGRectMake(0, 0, width, kButtonHeight));
    // Only a capped title is inset: 20 points on each side leaves exactly the 150 points the title
    // was capped to.
    if (titleWidth > kMaxTitleWidth) button->insetTitles(kTitlePadding / 2);
    // Sets the unselected look directly, without animation.
    button->setSelectScale(0);
    button->setTitle(title, UIControlStateNormal);
    return button;
}

void IFClassSelectButton::insetTitles(double inset) {
    CGRect room = CGRectInset(bounds(), inset, 0);
    textLabel1_->setFrame(room);
    textLabel2_->setFrame(room);
}

void IFClassSelectButton::setTitle(const std::optional<std::string>& title, UIControlState state) {
    // The button's own title is set empty so only the labels draw; a missing title empties both
    // labels.
    UIButton::setTitle(std::string(), state);
    textLabel1_->setText(title.value_or(""));
    textLabel2_->setText(title.value_or(""));
}

void IFClassSelectButton::setSelectScale(float scale) {
    selectScale_ = std::isnan(scale) ? 0.0f : std::clamp(scale, 0.0f, 1.0f);
    textLabel1_->setAlpha(1 - selectScale_);
    textLabel2_->setAlpha(selectScale_);
    // Both labels share one scale so they stay on top of each other: at 0.5 each has alpha 0.5 and
    // the factor is 1.1.
    float factor = 1.0f + (kSelectedTitleScale - 1.0f) * selectScale_;
    textLabel1_->setTransform(CGAffineTransformMakeScale(factor, factor));
    textLabel2_->setTransform(CGAffineTransformMakeScale(factor, factor));
}

void IFClassSelectButton::setIsSelected(bool selected) {
    // The flag changes at once; only the look is animated.
    isSelected_ = selected;
    UIView::animateWithDuration(
        0.3, weakBind(this, [selected](IFClassSelectButton& self) { self.setSelectScale(selected ? 1.0f : 0.0f); }));
}
