/*
 * Builds the registration phone-number step's views and lays them out. The number field and "下一步"
 * are placed as form rows, and under them comes the terms line: a label and a link button side by
 * side, centred together as a pair. phoneNumberLimit_ keeps the field's length limit alive for as
 * long as this manager lives.
 */
#include "Modules/Account/RegisterPhoneNumViewsManager.h"

#include "Common/AccountForm.h"
#include "Common/AppTheme.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "Foundation/StringHelpers.h"
#include "Modules/Account/PhoneNumberFieldLimit.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIButton.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScrollView.h"

void RegisterPhoneNumViewsManager::createViews() {
    phoneNumberTf_ = AccountForm::makeField("手机号", UIKeyboardType::NumberPad);
    // This step counts the number's length in UTF-16 units.
    phoneNumberLimit_ = PhoneNumberFieldLimit::attach(*phoneNumberTf_, &utf16Length);
    scrollView()->addSubview(phoneNumberTf_);

    nextStepButton_ = LightRedButton::newInstance("下一步", defaultFont(15));
    scrollView()->addSubview(nextStepButton_);

    tipsL_ = makeLabel(AppTheme::lightTextColor(), defaultFont(12));
    tipsL_->setText("注册账号表示同意");
    scrollView()->addSubview(tipsL_);

    EULABtn_ = std::make_shared<UIButton>(CGRectZero);
    EULABtn_->setTitle("《Carivo网用户条款》", UIControlStateNormal);
    EULABtn_->setTitleColor(AppTheme::themeColor(), UIControlStateNormal);
    EULABtn_->titleLabel()->setFont(defaultFont(12));
    scrollView()->addSubview(EULABtn_);
}

void RegisterPhoneNumViewsManager::layoutViews() {
    const double width = screenSize().width;
    // Both widths are the natural one-line widths of the texts set in createViews, measured once;
    // changing either text later would leave the pair off centre.
    const double labelWidth = tipsL_->sizeThatFits(CGSizeZero).width;
    const double linkWidth = EULABtn_->sizeThatFits(CGSizeZero).width;

    AccountForm::pinFirstRow(phoneNumberTf_, width);
    AccountForm::pinRowBelow(nextStepButton_, phoneNumberTf_, phoneNumberTf_);

    Layout::pinEdge(tipsL_, LayoutEdge::Top, LayoutEdge::Bottom, nextStepButton_, 15);
    // Half the leftover width centres label and link together: for a 375-point screen, a 100-point
    // label and a 150-point link, the inset is (375 - 100 - 150) / 2 = 62.5.
    Layout::pinEdgeToSuperview(tipsL_, LayoutEdge::Leading, (width - labelWidth - linkWidth) * 0.5);
    Layout::setDimension(tipsL_, LayoutDimension::Height, 0, NSLayoutRelation::GreaterThanOrEqual);
    Layout::setDimension(tipsL_, LayoutDimension::Width, 0, NSLayoutRelation::GreaterThanOrEqual);

    // The link starts where the label ends and shares its vertical centre, so both read as one
    // line.
    Layout::pinEdge(EULABtn_, LayoutEdge::Leading, LayoutEdge::Trailing, tipsL_);
    Layout::alignAxis(EULABtn_, LayoutAxis::CenterY, tipsL_);
    Layout::setDimension(EULABtn_, LayoutDimension::Height, 0, NSLayoutRelation::GreaterThanOrEqual);
    Layout::setDimension(EULABtn_, LayoutDimension::Width, 0, NSLayoutRelation::GreaterThanOrEqual);
}
