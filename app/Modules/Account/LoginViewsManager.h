/*
 * Declares the login form's views manager. The screen reads the fields and the login button
 * through the getters to wire submission, and sets a weak delegate for the other taps.
 */
#pragma once
#include <memory>
#include <string>

#include "Common/AccountFormViews.h"

class CommonTextField;
class CommonThirdLoginView;
class LightRedButton;
class LoginViewController;
class LoginViewsManagerDelegate;
class PhoneNumberFieldLimit;
class UIButton;

// Builds the login form in the screen's root view (phone number, password, "忘记密码？", the login
// button and the quick-login strip) and reports "忘记密码？" and the quick logins to its delegate.
class LoginViewsManager : public AccountFormViews {
public:
    explicit LoginViewsManager(LoginViewController& viewController);

    std::shared_ptr<LoginViewsManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<LoginViewsManagerDelegate> delegate) { delegate_ = std::move(delegate); }

    void forgetPwdButtonClick();

    std::shared_ptr<CommonTextField> phoneNumberTf() const { return phoneNumberTf_; }
    std::shared_ptr<CommonTextField> passwordTf() const { return passwordTf_; }
    std::shared_ptr<UIButton> forgetPwdButton() const { return forgetPwdButton_; }
    std::shared_ptr<LightRedButton> loginBtn() const { return loginBtn_; }
    std::shared_ptr<CommonThirdLoginView> thirdLoginView() const { return thirdLoginView_; }

private:
    void createViews() override;
    void layoutViews() override;
    void createThirdLoginView();

    // Weak, so a delegate that owns the manager, such as the login screen, does not form a cycle;
    // delegate() answers null once it is gone.
    std::weak_ptr<LoginViewsManagerDelegate> delegate_;
    std::shared_ptr<CommonTextField> phoneNumberTf_;
    // Held only so the phone field's 11-character limit lasts as long as the form.
    std::shared_ptr<PhoneNumberFieldLimit> phoneNumberLimit_;
    std::shared_ptr<CommonTextField> passwordTf_;
    std::shared_ptr<UIButton> forgetPwdButton_;
    std::shared_ptr<LightRedButton> loginBtn_;
    std::shared_ptr<CommonThirdLoginView> thirdLoginView_;
};
