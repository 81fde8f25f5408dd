#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/NSJSONSerialization.h"
#include "Modules/Account/LoginRegisterBaseViewController.h"
#include "Modules/Account/LoginViewsManagerDelegate.h"

class BaseRequest;
class LoginViewsManager;

// The login screen "登录": password login and the QQ, WeChat and Weibo quick login. On success it
// stores the session, posts "loginOrLogoutSuccessNotification", pops itself (animated per
// backAnimated) and runs loginSuccessCallBack. "注册" starts the registration with the same hand-back;
// "忘记密码？" opens the password reset. Must be owned by a shared_ptr.
class LoginViewController : public LoginRegisterBaseViewController, public LoginViewsManagerDelegate {
public:
    using ThirdLoginResult = std::map<std::string, std::string>;

    LoginViewController() = default;

    void viewDidLoad() override;

    // The action of the "注册" item.
    void goToRegister();

    bool viewsManagerDidClickWXLoginButton(LoginViewsManager& manager) override;
    bool viewsManagerDidClickQQLoginButton(LoginViewsManager& manager) override;
    bool viewsManagerDidClickWBLoginButton(LoginViewsManager& manager) override;
    bool viewsManagerDidClickForgetPwdButton(LoginViewsManager& manager) override;

    // What an authorisation handed back: checks the identity and sends the third-party login.
    void handleThirdLoginResult(bool success, const std::optional<ThirdLoginResult>& result);

    std::shared_ptr<LoginViewsManager> viewsManager() const { return viewsManager_; }

private:
    void sendLoginRequest(const std::shared_ptr<BaseRequest>& request);
    void handleLoginAnswer(const JSON& answer);
    void finishLogin();

    std::shared_ptr<LoginViewsManager> viewsManager_;
};
