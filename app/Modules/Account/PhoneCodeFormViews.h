#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Common/AccountFormViews.h"

class CommonTextField;
class LightRedButton;
class PhoneNumberFieldLimit;
class UIViewController;
class VerificationCodeCountdown;

// A form that proves a phone number with an SMS code: the number (at most 11 characters), the code
// field with "获取验证码" and its resend countdown, then secure password fields and "确定", one row each,
// in the small font. The screen owns the manager and outlives it.
class PhoneCodeFormViews : public AccountFormViews {
public:
    // Stops the countdown: the screen that owns the form is going away.
    ~PhoneCodeFormViews() override;

    // The countdown of the get-code button.
    void startTimer();
    void stopTimer();

    std::shared_ptr<CommonTextField> phoneNumberTf() const { return phoneNumberTf_; }
    std::shared_ptr<CommonTextField> captchaNumberTf() const { return captchaNumberTf_; }
    std::shared_ptr<LightRedButton> getCaptchaBtn() const { return getCaptchaBtn_; }
    const std::vector<std::shared_ptr<CommonTextField>>& passwordFields() const { return passwordFields_; }
    std::shared_ptr<LightRedButton> okBtn() const { return okBtn_; }
    std::shared_ptr<VerificationCodeCountdown> countdown() const { return countdown_; }

protected:
    // One password field a placeholder.
    PhoneCodeFormViews(UIViewController& screen, std::vector<std::string> passwordPlaceholders);

private:
    void createViews() override;
    void layoutViews() override;

    std::vector<std::string> passwordPlaceholders_;
    std::shared_ptr<CommonTextField> phoneNumberTf_;
    std::shared_ptr<PhoneNumberFieldLimit> phoneNumberLimit_;
    std::shared_ptr<CommonTextField> captchaNumberTf_;
    std::shared_ptr<LightRedButton> getCaptchaBtn_;
    std::vector<std::shared_ptr<CommonTextField>> passwordFields_;
    std::shared_ptr<LightRedButton> okBtn_;
    std::shared_ptr<VerificationCodeCountdown> countdown_;
};
