#pragma once
#include <string>

class LoginViewsManager;

// What the login form reports. Every operation is optional: the defaults answer false ("not
// implemented") and do nothing; an implementation returns true.
class LoginViewsManagerDelegate {
public:
    virtual ~LoginViewsManagerDelegate() = default;

    // The login button passed the input checks; phone number and password trimmed.
    virtual bool viewsManagerDidClickLoginButton(LoginViewsManager&, const std::string& /*phone*/,
                                                 const std::string& /*password*/) {
        return false;
    }
    virtual bool viewsManagerDidClickWXLoginButton(LoginViewsManager&) { return false; }
    virtual bool viewsManagerDidClickQQLoginButton(LoginViewsManager&) { return false; }
    virtual bool viewsManagerDidClickWBLoginButton(LoginViewsManager&) { return false; }
    virtual bool viewsManagerDidClickForgetPwdButton(LoginViewsManager&) { return false; }
};
