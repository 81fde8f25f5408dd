/*
 * Wires up the phone binding screen: it builds the form, then hands each of its two buttons to
 * AccountFormFlow along with the fields to read, the emptiness checks and a request factory. The
 * get-code flow sends the trimmed number with the user's access token and device id, and starts
 * the button's countdown when the platform confirms. The binding flow sends number, code and
 * password; on success it records the number on the user and pops the screen. The answers come
 * back to the handlers here, which turn the response flags into toasts.
 */
#include "Modules/Account/ThirdLoginBindPhoneViewController.h"

#include "Common/AppConst.h"
#include "Common/CommonParamManager.h"
#include "Common/Request/ThirdLoginBindPhoneSendVerificationCodeRequest.h"
#include "Common/Request/ThirdLoginBindPhoneSendVerificationCodeResponse.h"
#include "Common/Request/ThirdLoginBindPhoneSetPwdRequest.h"
#include "Common/Request/ThirdLoginBindPhoneSetPwdResponse.h"
#include "Common/ScreenOverlays.h"
#include "Common/UserManager.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "Foundation/WeakBind.h"
#include "Modules/Account/ThirdLoginBindPhoneViewManager.h"
#include "UIKit/UINavigationController.h"

void ThirdLoginBindPhoneViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("关联设置");
    // The views manager must exist and have built its views before the two submit calls, because
    // those calls read its buttons and fields.
    viewsManager_ = std::make_shared<ThirdLoginBindPhoneViewManager>(*this);
    viewsManager_->buildViews();
    submitCodeRequestOnTap();
    submitBindingOnTap();
}

void ThirdLoginBindPhoneViewController::submitCodeRequestOnTap() {
    AccountFormFlow::submitOnTap(*viewsManager_->getCaptchaBtn(), *this,
                                 {.fields = {viewsManager_->phoneNumberTf()},
                                  .trim = &trimWhitespaceAndNewlines,
                                  .checks = {AccountFormFlow::filled(0, "请输入手机号")},
                                  .request =
                                      [](const AccountFormFlow::Entries& entries) {
                                          // entries follows the order of .fields, so entries[0] is
                                          // the trimmed phone number.
                                          return std::make_shared<ThirdLoginBindPhoneSendVerificationCodeRequest>(
                                              entries[0], UserManager::defaultManager()->accessToken(),
                                              CommonParamManager::defaultManager()->deviceId());
                                      },
                                  .answered = weakBind(this, &ThirdLoginBindPhoneViewController::handleCodeAnswer)});
}

void ThirdLoginBindPhoneViewController::handleCodeAnswer(const JSON& answer, const AccountFormFlow::Entries&) {
    ThirdLoginBindPhoneSendVerificationCodeResponse response;
    if (!AccountFormFlow::readAnswer(response, answer, "发送失败，错误未知")) return;
    // data true means the code went out. Otherwise exists true means the number already belongs to
    // another account, and anything else is a generic server failure.
    if (response.data.boolValue()) {
        ScreenOverlays::showMessage("发送验证码成功，请注意查收");
        // The countdown locks the get-code button, so it starts only after a confirmed send.
        viewsManager_->startTimer();
    } else if (response.exists.boolValue()) {
        ScreenOverlays::showMessage("您的手机号已经被占用了，请换个手机试试");
    } else {
        ScreenOverlays::showMessage(AppConst::serverDataFailureString());
    }
}

void ThirdLoginBindPhoneViewController::submitBindingOnTap() {
    AccountFormFlow::submitOnTap(
        *viewsManager_->okBtn(), *this,
        {.fields = {viewsManager_->phoneNumberTf(), viewsManager_->captchaNumberTf(), viewsManager_->pwdTf()},
         .trim = &trimWhitespaceAndNewlines,
         .checks = {AccountFormFlow::filled(0, "请输入手机号"), AccountFormFlow::filled(1, "请输入验证码"),
                    AccountFormFlow::filled(2, "请输入密码")},
         .resignsBeforeChecks = true,
         .request =
             [](const AccountFormFlow::Entries& entries) {
                 // The request takes the password (entries[2]) before the code (entries[1]), which
                 // is the reverse of the field order.
                 return std::make_shared<ThirdLoginBindPhoneSetPwdRequest>(
                     entries[0], UserManager::defaultManager()->accessToken(),
                     CommonParamManager::defaultManager()->deviceId(), entries[2], entries[1]);
             },
         .answered = weakBind(this, &ThirdLoginBindPhoneViewController::handleBindingAnswer)});
}

void ThirdLoginBindPhoneViewController::handleBindingAnswer(const JSON& answer, const AccountFormFlow::Entries& sent) {
    ThirdLoginBindPhoneSetPwdResponse response;
    if (!AccountFormFlow::readAnswer(response, answer)) return;
    if (response.data.boolValue()) {
        ScreenOverlays::showMessage("绑定手机号成功，以后您可以使用手机号和验证码登录");
        // sent holds the values the request was built from, so the stored phone is the trimmed
        // number that was bound, not whatever the field holds now.
        UserManager::defaultManager()->setPhone(sent[0]);
        if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    } else if (response.isCaptchaError()) {
        ScreenOverlays::showMessage("验证码错误");
    } else {
        ScreenOverlays::showMessage("绑定失败，错误原因未知");
    }
}
