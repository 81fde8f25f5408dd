#pragma once
#include <memory>
#include <optional>
#include <string>

#include "Common/AccountFormViews.h"

class CommonTextField;
class LightRedButton;
class UIButton;
class UILabel;
class UIViewController;
class VerificationCodeCountdown;

// The views of the registration's code step: the tip, "+86" and the number, the code field, the resend
// button with its countdown and "下一步".
class RegisterCaptchaNumViewsManager : public AccountFormViews {
public:
    explicit RegisterCaptchaNumViewsManager(UIViewController& registerVC) : AccountFormViews(registerVC) {}

    // Shown under the tip; set it before buildViews.
    const std::optional<std::string>& phoneNumber() const { return phoneNumber_; }
    void setPhoneNumber(std::optional<std::string> phoneNumber) { phoneNumber_ = std::move(phoneNumber); }

    // The resend countdown.
    void startTimer();
    void stopTimer();

    std::shared_ptr<CommonTextField> captchaNumberTf() const { return captchaNumberTf_; }
    std::shared_ptr<LightRedButton> nextStepBtn() const { return nextStepBtn_; }
    std::shared_ptr<UILabel> tipsL() const { return tipsL_; }
    std::shared_ptr<UILabel> phoneNumberL() const { return phoneNumberL_; }
    std::shared_ptr<UIButton> retryBtn() const { return retryBtn_; }
    std::shared_ptr<VerificationCodeCountdown> countdown() const { return countdown_; }

private:
    void createViews() override;
    void layoutViews() override;

    std::shared_ptr<CommonTextField> captchaNumberTf_;
    std::optional<std::string> phoneNumber_;
    std::shared_ptr<LightRedButton> nextStepBtn_;
    std::shared_ptr<UILabel> tipsL_;
    std::shared_ptr<UILabel> phoneNumberL_;
    std::shared_ptr<UIButton> retryBtn_;
    std::shared_ptr<VerificationCodeCountdown> countdown_;
};
