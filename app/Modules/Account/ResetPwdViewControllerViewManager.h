#pragma once
#include <memory>
#include <string>

#include "Foundation/NSJSONSerialization.h"
#include "Foundation/NSObject.h"
#include "UIKit/UITextField.h"

class CommonTextField;
class LightRedButton;
class ResetPwdViewController;
class ResetPwdViewControllerViewManagerDelgate;
class UIScrollView;
class VerificationCodeCountdown;

// The form of the password reset screen: phone number, SMS code with its get-code button and resend
// countdown, the new password twice and "确定". Before a code is asked for, it checks that an account
// with the number exists. Create with `create`; the screen owns the manager and outlives it.
class ResetPwdViewControllerViewManager : public NSObject, public UITextFieldDelegate {
public:
    static constexpr size_t kMaximumPhoneLength = 11;

    static std::shared_ptr<ResetPwdViewControllerViewManager> create(ResetPwdViewController& viewController);

    std::shared_ptr<ResetPwdViewControllerViewManagerDelgate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ResetPwdViewControllerViewManagerDelgate> delegate) { delegate_ = std::move(delegate); }

    // Builds the views into the screen's view and lays them out.
    void buildViews();
    // The resend countdown of the get-code button.
    void startTimer();
    void stopTimer();
    void resignKeyboard();

    // The get-code action: checks the trimmed number's account, then asks for a code for that number.
    // Taps while a check runs are ignored.
    void sendVerificationCodeButtonClick();
    // Hands the number the check accepted to the delegate.
    void requestVerificationCode(const std::string& checkedPhoneNumber);
    // The "确定" action.
    void okButtonClick();

    std::optional<bool> textField_shouldChangeCharactersInRange_replacementString(UITextField& textField, NSRange range,
                                                                                const std::string& string) override;

    bool isCheckingUser() const { return checkingUser_; }
    std::shared_ptr<UIScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<CommonTextField> phoneNumberTf() const { return phoneNumberTf_; }
    std::shared_ptr<CommonTextField> captchaNumberTf() const { return captchaNumberTf_; }
    std::shared_ptr<LightRedButton> getCaptchaBtn() const { return getCaptchaBtn_; }
    std::shared_ptr<CommonTextField> pwdTf() const { return pwdTf_; }
    std::shared_ptr<CommonTextField> newPwdTf() const { return newPwdTf_; }
    std::shared_ptr<LightRedButton> okBtn() const { return okBtn_; }
    std::shared_ptr<VerificationCodeCountdown> countdown() const { return countdown_; }

private:
    explicit ResetPwdViewControllerViewManager(ResetPwdViewController& viewController);
    void createViews();
    void layoutViews();
    void handleExistenceAnswer(const JSON& answer, const std::string& checkedPhoneNumber);

    std::weak_ptr<ResetPwdViewControllerViewManagerDelgate> delegate_;
    ResetPwdViewController& viewController_;
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<CommonTextField> phoneNumberTf_;
    std::shared_ptr<CommonTextField> captchaNumberTf_;
    std::shared_ptr<LightRedButton> getCaptchaBtn_;
    std::shared_ptr<CommonTextField> pwdTf_;
    std::shared_ptr<CommonTextField> newPwdTf_;
    std::shared_ptr<LightRedButton> okBtn_;
    std::shared_ptr<VerificationCodeCountdown> countdown_;
    bool checkingUser_ = false;
};
