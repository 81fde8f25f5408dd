/*
 * Builds and lays out the phone-and-code form for subclasses that pass their password
 * placeholders. createViews makes the rows in order, one secure field per placeholder, and ties a
 * countdown to the get-code button. layoutViews chains each row under the one before it and ends
 * the content after the button. The owner starts the countdown, and the destructor stops it.
 */
#include "Modules/Account/PhoneCodeFormViews.h"

#include "Common/AccountForm.h"
#include "Common/AppTheme.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "Modules/Account/PhoneNumberFieldLimit.h"
#include "Modules/Account/VerificationCodeCountdown.h"
#include "UIKit/UIScrollView.h"

namespace {

std::shared_ptr<CommonTextField> makeSmallField(const std::string& placeholder, UIKeyboardType keyboard, bool secure) {
    return AccountForm::makeField(placeholder, keyboard, secure, AppTheme::commonSmallFont());
}

}  // namespace

PhoneCodeFormViews::PhoneCodeFormViews(UIViewController& screen, std::vector<std::string> passwordPlaceholders)
    : AccountFormViews(screen), passwordPlaceholders_(std::move(passwordPlaceholders)) {}

void PhoneCodeFormViews::createViews() {
    phoneNumberTf_ = makeSmallField("手机号", UIKeyboardType::NumberPad, false);
    phoneNumberLimit_ = PhoneNumberFieldLimit::attach(*phoneNumberTf_);
    scrollView()->addSubview(phoneNumberTf_);

    captchaNumberTf_ = makeSmallField("验证码", UIKeyboardType::NumberPad, false);
    scrollView()->addSubview(captchaNumberTf_);

    getCaptchaBtn_ = AccountForm::makeGetCodeButton();
    scrollView()->addSubview(getCaptchaBtn_);

    // Fields follow the placeholders' order; with no placeholders the "确定" button sits right under
    // the code row.
    for (const auto& placeholder : passwordPlaceholders_) {
        passwordFields_.push_back(makeSmallField(placeholder, UIKeyboardType::Default, true));
        scrollView()->addSubview(passwordFields_.back());
    }

    okBtn_ = LightRedButton::newInstance("确定", defaultFont(15));
    scrollView()->addSubview(okBtn_);

    countdown_ = VerificationCodeCountdown::create(getCaptchaBtn_, "%d", "获取验证码");
}

void PhoneCodeFormViews::layoutViews() {
    const CGSize size = screenSize();
    AccountForm::pinFirstRow(phoneNumberTf_, size.width);
    AccountForm::pinCodeRow(captchaNumberTf_, getCaptchaBtn_, phoneNumberTf_);
    std::shared_ptr<UIView> above = captchaNumberTf_;
    for (const auto& field : passwordFields_) {
        AccountForm::pinRowBelow(field, above, phoneNumberTf_);
        above = field;
    }
    AccountForm::pinRowBelow(okBtn_, above, phoneNumberTf_);
    // The number, the code, the passwords and the button.
    AccountForm::pinContentEnd(okBtn_, scrollView(), static_cast<int>(passwordFields_.size()) + 3, size.height);
}

PhoneCodeFormViews::~PhoneCodeFormViews() { stopTimer(); }

// Assumes createViews has run: countdown_ stays null until then, while stopTimer checks for that.
void PhoneCodeFormViews::startTimer() { countdown_->startTimer(); }

void PhoneCodeFormViews::stopTimer() {
    if (countdown_) countdown_->stopTimer();
}
