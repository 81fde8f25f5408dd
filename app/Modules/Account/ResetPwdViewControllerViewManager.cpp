/*
 * Puts an existence check in front of the reset code request. A tap on get-code requires a
 * trimmed, filled number and asks whether an account holds it. The number goes to the screen's
 * handler only when the answer says yes. checkingUser_ blocks further taps from the moment the
 * request is sent until either callback clears it.
 */
#include "Modules/Account/ResetPwdViewControllerViewManager.h"

#include "Common/Request/CheckUserExistingRequet.h"
#include "Common/Request/UserExistingModel.h"
#include "Common/ScreenOverlays.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "Foundation/StringHelpers.h"
#include "Foundation/WeakBind.h"

ResetPwdViewControllerViewManager::ResetPwdViewControllerViewManager(UIViewController& viewController)
    : PhoneCodeFormViews(viewController, {"请输入新密码", "请再次输入新密码"}) {}

void ResetPwdViewControllerViewManager::sendVerificationCodeButtonClick() {
    // A check is already running.
    if (checkingUser_) return;
    const auto entries = AccountFormFlow({.fields = {phoneNumberTf()},
                                          .trim = &trimWhitespaceAndNewlines,
                                          .checks = {AccountFormFlow::filled(0, "请输入手机号")},
                                          .resignsBeforeChecks = true})
                             .checkedEntries();
    if (!entries) return;
    // Copied into the callback, so the handler gets the number that was checked even if the field
    // changes meanwhile.
    const std::string phone = (*entries)[0];
    checkingUser_ = true;
    auto request = std::make_shared<CheckUserExistingRequet>(phone);
    request->setSuccessCallBack(weakBind(this, [phone](ResetPwdViewControllerViewManager& self, const JSON& answer) {
        self.handleExistenceAnswer(answer, phone);
    }));
    request->setFailureCallBack(weakBind(this, [](ResetPwdViewControllerViewManager& self, const NSError&) {
        self.checkingUser_ = false;
        ScreenOverlays::showMessage("请求错误");
    }));
    request->sendRequest();
}

void ResetPwdViewControllerViewManager::handleExistenceAnswer(const JSON& answer,
                                                              const std::string& checkedPhoneNumber) {
    checkingUser_ = false;
    UserExistingModel model;
    // An unreadable or unsuccessful answer ends silently, with checkingUser_ already cleared.
    if (!model.parseWithJsonObject(answer) || !model.success.boolValue()) return;
    if (!model.data.boolValue()) {
        ScreenOverlays::showMessage("该用户不存在，请重新输入");
        return;
    }
    // Without a handler set, an accepted number goes nowhere.
    if (checkedNumberHandler_) checkedNumberHandler_(checkedPhoneNumber);
}
