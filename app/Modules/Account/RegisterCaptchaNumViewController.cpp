#include "Modules/Account/RegisterCaptchaNumViewController.h"

#include "Common/AppConst.h"
#include "Common/CommonParamManager.h"
#include "Common/LoadingBoxRequest.h"
#include "Common/PageJumpManager.h"
#include "Common/Request/BindPhoneResponse.h"
#include "Common/Request/BindingPhoneRequest.h"
#include "Common/Request/SendCaptchaResponse.h"
#include "Common/Request/SendVerificationCodeRequest.h"
#include "Common/ScreenOverlays.h"
#include "Common/UserManager.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "Foundation/WeakBind.h"
#include "Modules/Account/RegisterCaptchaNumViewsManager.h"

RegisterCaptchaNumViewController::~RegisterCaptchaNumViewController() {
    if (viewsManager_) viewsManager_->stopTimer();
}

void RegisterCaptchaNumViewController::viewDidLoad() {
    LoginRegisterBaseViewController::viewDidLoad();
    setTitle("使用手机号注册");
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
    auto request = std::make_shared<SendVerificationCodeRequest>(phoneNumber_.value_or(""),
                                                                 SendVerificationCodeType::userRegistration);
    LoadingBoxRequest::send(*this, request, weakBind(this, &RegisterCaptchaNumViewController::handleResendAnswer),
                            {.loadingText = "发送验证码...", .failureMessage = "由于网络原因发送失败，请重试"});
}

void RegisterCaptchaNumViewController::handleResendAnswer(const JSON& answer) {
    SendCaptchaResponse response;
    if (!response.parseWithJsonObject(answer)) {
        ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
    } else if (!response.success.boolValue() || !response.data.boolValue()) {
        ScreenOverlays::showMessage("发送验证码失败");
    } else if (viewsManager_) {
        viewsManager_->startTimer();
    }
}

void RegisterCaptchaNumViewController::submitCodeOnTap() {
    AccountFormFlow::submitOnTap(
        *viewsManager_->nextStepBtn(), *this,
        {.fields = {viewsManager_->captchaNumberTf()},
         .checks = {AccountFormFlow::filled(0, "请输入验证码")},
         .request =
             [phone = phoneNumber_.value_or("")](const AccountFormFlow::Entries& entries) {
                 return std::make_shared<BindingPhoneRequest>(entries[0], CommonParamManager::defaultManager()->deviceId(),
                                                              phone);
             },
         .answered = weakBind(this, &RegisterCaptchaNumViewController::handleBindingAnswer),
         .box = {.loadingText = "正在验证...", .failureMessage = "由于网络原因验证失败，请重试"}});
}

void RegisterCaptchaNumViewController::handleBindingAnswer(const JSON& answer, const AccountFormFlow::Entries&) {
    BindPhoneResponse response;
    if (!response.parseWithJsonObject(answer)) {
        ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
    } else if (!response.success.boolValue()) {
        ScreenOverlays::showMessage(AppConst::serverDataFailureString());
    } else if (response.accessToken.empty()) {
        ScreenOverlays::showMessage("验证码错误");
    } else {
        UserManager::defaultManager()->registerUser(response.accessToken, phoneNumber_.value_or(""));
        goToRegister();
    }
}

void RegisterCaptchaNumViewController::goToRegister() {
    PageJumpManager::goToRegister(this, backAnimated(), loginSuccessCallBack());
}
