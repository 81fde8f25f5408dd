/*
 * Stores the login closure, substituting a no-op for an empty function.
 */
#include "Modules/Account/LoginRegisterBaseViewController.h"

void LoginRegisterBaseViewController::setLoginSuccessCallBack(LoginSuccessCallBack callBack) {
    if (callBack) {
        loginSuccessCallBack_ = std::move(callBack);
    } else {
        loginSuccessCallBack_ = [] {};
    }
}
