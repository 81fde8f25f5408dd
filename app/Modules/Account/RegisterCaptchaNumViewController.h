#pragma once
#include <memory>
#include <optional>
#include <string>

#include "Common/AccountFormFlow.h"
#include "Modules/Account/LoginRegisterBaseViewController.h"

class RegisterCaptchaNumViewsManager;

// "使用手机号注册", registration step 2: the user types the SMS code sent to the number; the platform
// exchanges number and code for the new account's access token, the login is stored and the name and
// password step opens.
class RegisterCaptchaNumViewController : public LoginRegisterBaseViewController {
public:
    RegisterCaptchaNumViewController() = default;
    ~RegisterCaptchaNumViewController() override;

    const std::optional<std::string>& phoneNumber() const { return phoneNumber_; }
    void setPhoneNumber(std::optional<std::string> phoneNumber) { phoneNumber_ = std::move(phoneNumber); }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // The resend button's action: has a new registration code sent to the number.
    void sendCaptchaNum();
    // Opens the name and password step with the login hand-back.
    void goToRegister();

    std::shared_ptr<RegisterCaptchaNumViewsManager> viewsManager() const { return viewsManager_; }

private:
    // "下一步" exchanges number and code for an access token.
    void submitCodeOnTap();
    void handleBindingAnswer(const JSON& answer, const AccountFormFlow::Entries& entries);

    std::optional<std::string> phoneNumber_;
    std::shared_ptr<RegisterCaptchaNumViewsManager> viewsManager_;
};
