#pragma once
#include <memory>

#include "Common/AccountFormFlow.h"
#include "Common/BaseViewController.h"

class ThirdLoginBindPhoneViewManager;

// "关联设置": binds a phone number and a password to the signed-in account (one made by a QQ, WeChat or
// Weibo login). Asks the platform for an SMS code to a free number, then stores number and password and
// goes back.
class ThirdLoginBindPhoneViewController : public BaseViewController {
public:
    ThirdLoginBindPhoneViewController() = default;

    void viewDidLoad() override;

    std::shared_ptr<ThirdLoginBindPhoneViewManager> viewsManager() const { return viewsManager_; }

private:
    void submitCodeRequestOnTap();
    void handleCodeAnswer(const JSON& answer, const AccountFormFlow::Entries& entries);
    void submitBindingOnTap();
    void handleBindingAnswer(const JSON& answer, const AccountFormFlow::Entries& entries);

    std::shared_ptr<ThirdLoginBindPhoneViewManager> viewsManager_;
};
