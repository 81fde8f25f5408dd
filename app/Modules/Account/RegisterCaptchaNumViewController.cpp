/*
 * Runs the registration's code step for a phone number set by the previous screen. viewDidLoad
 * builds the form, starts the resend countdown, and wires the retry button to resend the SMS and
 * the next-step button to submit the code. Submission sends a BindingPhoneRequest with the code,
 * the device id and the number. An answer with an access token registers the user and opens the
 * registration screen with the same hand-back.
 */
#include "Modules/Account/RegisterCaptchaNumViewController.h"

#include "Common/CommonParamManager.h"
#include "Common/PageJumpManager.h"
#include "Common/Request/BindPhoneResponse.h"
#include "Common/Request/BindingPhoneRequest.h"
#include "Common/ScreenOverlays.h"
#include "Common/UserManager.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "Foundation/WeakBind.h"
#include "Modules/Account/RegisterCaptchaNumViewsManager.h"
#include "Modules/Account/SmsCodeSender.h"

RegisterCaptchaNumViewController::~RegisterCaptchaNumViewController() {
    // viewsManager_ is null when the phone number was missing.
    if (viewsManager_) viewsManager_->stopTimer();
}

void RegisterCaptchaNumViewController::viewDidLoad() {
    LoginRegisterBaseViewController::viewDidLoad();
    setTitle("使用手机号注册");
    // Without a number no manager is created; viewDidAppear and the resend closure check for that.
    if (!phoneNumber_) {
        ScreenOverlays::showMessage("没有手机号码！");
        return;
    }
    viewsManager_ = std::make_shared<RegisterCaptchaNumViewsManager>(*this);
    viewsManager_->setPhoneNumber(phoneNumber_);
    viewsManager_->buildViews();
    viewsManager_->startTimer();
    viewsManager_->retryBtn()->addTarget(
        weakBind(this, [](RegisterCaptchaNumViewController& self, UIControl&) { self.sendCaptchaNum(); }),
        UIControlEventTouchUpInside);
    submitCodeOnTap();
}

void RegisterCaptchaNumViewController::viewDidAppear(bool animated) {
    LoginRegisterBaseViewController::viewDidAppear(animated);
    if (viewsManager_) viewsManager_->captchaNumberTf()->becomeFirstResponder();
}

void RegisterCaptchaNumViewController::sendCaptchaNum() {
    SmsCodeSender::send(*this, phoneNumber_.value_or(""), SendVerificationCodeType::userRegistration, "发送验证码...",
                        weakBind(this, [](RegisterCaptchaNumViewController& self) {
                            // The countdown restarts only in the closure given to SmsCodeSender.
                            if (self.viewsManager_) self.viewsManager_->startTimer();
                        }));
}

void RegisterCaptchaNumViewController::submitCodeOnTap() {
    AccountFormFlow::submitOnTap(
        *viewsManager_->nextStepBtn(), *this,
        {.fields = {viewsManager_->captchaNumberTf()},
         .checks = {AccountFormFlow::filled(0, "请输入验证码")},
         .request =
             [phone = phoneNumber_.value_or("")](const AccountFormFlow::Entries& entries) {
                 return std::make_shared<BindingPhoneRequest>(entries[0],
                                                              CommonParamManager::defaultManager()->deviceId(), phone);
             },
         .answered = weakBind(this, &RegisterCaptchaNumViewController::handleBindingAnswer),
         .box = {.loadingText = "正在验证...", .failureMessage = "由于网络原因验证失败，请重试"}});
}

void RegisterCaptchaNumViewController::handleBindingAnswer(const JSON& answer, const AccountFormFlow::Entries&) {
    BindPhoneResponse response;
    if (!AccountFormFlow::readAnswer(response, answer)) return;
    // An answer that reads successfully but carries no token is taken as a wrong code.
    if (response.accessToken.empty()) {
        ScreenOverlays::showMessage("验证码错误");
    } else {
        // The user is registered with the new token before the next screen opens.
        UserManager::defaultManager()->registerUser(response.accessToken, phoneNumber_.value_or(""));
        goToRegister();
    }
}

void RegisterCaptchaNumViewController::goToRegister() {
    PageJumpManager::goToRegister(this, backAnimated(), loginSuccessCallBack());
}
