#pragma once
#include <memory>
#include <optional>
#include <string>

#include "Common/AccountFormFlow.h"
#include "Modules/Account/LoginRegisterBaseViewController.h"

class RegisterPhoneNumViewsManager;

// "注册新用户", registration step 1: checks the phone number, makes sure no account has it, has a
// registration code sent to it and opens the code step with the number.
class RegisterPhoneNumViewController : public LoginRegisterBaseViewController {
public:
    RegisterPhoneNumViewController() = default;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // "登录": back to the login screen, without the login hand-back.
    void goToLogin();

    std::shared_ptr<RegisterPhoneNumViewsManager> viewsManager() const { return viewsManager_; }

private:
    void handleExistenceAnswer(const JSON& answer, const AccountFormFlow::Entries& entries);
    void sendRegistrationCode();
    void goToCodeStep();

    std::shared_ptr<RegisterPhoneNumViewsManager> viewsManager_;
    std::optional<std::string> currentPhoneNumber_;
};
