#include "Modules/Account/RegisterViewsManager.h"

#include "Common/UIKitHelpers.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "Foundation/WeakBind.h"
#include "Modules/Account/AccountForm.h"
#include "Modules/Account/RegisterViewController.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIScrollView.h"

std::shared_ptr<RegisterViewsManager> RegisterViewsManager::create(RegisterViewController& registerVC) {
    return std::shared_ptr<RegisterViewsManager>(new RegisterViewsManager(registerVC));
}

RegisterViewsManager::RegisterViewsManager(RegisterViewController& registerVC) : registerVC_(registerVC) {}

void RegisterViewsManager::buildViews() {
    createViews();
    layoutViews();
}

void RegisterViewsManager::createViews() {
    scrollView_ = AccountForm::addScrollView(*registerVC_.view());

    nickNameTf_ = AccountForm::makeField("姓名");
    scrollView_->addSubview(nickNameTf_);

    pwdTf_ = AccountForm::makeField("请设置您的登录密码", UIKeyboardType::Default, true);
    scrollView_->addSubview(pwdTf_);

    registerBtn_ = LightRedButton::newInstance("立即注册", defaultFont(15));
    scrollView_->addSubview(registerBtn_);
}

void RegisterViewsManager::layoutViews() {
    const double width = registerVC_.view()->bounds().size.width;
    Layout::pinEdgesToSuperview(scrollView_);

    AccountForm::pinFirstRow(nickNameTf_, width);
    AccountForm::pinRowBelow(pwdTf_, nickNameTf_, nickNameTf_, 10);
    AccountForm::pinRowBelow(registerBtn_, pwdTf_, nickNameTf_, 10);
}
