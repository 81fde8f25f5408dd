/*
 * Runs registration step 1. A tap on "下一步" requires a filled number in cell-phone format and asks
 * the platform whether an account already holds it. Only when the answer says the number is free
 * is a registration SMS code sent; after a successful send the code step opens. The number is
 * stored in currentPhoneNumber_ when the answer arrives, so the send and the jump use the number
 * that was checked, not what the field holds later. The login hand-back passes on to the code
 * step, while "登录" pops back without it.
 */
#include "Modules/Account/RegisterPhoneNumViewController.h"

#include "Common/AppConst.h"
#include "Common/AppStringHelpers.h"
#include "Common/PageJumpManager.h"
#include "Common/Request/CheckUserExistModel.h"
#include "Common/Request/CheckUserExistingRequet.h"
#include "Common/ScreenOverlays.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "Foundation/WeakBind.h"
#include "Modules/Account/RegisterPhoneNumViewsManager.h"
#include "Modules/Account/SmsCodeSender.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UINavigationItem.h"

namespace {

// Shown both while the existence check runs and while the code is sent.
const char* const kSendingText = "发送验证码...";

// A "success" answer must say with a boolean whether the number is taken; anything else is unreadable.
bool carriesBooleanData(const JSON& answer) {
    // False when "data" is missing or is not a JSON boolean, for example the string "false".
    auto data = answer.find("data");
    return data != answer.end() && data->is_boolean();
}

}  // namespace

void RegisterPhoneNumViewController::viewDidLoad() {
    LoginRegisterBaseViewController::viewDidLoad();
    setTitle("注册新用户");
    navigationItem()->setRightBarButtonItem(UIBarButtonItem::itemWithTitle(
        "登录", UIBarButtonItemStyle::Plain,
        weakBind(this, [](RegisterPhoneNumViewController& self, UIBarButtonItem&) { self.goToLogin(); })));
    viewsManager_ = std::make_shared<RegisterPhoneNumViewsManager>(*this);
    viewsManager_->buildViews();
    viewsManager_->EULABtn()->addTarget(
        weakBind(this, [](RegisterPhoneNumViewController& self, UIControl&) { PageJumpManager::goToEula(&self); }),
        UIControlEventTouchUpInside);
    // A failed existence check ends without a message.
    AccountFormFlow::submitOnTap(
        *viewsManager_->nextStepButton(), *this,
        {.fields = {viewsManager_->phoneNumberTf()},
         .checks = {AccountFormFlow::filled(0, "请输入手机号"),
                    AccountFormFlow::passes(0, &AppStringHelpers::isCellPhone, "手机号格式有误，请重新输入")},
         .request =
             [](const AccountFormFlow::Entries& entries) {
                 // entries[0] is the number field's text; no trim is set for this form.
                 return std::make_shared<CheckUserExistingRequet>(entries[0]);
             },
         .answered = weakBind(this, &RegisterPhoneNumViewController::handleExistenceAnswer),
         .box = {.loadingText = kSendingText, .failureMessage = std::nullopt}});
}

void RegisterPhoneNumViewController::viewDidAppear(bool animated) {
    LoginRegisterBaseViewController::viewDidAppear(animated);
    if (viewsManager_) viewsManager_->phoneNumberTf()->becomeFirstResponder();
}

void RegisterPhoneNumViewController::handleExistenceAnswer(const JSON& answer,
                                                           const AccountFormFlow::Entries& entries) {
    // Stored before the answer is read, so sendRegistrationCode and goToCodeStep always see the
    // latest checked number.
    currentPhoneNumber_ = entries[0];
    CheckUserExistModel model;
    // An answer like {"success":true} with no "data" counts as unreadable here instead of falling
    // through to read a default data value.
    if (!model.parseWithJsonObject(answer) || (model.success.boolValue() && !carriesBooleanData(answer))) {
        ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
    } else if (!model.success.boolValue()) {
        ScreenOverlays::showMessage("请求失败");
    } else if (model.data.boolValue()) {
        ScreenOverlays::showMessage("您输入的手机号已经注册");
    } else {
        sendRegistrationCode();
    }
}

void RegisterPhoneNumViewController::sendRegistrationCode() {
    // Only reached through handleExistenceAnswer, which sets the number first.
    if (!currentPhoneNumber_) return;
    SmsCodeSender::send(*this, *currentPhoneNumber_, SendVerificationCodeType::userRegistration, kSendingText,
                        weakBind(this, &RegisterPhoneNumViewController::goToCodeStep));
}

void RegisterPhoneNumViewController::goToCodeStep() {
    // backAnimated and the login hand-back travel on, so the last registration step can end the
    // chain.
    if (currentPhoneNumber_)
        PageJumpManager::goToRegisterCaptchaNum(this, *currentPhoneNumber_, backAnimated(), loginSuccessCallBack());
}

void RegisterPhoneNumViewController::goToLogin() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
