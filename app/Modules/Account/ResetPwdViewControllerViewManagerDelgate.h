#pragma once
#include <string>

class ResetPwdViewControllerViewManager;

// What the password reset form reports to its screen. Both operations are optional: the defaults do nothing.
class ResetPwdViewControllerViewManagerDelgate {
public:
    virtual ~ResetPwdViewControllerViewManagerDelgate() = default;
    // The number belongs to an account and a code may be sent to it.
    virtual void sendVerificationCodeButtonClick(ResetPwdViewControllerViewManager&, const std::string& /*phoneNumber*/) {}
    // "确定" was tapped and every field passed the checks (all trimmed).
    virtual void okButtonClick(ResetPwdViewControllerViewManager&, const std::string& /*phoneNumber*/,
                               const std::string& /*captchaNumber*/, const std::string& /*pwd*/) {}
};
