#pragma once
#include <memory>
#include <optional>
#include <string>

#include "Foundation/NSJSONSerialization.h"
#include "Modules/Account/LoginRegisterBaseViewController.h"
#include "Modules/Account/RegisterCaptchaNumViewsManagerDelegate.h"

class RegisterCaptchaNumViewsManager;

// "使用手机号注册", registration step 2: the user types the SMS code sent to the number; the platform
// exchanges number and code for the new account's access token, the login is stored and the name and
// password step opens.
class RegisterCaptchaNumViewController : public LoginRegisterBaseViewController,
                                         public RegisterCaptchaNumViewsManagerDelegate {
public:
    RegisterCaptchaNumViewController() = default;
    ~RegisterCaptchaNumViewController() override;

    const std::optional<std::string>& phoneNumber() const { return phoneNumber_; }
    void setPhoneNumber(std::optional<std::string> phoneNumber) { phoneNumber_ = std::move(phoneNumber); }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // "下一步": verifies the code field's text.
    void nextStepBtnClick();
    void viewsManagerReSendCaptchaButtonClick(RegisterCaptchaNumViewsManager& manager) override;
    // Has a new registration code sent to the number.
    void sendCaptchaNum();
    // Exchanges number and code (absent when the field has none) for an access token.
    void bindPhone(const std::optional<std::string>& captcha);
    // Opens the name and password step with the login hand-back.
    void goToRegister();

    std::shared_ptr<RegisterCaptchaNumViewsManager> viewsManager() const { return viewsManager_; }
    const std::optional<std::string>& currentCaptchaNum() const { return currentCaptchaNum_; }

private:
    void handleResendAnswer(const JSON& answer);
    void handleBindingAnswer(const JSON& answer);

    std::optional<std::string> phoneNumber_;
    std::shared_ptr<RegisterCaptchaNumViewsManager> viewsManager_;
    std::optional<std::string> currentCaptchaNum_;
};
