/*
 * Builds the registration code step's views on the shared scroll view and owns the resend
 * countdown that drives the retry button. layoutViews pins the views that createViews made, so it
 * relies on createViews having run first. The phone number is read once, when the views are
 * created, so a later setPhoneNumber leaves the label unchanged. Every row below the tip takes its
 * left and right edges from the tip label, so the tip's width sets the whole column. startTimer
 * and stopTimer do nothing until createViews has made the countdown.
 */
#include "Modules/Account/RegisterCaptchaNumViewsManager.h"

#include "Common/AccountForm.h"
#include "Common/AppTheme.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "Foundation/StringHelpers.h"
#include "Modules/Account/VerificationCodeCountdown.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/NSAttributedString.h"
#include "UIKit/UIButton.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScrollView.h"

namespace {

const std::string kTipText = "我们已经发送了验证码到该手机";
const std::string kHighlightedWord = "验证码";

// The tip in the label's colour with its first "验证码" in the theme colour.
std::shared_ptr<NSAttributedString> makeTipText(const std::shared_ptr<UIColor>& color) {
    NSAttributes attributes;
    attributes.foregroundColor = color;
    auto text = NSMutableAttributedString::create(kTipText, attributes);
    // The search runs on UTF-16 text because attributed-string ranges count UTF-16 units. "验证码"
    // follows the 7 characters of "我们已经发送了", so the range is location 7, length 3; a UTF-8 byte
    // search would give offset 21 and colour the wrong text.
    const std::u16string whole = toUTF16(kTipText);
    const auto location = whole.find(toUTF16(kHighlightedWord));
    // If the word is not found, the whole tip keeps the label colour.
    if (location != std::u16string::npos)
        text->addForegroundColor(AppTheme::themeColor(), NSMakeRange(location, toUTF16(kHighlightedWord).size()));
    return text;
}

// Gives the view the tip's leading and trailing edges and puts its top 8 points under `above`; for
// the phone label, `above` and `tip` are the same view.
void pinBelowTip(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& above,
                 const std::shared_ptr<UIView>& tip) {
    Layout::pinEdge(view, LayoutEdge::Leading, LayoutEdge::Leading, tip);
    Layout::pinEdge(view, LayoutEdge::Trailing, LayoutEdge::Trailing, tip);
    Layout::pinEdge(view, LayoutEdge::Top, LayoutEdge::Bottom, above, 8);
}

}  // namespace

void RegisterCaptchaNumViewsManager::createViews() {
    tipsL_ = makeLabel(AppTheme::lightTextColor(), defaultFont(13), NSTextAlignment::Center);
    tipsL_->setAttributedText(makeTipText(AppTheme::lightTextColor()));
    tipsL_->setTextAlignment(NSTextAlignment::Center);
    scrollView()->addSubview(tipsL_);

    phoneNumberL_ = makeLabel(AppTheme::darkTextColor(), defaultFont(17), NSTextAlignment::Center);
    // With no number set, the label reads just "+86 ".
    phoneNumberL_->setText("+86 " + phoneNumber_.value_or(""));
    scrollView()->addSubview(phoneNumberL_);

    captchaNumberTf_ = AccountForm::makeField("验证码", UIKeyboardType::NumberPad);
    scrollView()->addSubview(captchaNumberTf_);

    retryBtn_ = std::make_shared<UIButton>(CGRectZero);
    retryBtn_->titleLabel()->setFont(defaultFont(13));
    retryBtn_->setTitleColor(AppTheme::themeColor(), UIControlStateNormal);
    retryBtn_->setTitleColor(AppTheme::themeHighlightColor(), UIControlStateHighlighted);
    retryBtn_->setTitleColor(AppTheme::lightTextColor(), UIControlStateDisabled);
    retryBtn_->setTitle("重新发送验证码", UIControlStateNormal);
    scrollView()->addSubview(retryBtn_);

    nextStepBtn_ = LightRedButton::newInstance("下一步", defaultFont(15));
    scrollView()->addSubview(nextStepBtn_);

    // The countdown gets retryBtn_ and two titles, the first with a %d placeholder for a number.
    countdown_ = VerificationCodeCountdown::create(retryBtn_, "接收短信大约需要%d秒", "重新发送验证码");
}

void RegisterCaptchaNumViewsManager::layoutViews() {
    const double width = screenSize().width;

    // Inside a scroll view, edge pins alone do not fix the content width, so the tip also gets a
    // fixed width of screen width minus its two 20-point insets.
    Layout::pinEdgeToSuperview(tipsL_, LayoutEdge::Top, 20);
    Layout::pinEdgeToSuperview(tipsL_, LayoutEdge::Leading, 20);
    Layout::pinEdgeToSuperview(tipsL_, LayoutEdge::Trailing, 20);
    Layout::setDimension(tipsL_, LayoutDimension::Width, width - 40);

    pinBelowTip(phoneNumberL_, tipsL_, tipsL_);
    // Height of at least 0 lets the label take its text's natural height.
    Layout::setDimension(phoneNumberL_, LayoutDimension::Height, 0, NSLayoutRelation::GreaterThanOrEqual);
    pinBelowTip(captchaNumberTf_, phoneNumberL_, tipsL_);
    Layout::setDimension(captchaNumberTf_, LayoutDimension::Height, 35);
    pinBelowTip(retryBtn_, captchaNumberTf_, tipsL_);
    Layout::setDimension(retryBtn_, LayoutDimension::Height, 25);
    pinBelowTip(nextStepBtn_, retryBtn_, tipsL_);
    Layout::setDimension(nextStepBtn_, LayoutDimension::Height, 35);
}

void RegisterCaptchaNumViewsManager::startTimer() {
    // countdown_ stays null until createViews runs.
    if (countdown_) countdown_->startTimer();
}

void RegisterCaptchaNumViewsManager::stopTimer() {
    if (countdown_) countdown_->stopTimer();
}
