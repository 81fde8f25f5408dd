#pragma once
#include <memory>
#include <string>

#include "Common/AccountFormFlow.h"
#include "Modules/Account/LoginRegisterBaseViewController.h"

class RegisterViewsManager;

// "设置账号信息", registration step 3: stores the new account's name and password on the platform,
// announces the login and returns to the screen below the login screen, where the hand-back runs.
class RegisterViewController : public LoginRegisterBaseViewController {
public:
    RegisterViewController() = default;

    void viewDidLoad() override;

    // Ends the login chain after the platform stored name and password.
    void registerSuccess();

    std::shared_ptr<RegisterViewsManager> viewsManager() const { return viewsManager_; }

private:
    // "立即注册" checks both fields and sends them.
    void submitAccountOnTap();
    void handleAnswer(const JSON& answer, const AccountFormFlow::Entries& sent);

    std::shared_ptr<RegisterViewsManager> viewsManager_;
};
