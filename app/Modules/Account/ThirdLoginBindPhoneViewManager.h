#pragma once
#include <memory>

#include "Modules/Account/PhoneCodeFormViews.h"

// The form of the phone binding screen: phone number, SMS code with its get-code button and resend
// countdown, password and "确定".
class ThirdLoginBindPhoneViewManager : public PhoneCodeFormViews {
public:
    explicit ThirdLoginBindPhoneViewManager(UIViewController& viewController)
        : PhoneCodeFormViews(viewController, {"设置密码"}) {}

    std::shared_ptr<CommonTextField> pwdTf() const { return passwordFields().at(0); }
};
