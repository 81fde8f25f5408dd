/*
 * Declares the last registration step's views manager. It overrides the creation and layout hooks
 * of AccountFormViews and exposes the name field, password field and button it makes, all of which
 * stay null until createViews runs.
 */
#pragma once
#include <memory>

#include "Common/AccountFormViews.h"

class CommonTextField;
class LightRedButton;
class UIViewController;

// The views of the registration's last step: name, login password and "立即注册".
class RegisterViewsManager : public AccountFormViews {
public:
    explicit RegisterViewsManager(UIViewController& registerVC) : AccountFormViews(registerVC) {}

    std::shared_ptr<CommonTextField> nickNameTf() const { return nickNameTf_; }
    std::shared_ptr<CommonTextField> pwdTf() const { return pwdTf_; }
    std::shared_ptr<LightRedButton> registerBtn() const { return registerBtn_; }

private:
    void createViews() override;
    void layoutViews() override;

    std::shared_ptr<CommonTextField> nickNameTf_;
    std::shared_ptr<CommonTextField> pwdTf_;
    std::shared_ptr<LightRedButton> registerBtn_;
};
