/*
 * Runs the login screen's two paths to one ending. Password login is wired in viewDidLoad through
 * AccountFormFlow, which checks both fields and sends a LoginRequest. A quick login starts in a
 * delegate callback from LoginViewsManager and goes through ThirdLoginUtility to
 * handleThirdLoginResult, which turns the authorisation into a ThirdLoginRequest sent by
 * sendLoginRequest. Both answers land in handleLoginAnswer, which validates them, stores the
 * session and calls finishLogin.
 */
#include "Modules/Account/LoginViewController.h"

#include "Common/AccountFormFlow.h"
#include "Common/AppConst.h"
#include "Common/AppNotifications.h"
#include "Common/LoadingBoxRequest.h"
#include "Common/PageJumpManager.h"
#include "Common/Request/LoginRequest.h"
#include "Common/Request/PasswordLoginResponse.h"
#include "Common/Request/ThirdLoginRequest.h"
#include "Common/ScreenOverlays.h"
#include "Common/UserManager.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "Foundation/NSNotificationCenter.h"
#include "Foundation/WeakBind.h"
#include "Modules/Account/LoginViewsManager.h"
#include "Modules/Account/ThirdLoginUtility.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UINavigationItem.h"

namespace {

const std::string kAuthorisationFailed = "授权失败";

// A missing key yields an empty string, which isUsable then treats as absent.
std::string entry(const LoginViewController::ThirdLoginResult& result, const std::string& key) {
    auto found = result.find(key);
    return found == result.end() ? std::string() : found->second;
}

// The identity a QQ, WeChat or Weibo authorisation gives the platform's login.
struct ThirdIdentity {
    std::string identifier;
    std::string name;
    std::string picture;
    std::string token;
    ThirdLoginType type = ThirdLoginType::QQ;

    // Weibo identities carry no name here, so they need the token instead, while QQ and WeChat
    // need the nick name. A Weibo result with user_id and token passes even though name stays
    // empty.
    bool isUsable() const {
        if (identifier.empty()) return false;
        if (type == ThirdLoginType::WeiBo) return !token.empty();
        return !name.empty();
    }
};

// An unknown or empty "user_from" leaves identifier empty, so the identity is rejected.
ThirdIdentity identityOf(const LoginViewController::ThirdLoginResult& result) {
    ThirdIdentity identity;
    std::string userFrom = entry(result, "user_from");
    if (userFrom == "qq" || userFrom == "weixin") {
        identity.identifier = entry(result, "open_id");
        identity.name = entry(result, "nick_name");
        identity.picture = entry(result, "user_face");
        identity.token = entry(result, "token");
        identity.type = userFrom == "weixin" ? ThirdLoginType::WeiXin : ThirdLoginType::QQ;
    } else if (userFrom == "weibo") {
        identity.identifier = entry(result, "user_id");
        identity.token = entry(result, "token");
        identity.type = ThirdLoginType::WeiBo;
    }
    return identity;
}

}  // namespace

void LoginViewController::viewDidLoad() {
    LoginRegisterBaseViewController::viewDidLoad();
    setTitle("登录");
    navigationItem()->setRightBarButtonItem(UIBarButtonItem::itemWithTitle(
        "注册", UIBarButtonItemStyle::Plain,
        weakBind(this, [](LoginViewController& self, UIBarButtonItem&) { self.goToRegister(); })));
    // setDelegate takes a weak pointer, so the screen that owns the manager forms no ownership
    // cycle through it.
    viewsManager_ = std::make_shared<LoginViewsManager>(*this);
    viewsManager_->setDelegate(weakAs<LoginViewsManagerDelegate>());
    viewsManager_->buildViews();
    // The checks and the request address the fields by position: entry 0 is the phone number and
    // entry 1 the password, in the order given in .fields.
    AccountFormFlow::submitOnTap(
        *viewsManager_->loginBtn(), *this,
        {.fields = {viewsManager_->phoneNumberTf(), viewsManager_->passwordTf()},
         .checks = {AccountFormFlow::filled(0, "请输入手机号"), AccountFormFlow::filled(1, "请输入密码")},
         .request =
             [](const AccountFormFlow::Entries& entries) {
                 return std::make_shared<LoginRequest>(entries[0], entries[1]);
             },
         .answered = weakBind(this, [](LoginViewController& self, const JSON& answer, const AccountFormFlow::Entries&) {
             self.handleLoginAnswer(answer);
         })});
}

