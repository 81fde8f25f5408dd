#pragma once
#include <string>

class ThirdLoginBindPhoneViewManager;

// What the phone binding form reports to its screen. Both operations are optional: the defaults do nothing.
class ThirdLoginBindPhoneViewManagerDelegate {
public:
    virtual ~ThirdLoginBindPhoneViewManagerDelegate() = default;
    // "获取验证码" was tapped with a (trimmed) phone number.
    virtual void sendVerificationCodeButtonClick(ThirdLoginBindPhoneViewManager&, const std::string& /*phoneNumber*/) {}
    // "确定" was tapped and every field holds something (all trimmed).
    virtual void okButtonClick(ThirdLoginBindPhoneViewManager&, const std::string& /*phoneNumber*/,
                               const std::string& /*captchaNumber*/, const std::string& /*pwd*/) {}
};
