#include "Modules/Account/ResetPwdViewControllerViewManager.h"

#include "Common/AppTheme.h"
#include "Common/Request/CheckUserExistingRequet.h"
#include "Common/Request/UserExistingModel.h"
#include "Common/ScreenOverlays.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "Foundation/StringHelpers.h"
#include "Foundation/WeakBind.h"
#include "Modules/Account/AccountForm.h"
#include "Modules/Account/ResetPwdViewController.h"
#include "Modules/Account/ResetPwdViewControllerViewManagerDelgate.h"
#include "Modules/Account/VerificationCodeCountdown.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIColor.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScrollView.h"

namespace {

std::shared_ptr<CommonTextField> makeResetPasswordField(const std::string& placeholder, UIKeyboardType keyboard, bool secure) {
    return AccountForm::makeField(placeholder, keyboard, secure, AppTheme::commonSmallFont());
}

}  // namespace

std::shared_ptr<ResetPwdViewControllerViewManager> ResetPwdViewControllerViewManager::create(
    ResetPwdViewController& viewController) {
    return std::shared_ptr<ResetPwdViewControllerViewManager>(new ResetPwdViewControllerViewManager(viewController));
}

ResetPwdViewControllerViewManager::ResetPwdViewControllerViewManager(ResetPwdViewController& viewController)
    : viewController_(viewController) {}

void ResetPwdViewControllerViewManager::buildViews() {
    createViews();
    layoutViews();
}

void ResetPwdViewControllerViewManager::createViews() {
    scrollView_ = AccountForm::addScrollView(*viewController_.view());

    phoneNumberTf_ = makeResetPasswordField("手机号", UIKeyboardType::NumberPad, false);
    phoneNumberTf_->setDelegate(sharedAs<ResetPwdViewControllerViewManager>());
    scrollView_->addSubview(phoneNumberTf_);

    captchaNumberTf_ = makeResetPasswordField("验证码", UIKeyboardType::NumberPad, false);
    scrollView_->addSubview(captchaNumberTf_);

    getCaptchaBtn_ = AccountForm::makeGetCodeButton();
    getCaptchaBtn_->addTarget(
        weakBind(this, [](ResetPwdViewControllerViewManager& self, UIControl&) { self.sendVerificationCodeButtonClick(); }),
        UIControlEventTouchUpInside);
    scrollView_->addSubview(getCaptchaBtn_);

    pwdTf_ = makeResetPasswordField("请输入新密码", UIKeyboardType::Default, true);
    scrollView_->addSubview(pwdTf_);
    newPwdTf_ = makeResetPasswordField("请再次输入新密码", UIKeyboardType::Default, true);
    scrollView_->addSubview(newPwdTf_);

    okBtn_ = LightRedButton::newInstance("确定", defaultFont(15));
    okBtn_->addTarget(weakBind(this, [](ResetPwdViewControllerViewManager& self, UIControl&) { self.okButtonClick(); }),
                      UIControlEventTouchUpInside);
    scrollView_->addSubview(okBtn_);

    countdown_ = VerificationCodeCountdown::create(getCaptchaBtn_, "%d", "获取验证码");
}

void ResetPwdViewControllerViewManager::layoutViews() {
    const CGRect bounds = viewController_.view()->bounds();
    Layout::pinEdgesToSuperview(scrollView_);

    AccountForm::pinFirstRow(phoneNumberTf_, bounds.size.width);
    AccountForm::pinCodeRow(captchaNumberTf_, getCaptchaBtn_, phoneNumberTf_);
    AccountForm::pinRowBelow(pwdTf_, captchaNumberTf_, phoneNumberTf_);
    AccountForm::pinRowBelow(newPwdTf_, pwdTf_, phoneNumberTf_);
    AccountForm::pinRowBelow(okBtn_, newPwdTf_, phoneNumberTf_);
    Layout::pinEdge(okBtn_, LayoutEdge::Bottom, LayoutEdge::Bottom, scrollView_, 334 - bounds.size.height);
}

