#pragma once
#include <memory>
#include <string>

#include "Common/AccountFormFlow.h"
#include "Common/BaseViewController.h"

class ResetPwdViewControllerViewManager;

// "忘记密码": sets a new password with the phone number and an SMS code sent to it, then goes back.
class ResetPwdViewController : public BaseViewController {
public:
    ResetPwdViewController() = default;

    void viewDidLoad() override;

    std::shared_ptr<ResetPwdViewControllerViewManager> viewsManager() const { return viewsManager_; }

private:
    // Asks for a reset code for the number the existence check accepted.
    void sendVerificationCode(const std::string& phoneNumber);
    void submitResetOnTap();
    void handleResetAnswer(const JSON& answer, const AccountFormFlow::Entries& entries);

    std::shared_ptr<ResetPwdViewControllerViewManager> viewsManager_;
};
