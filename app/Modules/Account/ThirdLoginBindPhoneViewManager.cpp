/*
 * Builds and lays out the phone binding form inside a scroll view, and turns its two button taps
 * into delegate calls after trimming and checking the fields. buildViews runs first: it creates
 * the fields, the get-code button with its countdown and the confirm button, then pins them row by
 * row under the phone field. Only the phone field gets this object as its text field delegate,
 * which is how its length is capped.
 */
#include "Modules/Account/ThirdLoginBindPhoneViewManager.h"

#include "Common/AppTheme.h"
#include "Common/ScreenOverlays.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "Foundation/StringHelpers.h"
#include "Foundation/WeakBind.h"
#include "Modules/Account/AccountForm.h"
#include "Modules/Account/ThirdLoginBindPhoneViewController.h"
#include "Modules/Account/ThirdLoginBindPhoneViewManagerDelegate.h"
#include "Modules/Account/VerificationCodeCountdown.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIColor.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScrollView.h"

namespace {

std::shared_ptr<CommonTextField> makeBindPhoneField(const std::string& placeholder, UIKeyboardType keyboard, bool secure = false) {
    return AccountForm::makeField(placeholder, keyboard, secure, AppTheme::commonSmallFont());
}

}  // namespace

std::shared_ptr<ThirdLoginBindPhoneViewManager> ThirdLoginBindPhoneViewManager::create(
    ThirdLoginBindPhoneViewController& viewController) {
    return std::shared_ptr<ThirdLoginBindPhoneViewManager>(new ThirdLoginBindPhoneViewManager(viewController));
}

ThirdLoginBindPhoneViewManager::ThirdLoginBindPhoneViewManager(ThirdLoginBindPhoneViewController& viewController)
    : viewController_(viewController) {}

// Creation comes first because layoutViews pins the views that createViews made and added to the
// scroll view.
void ThirdLoginBindPhoneViewManager::buildViews() {
    createViews();
    layoutViews();
}

void ThirdLoginBindPhoneViewManager::createViews() {
    scrollView_ = AccountForm::addScrollView(*viewController_.view());

    phoneNumberTf_ = makeBindPhoneField("手机号", UIKeyboardType::NumberPad);
    // This needs shared ownership of the manager, so the manager must already be held by a
    // shared_ptr when buildViews runs.
    phoneNumberTf_->setDelegate(sharedAs<ThirdLoginBindPhoneViewManager>());
    scrollView_->addSubview(phoneNumberTf_);

    captchaNumberTf_ = makeBindPhoneField("验证码", UIKeyboardType::NumberPad);
    scrollView_->addSubview(captchaNumberTf_);

    getCaptchaBtn_ = AccountForm::makeGetCodeButton();
    getCaptchaBtn_->addTarget(
        weakBind(this, [](ThirdLoginBindPhoneViewManager& self, UIControl&) { self.sendVerificationCodeButtonClick(); }),
        UIControlEventTouchUpInside);
    scrollView_->addSubview(getCaptchaBtn_);

    pwdTf_ = makeBindPhoneField("设置密码", UIKeyboardType::Default, true);
    scrollView_->addSubview(pwdTf_);

    okBtn_ = LightRedButton::newInstance("确定", defaultFont(15));
    okBtn_->addTarget(weakBind(this, [](ThirdLoginBindPhoneViewManager& self, UIControl&) { self.okButtonClick(); }),
                      UIControlEventTouchUpInside);
    scrollView_->addSubview(okBtn_);

    // This manager holds the countdown. While counting, the disabled title shows only the seconds;
    // when the countdown ends, the normal title goes back to "获取验证码".
    countdown_ = VerificationCodeCountdown::create(getCaptchaBtn_, "%d", "获取验证码");
}

void ThirdLoginBindPhoneViewManager::layoutViews() {
    const CGRect bounds = viewController_.view()->bounds();
    const double width = bounds.size.width;
    const double height = bounds.size.height;
    Layout::pinEdgesToSuperview(scrollView_);

    AccountForm::pinFirstRow(phoneNumberTf_, width);
    AccountForm::pinCodeRow(captchaNumberTf_, getCaptchaBtn_, phoneNumberTf_);
    AccountForm::pinRowBelow(pwdTf_, captchaNumberTf_, phoneNumberTf_);
    AccountForm::pinRowBelow(okBtn_, pwdTf_, phoneNumberTf_);
    // The offset depends on the view height: a 568-point-high view gives -284 and an 812-point one
    // gives -528.
    Layout::pinEdge(okBtn_, LayoutEdge::Bottom, LayoutEdge::Bottom, scrollView_, 284 - height);
}

void ThirdLoginBindPhoneViewManager::startTimer() { countdown_->startTimer(); }

void ThirdLoginBindPhoneViewManager::stopTimer() {
    // Guarded because the countdown exists only after buildViews; startTimer has no such guard and
    // needs buildViews to have run.
    if (countdown_) countdown_->stopTimer();
}

void ThirdLoginBindPhoneViewManager::resignKeyboard() {
    // Only a field that currently holds the keyboard is asked to give it up; fields that are still
    // null before buildViews are skipped.
    for (const auto& field : {phoneNumberTf_, captchaNumberTf_, pwdTf_})
        if (field && field->isFirstResponder()) field->resignFirstResponder();
}

void ThirdLoginBindPhoneViewManager::sendVerificationCodeButtonClick() {
    // Whitespace and newlines are trimmed first, so a number made only of spaces counts as empty
    // and is refused with a toast.
    const std::string phone = trimWhitespaceAndNewlines(phoneNumberTf_->text());
    if (phone.empty()) {
        ScreenOverlays::showMessage("请输入手机号");
        return;
    }
    if (auto target = delegate()) target->sendVerificationCodeButtonClick(*this, phone);
}

void ThirdLoginBindPhoneViewManager::okButtonClick() {
    resignKeyboard();
    const std::string phone = trimWhitespaceAndNewlines(phoneNumberTf_->text());
    const std::string captcha = trimWhitespaceAndNewlines(captchaNumberTf_->text());
    const std::string pwd = trimWhitespaceAndNewlines(pwdTf_->text());
    // Fields are checked in screen order and only the first empty one is reported. The delegate
    // hears nothing unless all three hold text.
    if (phone.empty()) {
        ScreenOverlays::showMessage("请输入手机号");
    } else if (captcha.empty()) {
        ScreenOverlays::showMessage("请输入验证码");
    } else if (pwd.empty()) {
        ScreenOverlays::showMessage("请输入密码");
    } else if (auto target = delegate()) {
        target->okButtonClick(*this, phone, captcha, pwd);
    }
}

std::optional<bool> ThirdLoginBindPhoneViewManager::textField_shouldChangeCharactersInRange_replacementString(
    UITextField& textField, NSRange, const std::string& string) {
    // Only the phone field is limited; every other field accepts any change.
    if (&textField != phoneNumberTf_.get()) return true;
    // The limit counts grapheme clusters of the current text plus the replacement, whatever the
    // range. A deletion passes an empty string, so it is accepted while the text is within the
    // limit.
    return graphemeCount(textField.text() + string) <= kMaximumPhoneLength;
}
