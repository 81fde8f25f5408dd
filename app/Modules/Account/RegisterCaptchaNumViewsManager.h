#pragma once
#include <memory>
#include <optional>
#include <string>

#include "Foundation/NSObject.h"

class CommonTextField;
class LightRedButton;
class RegisterCaptchaNumViewController;
class RegisterCaptchaNumViewsManagerDelegate;
class UIButton;
class UILabel;
class UIScrollView;
class VerificationCodeCountdown;

// The views of the registration's code step: the tip, "+86" and the number, the code field, the resend
// button with its countdown and "下一步". Create with `create`; the screen owns the manager and outlives it.
class RegisterCaptchaNumViewsManager : public NSObject {
public:
    static std::shared_ptr<RegisterCaptchaNumViewsManager> create(RegisterCaptchaNumViewController& registerVC);

    std::shared_ptr<RegisterCaptchaNumViewsManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<RegisterCaptchaNumViewsManagerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::optional<std::string>& phoneNumber() const { return phoneNumber_; }
    void setPhoneNumber(std::optional<std::string> phoneNumber) { phoneNumber_ = std::move(phoneNumber); }

    // Builds the views into the screen's view and lays them out; needs the phone number.
    void buildViews();
    // The resend countdown.
    void startTimer();
    void stopTimer();
    // The resend button's action.
    void retrySendCaptcha();

    std::shared_ptr<CommonTextField> captchaNumberTf() const { return captchaNumberTf_; }
    std::shared_ptr<LightRedButton> nextStepBtn() const { return nextStepBtn_; }
    std::shared_ptr<UIScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<UILabel> tipsL() const { return tipsL_; }
    std::shared_ptr<UILabel> phoneNumberL() const { return phoneNumberL_; }
    std::shared_ptr<UIButton> retryBtn() const { return retryBtn_; }
    std::shared_ptr<VerificationCodeCountdown> countdown() const { return countdown_; }

private:
    explicit RegisterCaptchaNumViewsManager(RegisterCaptchaNumViewController& registerVC);
    void createViews();
    void layoutViews();

    std::weak_ptr<RegisterCaptchaNumViewsManagerDelegate> delegate_;
    std::shared_ptr<CommonTextField> captchaNumberTf_;
    std::optional<std::string> phoneNumber_;
    std::shared_ptr<LightRedButton> nextStepBtn_;
    RegisterCaptchaNumViewController& registerVC_;
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<UILabel> tipsL_;
    std::shared_ptr<UILabel> phoneNumberL_;
    std::shared_ptr<UIButton> retryBtn_;
    std::shared_ptr<VerificationCodeCountdown> countdown_;
};
