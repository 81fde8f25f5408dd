/*
 * Pushes the account screens onto the navigation of a given view controller. The login,
 * registration-phone, registration-code and registration screens are built by one helper that
 * hands each the back-animation flag and the login closure, so the chain carries them from screen
 * to screen. The code screen also receives the phone number. The password-reset and phone-binding
 * screens are pushed bare, without that hand-back.
 */
#include "Common/PageJumpManager.h"
#include "Modules/Account/LoginViewController.h"
#include "Modules/Account/RegisterCaptchaNumViewController.h"
#include "Modules/Account/RegisterPhoneNumViewController.h"
#include "Modules/Account/RegisterViewController.h"
#include "Modules/Account/ResetPwdViewController.h"
#include "Modules/Account/ThirdLoginBindPhoneViewController.h"

namespace {

// A screen of the login chain carrying the hand-back it was given.
template <class Screen>
std::shared_ptr<Screen> loginChainScreen(bool backAnimated, std::function<void()> loginSuccessCallBack) {
    // Screen must offer setBackAnimated and setLoginSuccessCallBack, as
    // LoginRegisterBaseViewController does; there an empty closure becomes a no-op.
    auto screen = std::make_shared<Screen>();
    screen->setBackAnimated(backAnimated);
    screen->setLoginSuccessCallBack(std::move(loginSuccessCallBack));
    return screen;
}

}  // namespace

void PageJumpManager::goToLogin(UIViewController* vc, bool backAnimated, std::function<void()> loginSuccessCallBack) {
    push(vc, loginChainScreen<LoginViewController>(backAnimated, std::move(loginSuccessCallBack)));
}

void PageJumpManager::goToRegisterPhoneNum(UIViewController* vc, bool backAnimated,
                                           std::function<void()> loginSuccessCallBack) {
    push(vc, loginChainScreen<RegisterPhoneNumViewController>(backAnimated, std::move(loginSuccessCallBack)));
}

void PageJumpManager::goToRegisterCaptchaNum(UIViewController* vc, const std::string& phoneNumber, bool backAnimated,
                                             std::function<void()> loginSuccessCallBack) {
    auto destination =
        loginChainScreen<RegisterCaptchaNumViewController>(backAnimated, std::move(loginSuccessCallBack));
    // Set before the push: without a number that screen's viewDidLoad shows "没有手机号码！" and builds
    // no form.
    destination->setPhoneNumber(phoneNumber);
    push(vc, destination);
}

void PageJumpManager::goToRegister(UIViewController* vc, bool backAnimated,
                                   std::function<void()> loginSuccessCallBack) {
    push(vc, loginChainScreen<RegisterViewController>(backAnimated, std::move(loginSuccessCallBack)));
}

void PageJumpManager::goToResetPwd(UIViewController* vc) { push(vc, std::make_shared<ResetPwdViewController>()); }

void PageJumpManager::goToBindPhone(UIViewController* vc) {
    push(vc, std::make_shared<ThirdLoginBindPhoneViewController>());
}
