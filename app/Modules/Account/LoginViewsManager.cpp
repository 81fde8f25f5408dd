/*
 * Fills the login form for LoginViewsManager: createViews adds the rows and the quick-login strip
 * to the scroll view, and layoutViews pins them from the screen size so the content is exactly the
 * screen height minus 64. The strip offers QQ and WeChat only when their apps are installed. Its
 * closures forward taps to the delegate's operations through member pointers, looking up the
 * manager and the delegate again on every tap.
 */
#include "Modules/Account/LoginViewsManager.h"

#include "Common/AccountForm.h"
#include "Common/AppTheme.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "Foundation/WeakBind.h"
#include "Modules/Account/CommonThirdLoginView.h"
#include "Modules/Account/LoginViewController.h"
#include "Modules/Account/LoginViewsManagerDelegate.h"
#include "Modules/Account/PhoneNumberFieldLimit.h"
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

LoginViewsManager::LoginViewsManager(LoginViewController& viewController) : AccountFormViews(viewController) {}

void LoginViewsManager::createViews() {
    phoneNumberTf_ = AccountForm::makeField("手机号", UIKeyboardType::NumberPad);
    // Kept in a member for the manager's lifetime; dropping it would lift the 11-character limit.
    phoneNumberLimit_ = PhoneNumberFieldLimit::attach(*phoneNumberTf_);
    scrollView()->addSubview(phoneNumberTf_);

    passwordTf_ = AccountForm::makeField("密码", UIKeyboardType::Default, true);
    scrollView()->addSubview(passwordTf_);

    loginBtn_ = LightRedButton::newInstance("登录", defaultFont(15));
    scrollView()->addSubview(loginBtn_);

    forgetPwdButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    forgetPwdButton_->setTitle(std::string("忘记密码？"), UIControlStateNormal);
    forgetPwdButton_->setTitleColor(AppTheme::themeColor(), UIControlStateNormal);
    forgetPwdButton_->titleLabel()->setFont(defaultFont(12));
    forgetPwdButton_->addTarget(
        weakBind(this, [](LoginViewsManager& self, UIControl&) { self.forgetPwdButtonClick(); }),
        UIControlEventTouchUpInside);
    scrollView()->addSubview(forgetPwdButton_);

    createThirdLoginView();
}

void LoginViewsManager::createThirdLoginView() {
    std::vector<ThirdLoginPlatform> platforms;
    // The order is QQ, Weibo, WeChat. Weibo is always listed, so create never returns nullptr
    // here; with neither app installed the lone Weibo button takes the full width.
    if (QQApiInterface::isQQInstalled()) platforms.push_back(ThirdLoginPlatform::QQ);
    platforms.push_back(ThirdLoginPlatform::WB);
    if (WXApi::isWXAppInstalled()) platforms.push_back(ThirdLoginPlatform::WX);
    thirdLoginView_ = CommonThirdLoginView::create(platforms);
    scrollView()->addSubview(thirdLoginView_);

    // The strip's closures refer to the manager without owning it.
    auto weakSelf = weakAs<LoginViewsManager>();
    // Turns a delegate member pointer into a closure. An expired manager or a missing delegate
    // makes the tap do nothing, and the operation's result is discarded.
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
    CGSize rootSize = screenSize();
    double width = rootSize.width;
    double height = rootSize.height;

    AccountForm::pinFirstRow(phoneNumberTf_, width);
    AccountForm::pinRowBelow(passwordTf_, phoneNumberTf_, phoneNumberTf_);

    // Sized before its frame is read, so h below is the fitted height.
    forgetPwdButton_->sizeToFit();
    CGSize forgetSize = forgetPwdButton_->frame().size;
    Layout::pinEdgeToSuperview(forgetPwdButton_, LayoutEdge::Leading, kSideMargin);
    Layout::pinEdge(forgetPwdButton_, LayoutEdge::Top, LayoutEdge::Bottom, passwordTf_, kRowSpacing);
    Layout::setDimensions(forgetPwdButton_, forgetSize);

    // With H = 667 and h = 15 the login button's bottom sits 185 below the content's top and the
    // inset below it is 667 − 249 = 418, so the content ends at 603 = 667 − 64.
    AccountForm::pinRowBelow(loginBtn_, forgetPwdButton_, phoneNumberTf_);
    // Ends the content (h + 234 − H) below the login button: the content is H − 64 tall.
    Layout::pinEdgeToSuperview(loginBtn_, LayoutEdge::Bottom, height - (forgetSize.height + kContentBelowFormBase));

    // The strip spans the content's width and ends at the content's bottom.
    double contentHeight = height - kNavigationBarsHeight;
    double stripHeight = thirdLoginView_->frame().size.height;
    Layout::pinEdgeToSuperview(thirdLoginView_, LayoutEdge::Leading);
    // The strip's top is the content height less its own height. With H = 667 and a 130-high strip
    // it starts at 473 and ends at 603, where the bottom pin also puts it.
    Layout::pinEdgeToSuperview(thirdLoginView_, LayoutEdge::Top, contentHeight - stripHeight);
    Layout::setDimensions(thirdLoginView_, CGSizeMake(width, stripHeight));
    Layout::pinEdgeToSuperview(thirdLoginView_, LayoutEdge::Trailing);
    Layout::pinEdgeToSuperview(thirdLoginView_, LayoutEdge::Bottom);
}

void LoginViewsManager::forgetPwdButtonClick() {
    // Without a delegate the tap is dropped.
    if (auto delegate = this->delegate()) delegate->viewsManagerDidClickForgetPwdButton(*this);
}
