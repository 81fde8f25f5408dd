#include "Modules/Account/RegisterPhoneNumViewsManager.h"

#include "Common/AppTheme.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "Foundation/StringHelpers.h"
#include "Foundation/WeakBind.h"
#include "Modules/Account/AccountForm.h"
#include "Modules/Account/RegisterPhoneNumViewController.h"
#include "Modules/Account/RegisterPhoneNumViewsManagerDelegate.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIButton.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScrollView.h"

std::shared_ptr<RegisterPhoneNumViewsManager> RegisterPhoneNumViewsManager::create(
    RegisterPhoneNumViewController& registerVC) {
    return std::shared_ptr<RegisterPhoneNumViewsManager>(new RegisterPhoneNumViewsManager(registerVC));
}

RegisterPhoneNumViewsManager::RegisterPhoneNumViewsManager(RegisterPhoneNumViewController& registerVC)
    : registerVC_(registerVC) {}

void RegisterPhoneNumViewsManager::buildViews() {
    createViews();
    layoutViews();
}

void RegisterPhoneNumViewsManager::createViews() {
    scrollView_ = AccountForm::addScrollView(*registerVC_.view());

    phoneNumberTf_ = AccountForm::makeField("手机号", UIKeyboardType::NumberPad);
    phoneNumberTf_->setDelegate(sharedAs<RegisterPhoneNumViewsManager>());
    scrollView_->addSubview(phoneNumberTf_);

    nextStepButton_ = LightRedButton::newInstance("下一步", defaultFont(15));
    scrollView_->addSubview(nextStepButton_);

    tipsL_ = makeLabel(AppTheme::lightTextColor(), defaultFont(12));
    tipsL_->setText("注册账号表示同意");
    scrollView_->addSubview(tipsL_);

    EULABtn_ = std::make_shared<UIButton>(CGRectZero);
    EULABtn_->setTitle("《Carivo网用户条款》", UIControlStateNormal);
    EULABtn_->setTitleColor(AppTheme::themeColor(), UIControlStateNormal);
    EULABtn_->titleLabel()->setFont(defaultFont(12));
    EULABtn_->addTarget(weakBind(this, [](RegisterPhoneNumViewsManager& self, UIControl&) { self.eulaButtonClick(); }),
                        UIControlEventTouchUpInside);
    scrollView_->addSubview(EULABtn_);
}

void RegisterPhoneNumViewsManager::layoutViews() {
    const double width = registerVC_.view()->bounds().size.width;
    const double labelWidth = tipsL_->sizeThatFits(CGSizeZero).width;
    const double linkWidth = EULABtn_->sizeThatFits(CGSizeZero).width;
    Layout::pinEdgesToSuperview(scrollView_);

    AccountForm::pinFirstRow(phoneNumberTf_, width);
    AccountForm::pinRowBelow(nextStepButton_, phoneNumberTf_, phoneNumberTf_);

    Layout::pinEdge(tipsL_, LayoutEdge::Top, LayoutEdge::Bottom, nextStepButton_, 15);
    Layout::pinEdgeToSuperview(tipsL_, LayoutEdge::Leading, (width - labelWidth - linkWidth) * 0.5);
    Layout::setDimension(tipsL_, LayoutDimension::Height, 0, NSLayoutRelation::GreaterThanOrEqual);
    Layout::setDimension(tipsL_, LayoutDimension::Width, 0, NSLayoutRelation::GreaterThanOrEqual);

    Layout::pinEdge(EULABtn_, LayoutEdge::Leading, LayoutEdge::Trailing, tipsL_);
    Layout::alignAxis(EULABtn_, LayoutAxis::CenterY, tipsL_);
    Layout::setDimension(EULABtn_, LayoutDimension::Height, 0, NSLayoutRelation::GreaterThanOrEqual);
    Layout::setDimension(EULABtn_, LayoutDimension::Width, 0, NSLayoutRelation::GreaterThanOrEqual);
}

void RegisterPhoneNumViewsManager::eulaButtonClick() {
    if (auto target = delegate()) target->viewsManagerDidClickEULAButton(*this);
}

std::optional<bool> RegisterPhoneNumViewsManager::textField_shouldChangeCharactersInRange_replacementString(
    UITextField& textField, NSRange, const std::string& string) {
    if (&textField != phoneNumberTf_.get()) return true;
    return utf16Length(textField.text() + string) <= kMaximumPhoneLength;
}
