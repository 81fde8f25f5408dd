#pragma once
#include <memory>
#include <string>

#include "Foundation/NSJSONSerialization.h"
#include "Common/BaseViewController.h"
#include "Modules/Account/ResetPwdViewControllerViewManagerDelgate.h"

class ResetPwdViewControllerViewManager;

// "忘记密码": sets a new password with the phone number and an SMS code sent to it, then goes back.
class ResetPwdViewController : public BaseViewController, public ResetPwdViewControllerViewManagerDelgate {
public:
    ResetPwdViewController() = default;
    ~ResetPwdViewController() override;

    void viewDidLoad() override;

    void sendVerificationCodeButtonClick(ResetPwdViewControllerViewManager& manager, const std::string& phoneNumber) override;
    void okButtonClick(ResetPwdViewControllerViewManager& manager, const std::string& phoneNumber,
                       const std::string& captchaNumber, const std::string& pwd) override;

    std::shared_ptr<ResetPwdViewControllerViewManager> viewsManager() const { return viewsManager_; }

private:
    void handleCodeAnswer(const JSON& answer);
    void handleResetAnswer(const JSON& answer);

    std::shared_ptr<ResetPwdViewControllerViewManager> viewsManager_;
};
