#pragma once
#include <memory>
#include <optional>
#include <string>

#include "Foundation/NSJSONSerialization.h"
#include "Modules/Account/LoginRegisterBaseViewController.h"
#include "Modules/Account/RegisterPhoneNumViewsManagerDelegate.h"

class RegisterPhoneNumViewsManager;

// "注册新用户", registration step 1: checks the phone number, makes sure no account has it, has a
// registration code sent to it and opens the code step with the number.
class RegisterPhoneNumViewController : public LoginRegisterBaseViewController,
                                       public RegisterPhoneNumViewsManagerDelegate {
public:
    RegisterPhoneNumViewController() = default;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // "下一步": checks the phone field's text.
    void nextBtnClick();
    // Checks the number (absent when the field has none) and starts the existence check.
    void checkPhoneNumber(const std::optional<std::string>& phoneNumber);
    // "登录": back to the login screen, without the login hand-back.
    void goToLogin();
    void viewsManagerDidClickEULAButton(RegisterPhoneNumViewsManager& manager) override;

    std::shared_ptr<RegisterPhoneNumViewsManager> viewsManager() const { return viewsManager_; }
    const std::optional<std::string>& currentPhoneNumber() const { return currentPhoneNumber_; }

private:
    void handleExistenceAnswer(const JSON& answer);
    void sendRegistrationCode();
    void handleCodeAnswer(const JSON& answer);

    std::shared_ptr<RegisterPhoneNumViewsManager> viewsManager_;
    std::optional<std::string> currentPhoneNumber_;
};