void ResetPwdViewControllerViewManager::startTimer() { countdown_->startTimer(); }

void ResetPwdViewControllerViewManager::stopTimer() {
    if (countdown_) countdown_->stopTimer();
}

void ResetPwdViewControllerViewManager::resignKeyboard() {
    for (const auto& field : {phoneNumberTf_, captchaNumberTf_, pwdTf_, newPwdTf_})
        if (field && field->isFirstResponder()) field->resignFirstResponder();
}

void ResetPwdViewControllerViewManager::sendVerificationCodeButtonClick() {
    if (checkingUser_) return;
    if (phoneNumberTf_->isFirstResponder()) phoneNumberTf_->resignFirstResponder();
    const std::string phone = trimWhitespaceAndNewlines(phoneNumberTf_->text());
    if (phone.empty()) {
        ScreenOverlays::showMessage("请输入手机号");
        return;
    }
    checkingUser_ = true;
    auto request = std::make_shared<CheckUserExistingRequet>(phone);
    std::weak_ptr<ResetPwdViewControllerViewManager> weakSelf = sharedAs<ResetPwdViewControllerViewManager>();
    request->setSuccessCallBack([weakSelf, phone](const JSON& answer) {
        if (auto self = weakSelf.lock()) self->handleExistenceAnswer(answer, phone);
    });
    request->setFailureCallBack([weakSelf](const NSError&) {
        if (auto self = weakSelf.lock()) {
            self->checkingUser_ = false;
            ScreenOverlays::showMessage("请求错误");
        }
    });
    request->sendRequest();
}

void ResetPwdViewControllerViewManager::handleExistenceAnswer(const JSON& answer, const std::string& checkedPhoneNumber) {
    checkingUser_ = false;
    UserExistingModel model;
    if (!model.parseWithJsonObject(answer) || !model.success.boolValue()) return;
    if (!model.data.boolValue()) {
        ScreenOverlays::showMessage("该用户不存在，请重新输入");
        return;
    }
    requestVerificationCode(checkedPhoneNumber);
}

void ResetPwdViewControllerViewManager::requestVerificationCode(const std::string& checkedPhoneNumber) {
    if (trimWhitespaceAndNewlines(checkedPhoneNumber).empty()) {
        ScreenOverlays::showMessage("请输入手机号");
        return;
    }
    if (auto target = delegate()) target->sendVerificationCodeButtonClick(*this, checkedPhoneNumber);
}

void ResetPwdViewControllerViewManager::okButtonClick() {
    resignKeyboard();
    const std::string phone = trimWhitespaceAndNewlines(phoneNumberTf_->text());
    const std::string captcha = trimWhitespaceAndNewlines(captchaNumberTf_->text());
    const std::string pwd = trimWhitespaceAndNewlines(pwdTf_->text());
    const std::string repeated = trimWhitespaceAndNewlines(newPwdTf_->text());
    if (phone.empty()) {
        ScreenOverlays::showMessage("请输入手机号");
    } else if (captcha.empty()) {
        ScreenOverlays::showMessage("请输入验证码");
    } else if (pwd.empty()) {
        ScreenOverlays::showMessage("请输入新密码");
    } else if (repeated.empty()) {
        ScreenOverlays::showMessage("请再次输入新密码");
    } else if (pwd != repeated) {
        ScreenOverlays::showMessage("两次输入的密码不一致");
    } else if (auto target = delegate()) {
        target->okButtonClick(*this, phone, captcha, pwd);
    }
}

std::optional<bool> ResetPwdViewControllerViewManager::textField_shouldChangeCharactersInRange_replacementString(
    UITextField& textField, NSRange, const std::string& string) {
    if (&textField != phoneNumberTf_.get()) return true;
    return graphemeCount(textField.text() + string) <= kMaximumPhoneLength;
}
