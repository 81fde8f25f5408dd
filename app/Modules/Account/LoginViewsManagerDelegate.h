#pragma once

class LoginViewsManager;

// What the login form reports besides the login button. Every operation is optional: the defaults answer false ("not
// implemented") and do nothing; an implementation returns true.
class LoginViewsManagerDelegate {
public:
    virtual ~LoginViewsManagerDelegate() = default;

    virtual bool viewsManagerDidClickWXLoginButton(LoginViewsManager&) { return false; }
    virtual bool viewsManagerDidClickQQLoginButton(LoginViewsManager&) { return false; }
    virtual bool viewsManagerDidClickWBLoginButton(LoginViewsManager&) { return false; }
    virtual bool viewsManagerDidClickForgetPwdButton(LoginViewsManager&) { return false; }
};
