/*
 * Creates the last step's name field, password field and "立即注册" on the scroll view, then stacks
 * them as form rows 10 points apart. Every row takes its side edges from the name field.
 */
#include "Modules/Account/RegisterViewsManager.h"

#include "Common/AccountForm.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "UIKit/UIScrollView.h"

void RegisterViewsManager::createViews() {
    nickNameTf_ = AccountForm::makeField("姓名");
    scrollView()->addSubview(nickNameTf_);

    pwdTf_ = AccountForm::makeField("请设置您的登录密码", UIKeyboardType::Default, true);
    scrollView()->addSubview(pwdTf_);

    registerBtn_ = LightRedButton::newInstance("立即注册", defaultFont(15));
    scrollView()->addSubview(registerBtn_);
}

void RegisterViewsManager::layoutViews() {
    AccountForm::pinFirstRow(nickNameTf_, screenSize().width);
    AccountForm::pinRowBelow(pwdTf_, nickNameTf_, nickNameTf_, 10);
    AccountForm::pinRowBelow(registerBtn_, pwdTf_, nickNameTf_, 10);
}
