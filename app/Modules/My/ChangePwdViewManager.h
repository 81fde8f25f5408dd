/*
 * Declares the view manager of the password change screen. It builds and lays out its fields in
 * AccountFormViews' two hooks and exposes them read-only, so the screen can wire them into its
 * submit flow.
 */
#pragma once
#include <memory>

#include "Common/AccountFormViews.h"

class CommonTextField;
class LightRedButton;
class UIViewController;

// The form of the password change screen: old password, new password, new password again and "确定".
class ChangePwdViewManager : public AccountFormViews {
public:
    // The controller goes only to AccountFormViews; this class keeps no reference of its own.
    explicit ChangePwdViewManager(UIViewController& viewController) : AccountFormViews(viewController) {}

    std::shared_ptr<CommonTextField> originPasswordTf() const { return originPasswordTf_; }
    std::shared_ptr<CommonTextField> newPasswordTf() const { return newPasswordTf_; }
    std::shared_ptr<CommonTextField> renewPasswordTf() const { return renewPasswordTf_; }
    std::shared_ptr<LightRedButton> okBtn() const { return okBtn_; }

private:
    void createViews() override;
    void layoutViews() override;

    std::shared_ptr<CommonTextField> originPasswordTf_;
    std::shared_ptr<CommonTextField> newPasswordTf_;
    std::shared_ptr<CommonTextField> renewPasswordTf_;
    std::shared_ptr<LightRedButton> okBtn_;
};
