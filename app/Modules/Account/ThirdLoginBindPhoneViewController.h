#pragma once
#include <memory>
#include <optional>
#include <string>

#include "Foundation/NSJSONSerialization.h"
#include "Common/BaseViewController.h"
#include "Modules/Account/ThirdLoginBindPhoneViewManagerDelegate.h"

class ThirdLoginBindPhoneViewManager;

// "关联设置": binds a phone number and a password to the signed-in account (one made by a QQ, WeChat or
// Weibo login). Asks the platform for an SMS code to a free number, then stores number and password and
// goes back.
class ThirdLoginBindPhoneViewController : public BaseViewController, public ThirdLoginBindPhoneViewManagerDelegate {
public:
    ThirdLoginBindPhoneViewController() = default;
    ~ThirdLoginBindPhoneViewController() override;

    void viewDidLoad() override;

    void sendVerificationCodeButtonClick(ThirdLoginBindPhoneViewManager& manager, const std::string& phoneNumber) override;
    void okButtonClick(ThirdLoginBindPhoneViewManager& manager, const std::string& phoneNumber,
                       const std::string& captchaNumber, const std::string& pwd) override;

    std::shared_ptr<ThirdLoginBindPhoneViewManager> viewsManager() const { return viewsManager_; }

private:
    void handleCodeAnswer(const JSON& answer);
    void handleBindingAnswer(const JSON& answer);

    std::shared_ptr<ThirdLoginBindPhoneViewManager> viewsManager_;
    std::optional<std::string> willSetPwdPhone_;
};
