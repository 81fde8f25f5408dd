/*
 * Creates the three password fields and the "确定" button inside the base class's scroll view, then
 * stacks them. The first row is sized from the screen width, each later row is pinned below the
 * previous one, and the button closes the scroll content.
 */
#include "Modules/My/ChangePwdViewManager.h"

#include "Common/AccountForm.h"
#include "Common/AppTheme.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "UIKit/UIScrollView.h"

namespace {

std::shared_ptr<CommonTextField> makePasswordField(const std::string& placeholder) {
    return AccountForm::makeField(placeholder, UIKeyboardType::Default, true, AppTheme::commonSmallFont());
}

}  // namespace

void ChangePwdViewManager::createViews() {
    originPasswordTf_ = makePasswordField("请输入旧密码");
    newPasswordTf_ = makePasswordField("请输入新密码");
    renewPasswordTf_ = makePasswordField("请再次输入新密码");
    for (const auto& field : {originPasswordTf_, newPasswordTf_, renewPasswordTf_}) scrollView()->addSubview(field);

    okBtn_ = LightRedButton::newInstance("确定", defaultFont(15));
    scrollView()->addSubview(okBtn_);
}

void ChangePwdViewManager::layoutViews() {
    const CGSize size = screenSize();
    AccountForm::pinFirstRow(originPasswordTf_, size.width);
    // Each later row passes the first field as its last argument, so all three rows below it share
    // the same reference view.
    AccountForm::pinRowBelow(newPasswordTf_, originPasswordTf_, originPasswordTf_);
    AccountForm::pinRowBelow(renewPasswordTf_, newPasswordTf_, originPasswordTf_);
    AccountForm::pinRowBelow(okBtn_, renewPasswordTf_, originPasswordTf_);
    AccountForm::pinContentEnd(okBtn_, scrollView(), 4, size.height);
}
