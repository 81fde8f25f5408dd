#pragma once
#include <functional>
#include <string>

#include "Common/BaseViewController.h"

// Base of the login screen and the registration steps: carries the login hand-back, i.e. whether the
// screen that completes the chain leaves with an animation and the closure to run once the user is
// logged in. Each screen of the chain passes both values on to the next one.
class LoginRegisterBaseViewController : public BaseViewController {
public:
    using LoginSuccessCallBack = std::function<void()>;

    LoginRegisterBaseViewController() = default;
    explicit LoginRegisterBaseViewController(std::string nibName) : BaseViewController(std::move(nibName)) {}

    bool backAnimated() const { return backAnimated_; }
    void setBackAnimated(bool backAnimated) { backAnimated_ = backAnimated; }

    // Never empty: a closure that does nothing unless one was set, so calling it is always safe.
    const LoginSuccessCallBack& loginSuccessCallBack() const { return loginSuccessCallBack_; }
    // An empty function is replaced by the closure that does nothing.
    void setLoginSuccessCallBack(LoginSuccessCallBack callBack);

private:
    bool backAnimated_ = true;
    LoginSuccessCallBack loginSuccessCallBack_ = [] {};
};
