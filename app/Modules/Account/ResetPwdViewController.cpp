/*
 * Runs the forgotten-password screen. The get-code button goes to the form, which checks that an
 * account holds the number and then hands the number back here; a reset SMS code is sent and,
 * after a successful send, the resend countdown starts. "确定" trims all four fields, requires each
 * of them and two equal passwords, then sends the number, the code and the new password. Success
 * pops the screen, and a refusal is turned into a message.
 */
#include "Modules/Account/ResetPwdViewController.h"

#include "Common/Request/ResetPwdRequest.h"
#include "Common/Request/ResetPwdResponse.h"
#include "Common/ScreenOverlays.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "Foundation/WeakBind.h"
#include "Modules/Account/ResetPwdViewControllerViewManager.h"
#include "Modules/Account/SmsCodeSender.h"
#include "UIKit/UINavigationController.h"

namespace {

// Unknown, and any value the switch does not name, fall through to the generic message.
std::string refusalMessage(ResetPwdResponseErrorType type) {
    switch (type) {
        case ResetPwdResponseErrorType::VerificationError: return "验证码错误";
        case ResetPwdResponseErrorType::UserNotFound: return "用户不存在";
        case ResetPwdResponseErrorType::Unknown: break;
    }
    return "遇到未知错误，重设密码失败，请重试";
}

}  // namespace

void ResetPwdViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("忘记密码");
    viewsManager_ = std::make_shared<ResetPwdViewControllerViewManager>(*this);
    viewsManager_->buildViews();
    // The form calls this only after its existence check has said the account exists.
    viewsManager_->setCheckedNumberHandler(weakBind(this, &ResetPwdViewController::sendVerificationCode));
    // The tap goes to the form, not the screen, because the existence check lives in the form.
    viewsManager_->getCaptchaBtn()->addTarget(
        weakBind(viewsManager_.get(),
                 [](ResetPwdViewControllerViewManager& form, UIControl&) { form.sendVerificationCodeButtonClick(); }),
        UIControlEventTouchUpInside);
    submitResetOnTap();
}

void ResetPwdViewController::sendVerificationCode(const std::string& phoneNumber) {
    // No loading text is shown; the countdown starts only after the send succeeds.
    SmsCodeSender::send(*this, phoneNumber, SendVerificationCodeType::resetPassword, "",
                        weakBind(this, [](ResetPwdViewController& self) {
                            self.viewsManager_->startTimer();
                            ScreenOverlays::showMessage("发送验证码成功，请注意查收");
                        }));
}

void ResetPwdViewController::submitResetOnTap() {
    AccountFormFlow::submitOnTap(
        *viewsManager_->okBtn(), *this,
        {.fields = {viewsManager_->phoneNumberTf(), viewsManager_->captchaNumberTf(), viewsManager_->pwdTf(),
                    viewsManager_->newPwdTf()},
         .trim = &trimWhitespaceAndNewlines,
         .checks = {AccountFormFlow::filled(0, "请输入手机号"), AccountFormFlow::filled(1, "请输入验证码"),
                    AccountFormFlow::filled(2, "请输入新密码"), AccountFormFlow::filled(3, "请再次输入新密码"),
                    AccountFormFlow::same(2, 3, "两次输入的密码不一致")},
         .resignsBeforeChecks = true,
         .request =
             [](const AccountFormFlow::Entries& entries) {
                 // entries[3] is used only for the comparison and is never sent.
                 return std::make_shared<ResetPwdRequest>(entries[0], entries[1], entries[2]);
             },
         .answered = weakBind(this, &ResetPwdViewController::handleResetAnswer)});
}

void ResetPwdViewController::handleResetAnswer(const JSON& answer, const AccountFormFlow::Entries&) {
    ResetPwdResponse response;
    // When the answer can't be read, nothing more happens here.
    if (!AccountFormFlow::readAnswer(response, answer)) return;
    // True data means the password was reset.
    if (response.data.boolValue()) {
        ScreenOverlays::showMessage("重设密码成功");
        if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    } else {
        ScreenOverlays::showMessage(refusalMessage(response.errorType()));
    }
}
