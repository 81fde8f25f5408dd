#pragma once
#include <memory>
#include <string>

#include "Foundation/NSObject.h"
#include "UIKit/UITextField.h"

class CommonTextField;
class CommonThirdLoginView;
class LightRedButton;
class LoginViewController;
class LoginViewsManagerDelegate;
class UIButton;
class UIScrollView;

// Builds the login form in the screen's root view (phone number, password, "忘记密码？", the login
// button and the quick-login strip), checks the input and reports the person's actions to its
// delegate. Owned by the screen through a shared_ptr; the screen outlives it.
class LoginViewsManager : public NSObject, public UITextFieldDelegate {
public:
    static constexpr size_t kPhoneNumberMaxLength = 11;

    explicit LoginViewsManager(LoginViewController* viewController) : viewController_(viewController) {}

    std::shared_ptr<LoginViewsManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<LoginViewsManagerDelegate> delegate) { delegate_ = std::move(delegate); }

    // Creates the views, then lays them out. Called once; the manager must be owned by a shared_ptr.
    void buildViews();
    // The phone field, then the password field, gives up the keyboard.
    void resignKeyboard();

    void forgetPwdButtonClick();
    void loginButtonClick();

    // The phone field takes at most 11 characters: its whole text with the replacement appended.
    std::optional<bool> textField_shouldChangeCharactersInRange_replacementString(UITextField& textField, NSRange range,
                                                                                  const std::string& string) override;

    std::shared_ptr<UIScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<CommonTextField> phoneNumberTf() const { return phoneNumberTf_; }
    std::shared_ptr<CommonTextField> passwordTf() const { return passwordTf_; }
    std::shared_ptr<UIButton> forgetPwdButton() const { return forgetPwdButton_; }
    std::shared_ptr<LightRedButton> loginBtn() const { return loginBtn_; }
    std::shared_ptr<CommonThirdLoginView> thirdLoginView() const { return thirdLoginView_; }

private:
    void createViews();
    void layoutViews();
    void createThirdLoginView();

    std::weak_ptr<LoginViewsManagerDelegate> delegate_;
    LoginViewController* viewController_;
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<CommonTextField> phoneNumberTf_;
    std::shared_ptr<CommonTextField> passwordTf_;
    std::shared_ptr<UIButton> forgetPwdButton_;
    std::shared_ptr<LightRedButton> loginBtn_;
    std::shared_ptr<CommonThirdLoginView> thirdLoginView_;
};
