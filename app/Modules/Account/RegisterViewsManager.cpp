#include "Modules/Account/RegisterViewsManager.h"

#include "Common/UIKitHelpers.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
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
    scrollView_ = std::make_shared<UIScrollView>(CGRectZero);
    scrollView_->setAlwaysBounceVertical(true);
    scrollView_->setKeyboardDismissMode(UIScrollViewKeyboardDismissMode::OnDrag);
    registerVC_.view()->addSubview(scrollView_);

    nickNameTf_ = CommonTextField::newInstance();
    nickNameTf_->setPlaceholder("姓名");
    scrollView_->addSubview(nickNameTf_);

    pwdTf_ = CommonTextField::newInstance();
    pwdTf_->setPlaceholder("请设置您的登录密码");
    pwdTf_->setSecureTextEntry(true);
    scrollView_->addSubview(pwdTf_);

    registerBtn_ = LightRedButton::newInstance("立即注册", defaultFont(15));
    scrollView_->addSubview(registerBtn_);
}

void RegisterViewsManager::layoutViews() {
    const double width = registerVC_.view()->bounds().size.width;
    Layout::pinEdgesToSuperview(scrollView_);

    Layout::pinEdgeToSuperview(nickNameTf_, LayoutEdge::Leading, 20);
    Layout::pinEdgeToSuperview(nickNameTf_, LayoutEdge::Trailing, 20);
    Layout::pinEdgeToSuperview(nickNameTf_, LayoutEdge::Top, 20);
    Layout::setDimensions(nickNameTf_, CGSizeMake(width - 40, 35));

    Layout::pinEdgeToSuperview(pwdTf_, LayoutEdge::Leading, 20);
    Layout::pinEdgeToSuperview(pwdTf_, LayoutEdge::Trailing, 20);
    Layout::pinEdge(pwdTf_, LayoutEdge::Top, LayoutEdge::Bottom, nickNameTf_, 10);
    Layout::setDimensions(pwdTf_, CGSizeMake(width - 40, 35));

    Layout::pinEdge(registerBtn_, LayoutEdge::Leading, LayoutEdge::Leading, nickNameTf_);
    Layout::pinEdge(registerBtn_, LayoutEdge::Trailing, LayoutEdge::Trailing, nickNameTf_);
    Layout::pinEdge(registerBtn_, LayoutEdge::Top, LayoutEdge::Bottom, pwdTf_, 10);
    Layout::setDimension(registerBtn_, LayoutDimension::Height, 35);
}
