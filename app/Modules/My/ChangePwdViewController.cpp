/*
 * Wires the password change form to AccountFormFlow. A tap on the OK button closes the keyboard
 * and runs the listed checks over the three fields. It then sends an UpdatePasswordRequest built
 * from the session token, the device id and the first two entries, and changeAnswered turns the
 * reply into a toast. The repeated new password is only compared with the new one and is never
 * sent.
 */
#include "Modules/My/ChangePwdViewController.h"

#include "Common/CommonParamManager.h"
#include "Common/Request/UpdatePasswordRequest.h"
#include "Common/Request/UpdatePasswordRequestResponse.h"
#include "Common/ScreenOverlays.h"
#include "Common/UserManager.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "Foundation/WeakBind.h"
#include "Modules/My/ChangePwdViewManager.h"
#include "UIKit/UINavigationController.h"

void ChangePwdViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("更改密码");
    viewsManager_ = std::make_shared<ChangePwdViewManager>(*this);
    viewsManager_->buildViews();
    AccountFormFlow::submitOnTap(
        *viewsManager_->okBtn(), *this,
        {.fields = {viewsManager_->originPasswordTf(), viewsManager_->newPasswordTf(),
                    viewsManager_->renewPasswordTf()},
         .checks = {AccountFormFlow::filled(0, "请输入原始密码"), AccountFormFlow::filled(1, "请输入新密码"),
                    AccountFormFlow::filled(2, "请再次输入新密码"),
                    AccountFormFlow::same(1, 2, "两次输入的新密码不一致")},
         .resignsBeforeChecks = true,
         .request =
             [](const AccountFormFlow::Entries& entries) {
                 // Entries follow the order of the fields, so entry 0 is the old password and
                 // entry 1 the new one.
                 return std::make_shared<UpdatePasswordRequest>(UserManager::defaultManager()->accessToken(),
                                                                CommonParamManager::defaultManager()->deviceId(),
                                                                entries[0], entries[1]);
             },
         .answered = weakBind(this, &ChangePwdViewController::changeAnswered)});
}

void ChangePwdViewController::changeAnswered(const JSON& answer, const AccountFormFlow::Entries&) {
    UpdatePasswordRequestResponse response;
    // When the answer cannot be read, nothing more happens here.
    if (!AccountFormFlow::readAnswer(response, answer)) return;
    // A false data flag means the change was refused: the response's old-password test picks the
    // toast, and any other refusal shows "未知错误".
    if (!response.data.boolValue())
        return ScreenOverlays::showMessage(response.isOldPwdError() ? "旧密码错误" : "未知错误");
    ScreenOverlays::showMessage("修改成功");
    // The screen is popped only when it sits in a navigation controller; otherwise just the toast
    // shows.
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
