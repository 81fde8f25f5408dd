/*
 * Sets the app up at launch and passes each URL it is opened with to the service that handles it.
 * Launch wires logging, archiving, the project cell nib, the request layer's handlers, the theme,
 * the keyboard manager and the outside services, then fetches the category list once. Both
 * URL-opening callbacks go through routeURL. A WeChat payment URL makes WXApi call back into
 * onResp, which forwards only payment responses to the payment manager; that manager also takes
 * Alipay URLs directly.
 */
#include "AppDelegate.h"

#include "Common/AppConst.h"
#include "Common/AppTheme.h"
#include "Common/ApplicationPaths.h"
#include "Common/Logging.h"
#include "Common/ProjectCategoryItem.h"
#include "Common/ProjectCategoryManager.h"
#include "Common/ProjectList/ProjectCellNib.h"
#include "Common/Request/CategoryListRequest.h"
#include "Common/Request/ProjectCategoryListModel.h"
#include "Common/Request/XPNetworkManager.h"
#include "Common/ScreenOverlays.h"
#include "Common/UserManager.h"
#include "Foundation/NSLog.h"
#include "Foundation/NSURL.h"
#include "Foundation/WeakBind.h"
#include "Modules/Donate/PayManager.h"
#include "SDK/KeyboardManager.h"
#include "SDK/MobClick.h"
#include "SDK/PayResp.h"
#include "SDK/ShareService.h"
#include "SDK/WXApi.h"
#include "UIKit/UIAlertView.h"

namespace {

const char* const kShareLinkURL = "https://share.carivo.org/social";
const char* const kOperatorSiteURL = "https://www.carivo.org";
const char* const kSinaRedirectURL = "https://share.carivo.org/sina2/callback";
const int kReportPolicyBatch = 1;

}  // namespace

// The steps run in this order, and launch always reports success; a failed category fetch only
// shows a toast later.
bool AppDelegate::application_didFinishLaunchingWithOptions(UIApplication&, const UIApplicationLaunchOptions&) {
    NSLogSetHandler(debugLog);  // the platform's diagnostics, those held until now too, go to the app's log
    registerArchivableClasses();
    registerProjectCellNib();
    // Messages from the category manager reach the user as the same toasts the other handlers use.
    ProjectCategoryManager::setMessagePresenter([](const std::string& text) { ScreenOverlays::showMessage(text); });
    installAccessTokenRejectedHandler();
    installNetworkActivityIndicator();
    AppTheme::applyTheme();
    KeyboardManager::sharedManager()->setEnable(true);
    configureServices();
    fetchCategories();
    return true;
}

void AppDelegate::installAccessTokenRejectedHandler() {
    // Logout runs before the alert is shown, so the session is already gone when the one-button
    // notice appears.
    BaseRequest::setAccessTokenRejectedHandler([] {
        UserManager::defaultManager()->logout();
        UIAlertView::create("", "用户认证失败，请去登录页面登录", {}, "确定", {})->show();
    });
}

void AppDelegate::installNetworkActivityIndicator() {
    XPNetworkManager::setActivityHandler(
        [](bool active) { UIApplication::sharedApplication()->setNetworkActivityIndicatorVisible(active); });
}

// The WeChat app id goes both to WXApi and to the share service, and one service app key serves
// both analytics and sharing. Analytics gets the app version before it starts.
void AppDelegate::configureServices() {
    WXApi::registerApp(AppConst::weixinAppsid(), "Carivo");
    MobClick::setAppVersion(ApplicationPaths::appVersion());
    MobClick::startWithAppkey(AppConst::serviceAppKey(), kReportPolicyBatch, AppConst::appChannel());
    ShareService::setAppKey(AppConst::serviceAppKey());
    ShareService::setWXAppId(AppConst::weixinAppsid(), AppConst::weixinAppSecret(), kShareLinkURL);
    ShareService::setQQWithAppId(AppConst::qqAppid(), AppConst::qqAppkey(), kOperatorSiteURL);
    ShareService::setSinaSSO(kSinaRedirectURL);
}

void AppDelegate::fetchCategories() {
    auto request = std::make_shared<CategoryListRequest>();
    // Both callbacks hold the delegate weakly, so an answer that arrives without the delegate is
    // dropped. Each answer gets a fresh model.
    request->setSuccessCallBack(weakBind(this, [](AppDelegate&, const JSON& answer) {
        auto model = std::make_shared<ProjectCategoryListModel>();
        model->parseWithJsonObject(answer);  // stores the list for the project screens
    }));
    request->setFailureCallBack(
        weakBind(this, [](AppDelegate&, const NSError&) { ScreenOverlays::showMessage("类别解析错误"); }));
    request->sendRequest();
}

std::optional<bool> AppDelegate::application_openURL_options(UIApplication&, const std::shared_ptr<NSURL>& url,
                                                             const std::map<std::string, std::any>&) {
    return routeURL(url);
}

std::optional<bool> AppDelegate::application_openURL_sourceApplication_annotation(UIApplication&,
                                                                                  const std::shared_ptr<NSURL>& url,
                                                                                  const std::string&, const std::any&) {
    return routeURL(url);
}

// The checks run in order. A null URL is refused. An absolute string starting with "wx" with host
// "pay" goes to WXApi, with this delegate as the receiver. Host "safepay" goes to the payment
// manager and is always claimed. Anything else, including "wx" URLs with other hosts, gets the
// share service's answer.
bool AppDelegate::routeURL(const std::shared_ptr<NSURL>& url) {
    if (!url) return false;
    if (url->absoluteString().starts_with("wx") && url->host() == "pay") return WXApi::handleOpenURL(url, this);
    if (url->host() == "safepay") {
        PayManager::defaultManager()->handleAlipayUrl(url);
        return true;
    }
    return ShareService::handleOpenURL(url);
}

// Any response that is not a PayResp is ignored.
void AppDelegate::onResp(const std::shared_ptr<BaseResp>& resp) {
    if (auto payResponse = std::dynamic_pointer_cast<PayResp>(resp))
        PayManager::defaultManager()->handleWeiXinPayResp(payResponse);
}
