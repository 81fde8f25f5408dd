#pragma once
#include <memory>
#include <string>

#include "Foundation/NSObject.h"
#include "UIKit/UITextField.h"

class CommonTextField;
class LightRedButton;
class ThirdLoginBindPhoneViewController;
class ThirdLoginBindPhoneViewManagerDelegate;
class UIScrollView;
class VerificationCodeCountdown;

// The form of the phone binding screen: phone number, SMS code with its get-code button and resend
// countdown, password and "确定". Checks the input and reports the two actions to its delegate.
// Create with `create`; the screen owns the manager and outlives it.
class ThirdLoginBindPhoneViewManager : public NSObject, public UITextFieldDelegate {
public:
    static constexpr size_t kMaximumPhoneLength = 11;

    static std::shared_ptr<ThirdLoginBindPhoneViewManager> create(ThirdLoginBindPhoneViewController& viewController);

    std::shared_ptr<ThirdLoginBindPhoneViewManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ThirdLoginBindPhoneViewManagerDelegate> delegate) { delegate_ = std::move(delegate); }

    // Builds the views into the screen's view and lays them out.
    void buildViews();
    // The resend countdown of the get-code button.
    void startTimer();
    void stopTimer();
    void resignKeyboard();

    // The button actions.
    void sendVerificationCodeButtonClick();
    void okButtonClick();

    std::optional<bool> textField_shouldChangeCharactersInRange_replacementString(UITextField& textField, NSRange range,
                                                                                const std::string& string) override;

    std::shared_ptr<UIScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<CommonTextField> phoneNumberTf() const { return phoneNumberTf_; }
    std::shared_ptr<CommonTextField> captchaNumberTf() const { return captchaNumberTf_; }
    std::shared_ptr<LightRedButton> getCaptchaBtn() const { return getCaptchaBtn_; }
    std::shared_ptr<CommonTextField> pwdTf() const { return pwdTf_; }
    std::shared_ptr<LightRedButton> okBtn() const { return okBtn_; }
    std::shared_ptr<VerificationCodeCountdown> countdown() const { return countdown_; }

private:
    explicit ThirdLoginBindPhoneViewManager(ThirdLoginBindPhoneViewController& viewController);
    void createViews();
    void layoutViews();

    std::weak_ptr<ThirdLoginBindPhoneViewManagerDelegate> delegate_;
    ThirdLoginBindPhoneViewController& viewController_;
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<CommonTextField> phoneNumberTf_;
    std::shared_ptr<CommonTextField> captchaNumberTf_;
    std::shared_ptr<LightRedButton> getCaptchaBtn_;
    std::shared_ptr<CommonTextField> pwdTf_;
    std::shared_ptr<LightRedButton> okBtn_;
    std::shared_ptr<VerificationCodeCountdown> countdown_;
};