// Registration step 1 carries the hand-back on.
void LoginViewController::goToRegister() {
    PageJumpManager::goToRegisterPhoneNum(this, backAnimated(), loginSuccessCallBack());
}

// Returning true marks the operation as implemented; LoginViewsManager's calls discard the value.
bool LoginViewController::viewsManagerDidClickForgetPwdButton(LoginViewsManager&) {
    PageJumpManager::goToResetPwd(this);
    return true;
}

bool LoginViewController::viewsManagerDidClickQQLoginButton(LoginViewsManager&) {
    // sharedAs needs the screen to be owned by a shared_ptr. A new utility is made for each tap.
    std::make_shared<ThirdLoginUtility>()->qqLoginWithViewController(
        sharedAs<UIViewController>(), weakBind(this, &LoginViewController::handleThirdLoginResult));
    return true;
}

bool LoginViewController::viewsManagerDidClickWXLoginButton(LoginViewsManager&) {
    std::make_shared<ThirdLoginUtility>()->wxLoginWithViewController(
        sharedAs<UIViewController>(), weakBind(this, &LoginViewController::handleThirdLoginResult));
    return true;
}

bool LoginViewController::viewsManagerDidClickWBLoginButton(LoginViewsManager&) {
    // Weibo alone also needs the app key from AppConst.
    std::make_shared<ThirdLoginUtility>()->wbLoginWithViewController(
        sharedAs<UIViewController>(), AppConst::weiboAppkey(),
        weakBind(this, &LoginViewController::handleThirdLoginResult));
    return true;
}

void LoginViewController::handleThirdLoginResult(bool success, const std::optional<ThirdLoginResult>& result) {
    // A failed authorisation, a missing result and a result without "user_from" are all reported
    // with the same message.
    if (!success || !result || !result->contains("user_from")) {
        ScreenOverlays::showMessage(kAuthorisationFailed);
        return;
    }
    ThirdIdentity identity = identityOf(*result);
    if (!identity.isUsable()) {
        ScreenOverlays::showMessage(kAuthorisationFailed);
        return;
    }
    // The platform's token goes along for every platform, so the platform can verify the account.
    sendLoginRequest(std::make_shared<ThirdLoginRequest>(identity.identifier, identity.name, identity.picture,
                                                         identity.type, identity.token));
}

void LoginViewController::sendLoginRequest(const std::shared_ptr<BaseRequest>& request) {
    // The quick login leaves the keyboard alone.
    LoadingBoxRequest::send(*this, request, weakBind(this, &LoginViewController::handleLoginAnswer),
                            {.resignsKeyboard = false});
}

// Ends both the password login and the quick login. When readAnswer fails the method returns at
// once; "请求失败" is the message handed to it.
void LoginViewController::handleLoginAnswer(const JSON& answer) {
    PasswordLoginResponse response;
    if (!AccountFormFlow::readAnswer(response, answer, "请求失败")) return;
    if (response.isError) {
        ScreenOverlays::showMessage(displayText(response.errorType));
        return;
    }
    // A login without an access token would leave the user logged out: the answer is unusable.
    if (response.data->accessToken.empty()) {
        ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
        return;
    }
    // The login is recorded before finishLogin posts its notification, so observers run after the
    // session is stored.
    UserManager::defaultManager()->login(response);
    UserManager::defaultManager()->showUserInfo();
    finishLogin();
}

void LoginViewController::finishLogin() {
    // The screen may be released by the pop; keep it for the call-back.
    auto keepAlive = sharedAs<LoginViewController>();
    // The order is notify, pop with the hand-back's flag, then run the closure. Without a
    // navigation controller the pop is skipped but the closure still runs.
    NSNotificationCenter::defaultCenter().postNotificationName(loginOrLogoutSuccessNotification, nullptr);
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(backAnimated());
    // The closure is copied before it runs, so it stays intact even if the member is reassigned
    // during the call.
    LoginSuccessCallBack callBack = loginSuccessCallBack();
    callBack();
}
