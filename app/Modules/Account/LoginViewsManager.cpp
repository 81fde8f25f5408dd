#include "Modules/Account/LoginViewsManager.h"

#include "Common/AppTheme.h"
#include "Common/ScreenOverlays.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "Foundation/StringHelpers.h"
#include "Foundation/WeakBind.h"
#include "Modules/Account/AccountForm.h"
#include "Modules/Account/CommonThirdLoginView.h"
#include "Modules/Account/LoginViewController.h"
#include "Modules/Account/LoginViewsManagerDelegate.h"
#include "SDK/QQApiInterface.h"
#include "SDK/WXApi.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIButton.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScrollView.h"

namespace {

constexpr double kSideMargin = AccountForm::kSideMargin;
constexpr double kRowSpacing = AccountForm::kRowSpacing;
// The login button's bottom lies 170 + h below the content's top (h: the fitted height of
// "忘记密码？"); ending the content 234 + h − 64 further makes it exactly H − 64 tall.
constexpr double kContentBelowFormBase = 234;
constexpr double kNavigationBarsHeight = 64;

}  // namespace

void LoginViewsManager::buildViews() {
    createViews();
    layoutViews();
}

void LoginViewsManager::createViews() {
    scrollView_ = AccountForm::addScrollView(*viewController_->view());

    phoneNumberTf_ = AccountForm::makeField("手机号", UIKeyboardType::NumberPad);
    phoneNumberTf_->setDelegate(weakAs<LoginViewsManager>());
    scrollView_->addSubview(phoneNumberTf_);

    passwordTf_ = AccountForm::makeField("密码", UIKeyboardType::Default, true);
    scrollView_->addSubview(passwordTf_);

    loginBtn_ = LightRedButton::newInstance("登录", defaultFont(15));
    loginBtn_->addTarget(weakBind(this, [](LoginViewsManager& self, UIControl&) { self.loginButtonClick(); }),
                         UIControlEventTouchUpInside);
    scrollView_->addSubview(loginBtn_);

    forgetPwdButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    forgetPwdButton_->setTitle(std::string("忘记密码？"), UIControlStateNormal);
    forgetPwdButton_->setTitleColor(AppTheme::themeColor(), UIControlStateNormal);
    forgetPwdButton_->titleLabel()->setFont(defaultFont(12));
    forgetPwdButton_->addTarget(weakBind(this, [](LoginViewsManager& self, UIControl&) { self.forgetPwdButtonClick(); }),
                                UIControlEventTouchUpInside);
    scrollView_->addSubview(forgetPwdButton_);

    createThirdLoginView();
}

void LoginViewsManager::createThirdLoginView() {
    std::vector<ThirdLoginPlatform> platforms;
    if (QQApiInterface::isQQInstalled()) platforms.push_back(ThirdLoginPlatform::QQ);
    platforms.push_back(ThirdLoginPlatform::WB);
    if (WXApi::isWXAppInstalled()) platforms.push_back(ThirdLoginPlatform::WX);
    thirdLoginView_ = CommonThirdLoginView::create(platforms);
    scrollView_->addSubview(thirdLoginView_);

    // The strip's closures refer to the manager without owning it.
    auto weakSelf = weakAs<LoginViewsManager>();
    auto report = [weakSelf](bool (LoginViewsManagerDelegate::*operation)(LoginViewsManager&)) {
        return [weakSelf, operation] {
            auto self = weakSelf.lock();
            if (!self) return;
            if (auto delegate = self->delegate()) ((*delegate).*operation)(*self);
        };
    };
    thirdLoginView_->qqLoginCallBack = report(&LoginViewsManagerDelegate::viewsManagerDidClickQQLoginButton);
    thirdLoginView_->wbLoginCallBack = report(&LoginViewsManagerDelegate::viewsManagerDidClickWBLoginButton);
    thirdLoginView_->wxLoginCallBack = report(&LoginViewsManagerDelegate::viewsManagerDidClickWXLoginButton);
}

void LoginViewsManager::layoutViews() {
    CGSize rootSize = viewController_->view()->bounds().size;
    double width = rootSize.width;
    double height = rootSize.height;

    Layout::pinEdgesToSuperview(scrollView_);

    AccountForm::pinFirstRow(phoneNumberTf_, width);
    AccountForm::pinRowBelow(passwordTf_, phoneNumberTf_, phoneNumberTf_);

    forgetPwdButton_->sizeToFit();
    CGSize forgetSize = forgetPwdButton_->frame().size;
    Layout::pinEdgeToSuperview(forgetPwdButton_, LayoutEdge::Leading, kSideMargin);
    Layout::pinEdge(forgetPwdButton_, LayoutEdge::Top, LayoutEdge::Bottom, passwordTf_, kRowSpacing);
    Layout::setDimensions(forgetPwdButton_, forgetSize);

    AccountForm::pinRowBelow(loginBtn_, forgetPwdButton_, phoneNumberTf_);
    // Ends the content (h + 234 − H) below the login button: the content is H − 64 tall.
    Layout::pinEdgeToSuperview(loginBtn_, LayoutEdge::Bottom, height - (forgetSize.height + kContentBelowFormBase));

    // The strip spans the content's width and ends at the content's bottom.
    double contentHeight = height - kNavigationBarsHeight;
    double stripHeight = thirdLoginView_->frame().size.height;
    Layout::pinEdgeToSuperview(thirdLoginView_, LayoutEdge::Leading);
    Layout::pinEdgeToSuperview(thirdLoginView_, LayoutEdge::Top, contentHeight - stripHeight);
    Layout::setDimensions(thirdLoginView_, CGSizeMake(width, stripHeight));
    Layout::pinEdgeToSuperview(thirdLoginView_, LayoutEdge::Trailing);
    Layout::pinEdgeToSuperview(thirdLoginView_, LayoutEdge::Bottom);
}

void LoginViewsManager::resignKeyboard() {
    if (phoneNumberTf_ && phoneNumberTf_->isFirstResponder()) phoneNumberTf_->resignFirstResponder();
    if (passwordTf_ && passwordTf_->isFirstResponder()) passwordTf_->resignFirstResponder();
}

void LoginViewsManager::forgetPwdButtonClick() {
    if (auto delegate = this->delegate()) delegate->viewsManagerDidClickForgetPwdButton(*this);
}

void LoginViewsManager::loginButtonClick() {
    std::string phone = trimWhitespace(phoneNumberTf_->text());
    if (phone.empty()) {
        ScreenOverlays::showMessage("请输入手机号");
        return;
    }
    std::string password = trimWhitespace(passwordTf_->text());
    if (password.empty()) {
        ScreenOverlays::showMessage("请输入密码");
        return;
    }
    if (auto delegate = this->delegate()) delegate->viewsManagerDidClickLoginButton(*this, phone, password);
}

std::optional<bool> LoginViewsManager::textField_shouldChangeCharactersInRange_replacementString(
    UITextField& textField, NSRange /*range*/, const std::string& string) {
    if (&textField != phoneNumberTf_.get()) return true;
    return graphemeCount(textField.text() + string) <= kPhoneNumberMaxLength;
}
