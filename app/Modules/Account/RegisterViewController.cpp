/*
 * Runs registration step 3. A tap on "立即注册" requires both a name and a password, then sends them
 * with the stored access token and the device id. When the platform accepts, the sent name is
 * stored, the login notification is posted, the screen pops back to the screen just below the
 * first LoginViewController in the navigation stack, and the login hand-back runs. A refusal shows
 * the platform's message and leaves this screen open.
 */
#include "Modules/Account/RegisterViewController.h"

#include "Common/AppNotifications.h"
#include "Common/CommonParamManager.h"
#include "Common/LoadingBoxRequest.h"
#include "Common/Request/UpdateMyInfoRequest.h"
#include "Common/Request/UpdateMyInfoResponse.h"
#include "Common/ScreenOverlays.h"
#include "Common/UserManager.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "Foundation/NSNotificationCenter.h"
#include "Foundation/WeakBind.h"
#include "Modules/Account/LoginViewController.h"
#include "Modules/Account/RegisterViewsManager.h"
#include "UIKit/UINavigationController.h"

void RegisterViewController::viewDidLoad() {
    LoginRegisterBaseViewController::viewDidLoad();
    setTitle("设置账号信息");
    viewsManager_ = std::make_shared<RegisterViewsManager>(*this);
    viewsManager_->buildViews();
    submitAccountOnTap();
}

void RegisterViewController::submitAccountOnTap() {
    AccountFormFlow::submitOnTap(
        *viewsManager_->registerBtn(), *this,
        {.fields = {viewsManager_->nickNameTf(), viewsManager_->pwdTf()},
         .checks = {AccountFormFlow::filled(0, "请填写姓名"), AccountFormFlow::filled(1, "请填写密码")},
         .request =
             [](const AccountFormFlow::Entries& entries) {
                 // The request takes the password (entries[1]) before the name (entries[0]).
                 return std::make_shared<UpdateMyInfoRequest>(UserManager::defaultManager()->accessToken(),
                                                              CommonParamManager::defaultManager()->deviceId(),
                                                              entries[1], entries[0]);
             },
         .answered = weakBind(this, &RegisterViewController::handleAnswer),
         .box = {.loadingText = "设置密码...", .failureMessage = "设置密码失败，请重试", .resignsKeyboard = false}});
}

void RegisterViewController::handleAnswer(const JSON& answer, const AccountFormFlow::Entries& sent) {
    // An empty result means the platform accepted name and password.
    if (auto refusal = UpdateMyInfoResponse::refusalMessage(answer)) {
        ScreenOverlays::showMessage(*refusal);
    } else {
        // The name that was sent and accepted, whatever the field holds by now.
        UserManager::defaultManager()->setName(sent[0]);
        ScreenOverlays::showMessage("注册登录成功!");
        registerSuccess();
    }
}

void RegisterViewController::registerSuccess() {
    // Posted even when no pop follows below.
    NSNotificationCenter::defaultCenter().postNotificationName(AppNotifications::loginOrLogoutSuccessNotification());
    auto navigation = navigationController();
    if (!navigation) return;
    std::shared_ptr<UIViewController> target;
    bool foundLogin = false;
    // target ends as the screen just before the first LoginViewController. For the stack [Home,
    // Login, Phone, Code, Register] it is Home. With Login first or no Login at all, nothing pops
    // and the hand-back does not run.
    for (const auto& controller : navigation->viewControllers()) {
        if (std::dynamic_pointer_cast<LoginViewController>(controller)) {
            foundLogin = true;
            break;
        }
        target = controller;
    }
    if (!foundLogin || !target) return;
    // The chain's last screen may be released by the pop; keep the hand-back alive until it has run.
    auto callBack = loginSuccessCallBack();
    navigation->popToViewController(target, backAnimated());
    // Runs after the pop has been started, on the copy kept above.
    callBack();
}
