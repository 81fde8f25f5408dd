#include <cstdlib>
#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "Common/AppConst.h"
#include "Common/AppNotifications.h"
#include "Common/Logging.h"
#include "Common/ProjectCategoryManager.h"
#include "Common/Request/BaseRequest.h"
#include "Common/Request/XPNetworkManager.h"
#include "Common/UserManager.h"
#include "Common/XPMessageManager.h"
#include "Common/XPMessageWindow.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSNotificationCenter.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURL.h"
#include "Foundation/NSUserDefaults.h"
#include "SDK/AlipaySDK.h"
#include "SDK/KeyboardManager.h"
#include "SDK/SDKCallRecorder.h"
#include "SDK/SDKStandIns.h"
#include "SDK/ShareService.h"
#include "SDK/WXApi.h"
#include "UIKit/UIAlertView.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIApplicationMain.h"
#include "UIKit/UIWindow.h"
#include "support/AppTestCase.h"

namespace {

class AppDelegateTest : public AppTestCase {
protected:
    void SetUp() override {
        AppTestCase::SetUp();
        SDKStandIns::resetAllForTesting();
        XPMessageManager::defaultManager()->resetForTesting();
        ProjectCategoryManager::resetForTesting();
        UIApplication::resetForTesting();
        UIAlertView::resetShownAlertsForTesting();
    }
    // The static handlers are cleared, so a later test never runs one left over from this test's
    // launch.
    void TearDown() override {
        BaseRequest::setAccessTokenRejectedHandler(nullptr);
        XPNetworkManager::setActivityHandler(nullptr);
        AppTestCase::TearDown();
    }

    std::shared_ptr<AppDelegate> launch() {
        window = UIApplicationLaunch([this] {
            delegate = std::make_shared<AppDelegate>();
            return delegate;
        });
        return delegate;
    }

    bool waitForIdle() {
        return waitFor([] { return XPNetworkManager::requestCount() == 0; });
    }

    std::shared_ptr<AppDelegate> delegate;
    std::shared_ptr<UIWindow> window;
};

// Flattens each recorded call to "sdk.call" text so a whole sequence can be compared with one
// expected list.
std::vector<std::string> callTexts() {
    std::vector<std::string> texts;
    for (const auto& call : SDKCallRecorder::allCalls()) texts.push_back(call.sdk + "." + call.text());
    return texts;
}

TEST_F(AppDelegateTest, StartUpConfiguresTheServicesInOrderAndStoresTheCategories) {
    launch();
    EXPECT_TRUE(KeyboardManager::sharedManager()->enable());
    EXPECT_EQ(delegate->window(), window);
    EXPECT_TRUE(window->isKeyWindow());
    auto calls = callTexts();
    const std::vector<std::string> expected = {
        "WXApi.registerApp(" + AppConst::weixinAppsid() + ", Carivo)",
        "MobClick.setAppVersion(1.0.0)",
        "MobClick.startWithAppkey(" + AppConst::serviceAppKey() + ", 1, AppStore)",
        "ShareService.setAppKey(" + AppConst::serviceAppKey() + ")",
        "ShareService.setWXAppId(" + AppConst::weixinAppsid() + ", " + AppConst::weixinAppSecret() +
            ", https://share.carivo.org/social)",
        "ShareService.setQQWithAppId(" + AppConst::qqAppid() + ", " + AppConst::qqAppkey() +
            ", https://www.carivo.org)",
        "ShareService.setSinaSSO(https://share.carivo.org/sina2/callback)",
    };
    // KeyboardManager calls are filtered out, so only the order of the service set-up calls is
    // compared.
    std::vector<std::string> serviceCalls;
    for (const auto& call : calls)
        if (!call.starts_with("KeyboardManager")) serviceCalls.push_back(call);
    EXPECT_EQ(serviceCalls, expected);

    ASSERT_TRUE(waitForIdle());
    // The reset makes the manager read its stored data again, so the check sees what the answer
    // persisted rather than an in-memory copy.
    ProjectCategoryManager::resetForTesting();  // read back what the answer stored
    EXPECT_FALSE(ProjectCategoryManager::defaultManager()->categorys().empty());
    EXPECT_TRUE(XPMessageManager::requestedMessages().empty());
}

TEST_F(AppDelegateTest, DamagedPreferencesFoundBeforeLaunchAreReportedInTheAppsLog) {
    auto& files = NSFileManager::defaultManager();
    const std::string preferences = NSUserDefaults::standardUserDefaults().filePath();
    NSUserDefaults::resetStandardUserDefaultsForTesting();
    // The plist is cut off mid-element, so the preferences file is unreadable.
    ASSERT_TRUE(files.createFileAtPath(preferences, "<plist><dict><key>userAccessToken</key><string>tok-9"));
    // Read before the app's log is set up.
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("userAccessToken"), std::nullopt);
    launch();
    flushDebugLog();
    const std::string log = files.contentsAtPath(debugLogPath()).value_or("");
    EXPECT_NE(log.find("moved aside to " + preferences + ".damaged"), std::string::npos) << log;
    // The token from the damaged file must not leak into the log.
    EXPECT_EQ(log.find("tok-9"), std::string::npos);
}

TEST_F(AppDelegateTest, LaunchWithTheServerDownShowsOneToastAndTurnsTheIndicatorOff) {
    // With the server stopped, the category request fails; exactly one toast must be requested.
    server->stop();
    launch();
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(XPMessageManager::requestedMessages(), std::vector<std::string>{"类别解析错误"});
    EXPECT_FALSE(UIApplication::sharedApplication()->isNetworkActivityIndicatorVisible());
    // The run loop is advanced so the toast window appears. It must not take key status, and after
    // 5 seconds the main window is key again.
    NSRunLoop::main().advance(0.1);
    auto toastWindow = XPMessageManager::defaultManager()->messageWindow();
    ASSERT_TRUE(toastWindow);
    EXPECT_FALSE(toastWindow->isKeyWindow());
    NSRunLoop::main().advance(5);
    EXPECT_EQ(XPMessageManager::displayedMessages(), std::vector<std::string>{"类别解析错误"});
    EXPECT_TRUE(window->isKeyWindow());
}

TEST_F(AppDelegateTest, AfterStartUpARejectedTokenLogsOutAndAsksTheUserToLogIn) {
    UserManager::defaultManager()->setAccessToken("tok-123");
    // The category answer reports an unauthorised user, which must sign the user out and show one
    // alert.
    server->script("app/getAllCategories",
                   ScriptedAnswer::withBody(R"({"success":false,"error":"ERROR_USER_NOT_AUTHORIZED"})"));
    launch();
    ASSERT_TRUE(waitForIdle());
    EXPECT_FALSE(UserManager::defaultManager()->isLogin());
    ASSERT_EQ(UIAlertView::shownAlerts().size(), 1u);
    EXPECT_EQ(UIAlertView::shownAlerts().front()->message(), "用户认证失败，请去登录页面登录");
}

TEST_F(AppDelegateTest, IncomingUrlsGoToWeChatPaymentsOrTheShareService) {
    launch();
    std::vector<std::string> weChatPayments, alipayResults;
    auto observer = std::make_shared<NSObject>();
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(observer, weiXinPayFeedBackNotification,
                       [&](const NSNotification& n) { weChatPayments.push_back(n.name); });
    center.addObserver(observer, aliPayFeedBackNotification,
                       [&](const NSNotification& n) { alipayResults.push_back(n.name); });

    const std::string weChatScheme = AppConst::weixinAppsid();
    EXPECT_TRUE(delegate->routeURL(NSURL::URLWithString(weChatScheme + "://pay/?returnKey=&ret=0")));
    EXPECT_EQ(weChatPayments.size(), 1u);

    // The same scheme with another host is a login call-back: the share service takes it.
    SDKCallRecorder::clear();
    delegate->routeURL(NSURL::URLWithString(weChatScheme + "://oauth?code=1"));
    EXPECT_EQ(weChatPayments.size(), 1u);
    ASSERT_FALSE(SDKCallRecorder::callsOf("ShareService").empty());

    // Any scheme with the host "safepay" is an Alipay result.
    EXPECT_TRUE(delegate->routeURL(NSURL::URLWithString("carivo://safepay/?resultStatus=9000")));
    EXPECT_TRUE(delegate->routeURL(NSURL::URLWithString("other://safepay/")));
    EXPECT_EQ(alipayResults.size(), 2u);

    // "pay" without the "wx" prefix is not a WeChat payment.
    SDKCallRecorder::clear();
    // Routing reports false here, yet the share service is still handed the URL.
    EXPECT_FALSE(delegate->routeURL(NSURL::URLWithString("carivo://pay/?ret=0")));
    EXPECT_EQ(weChatPayments.size(), 1u);
    EXPECT_FALSE(SDKCallRecorder::callsOf("ShareService").empty());
}

TEST_F(AppDelegateTest, OnlyWeChatPaymentResponsesReachThePaymentManager) {
    launch();
    int payments = 0;
    auto observer = std::make_shared<NSObject>();
    NSNotificationCenter::defaultCenter().addObserver(observer, weiXinPayFeedBackNotification,
                                                      [&](const NSNotification&) { ++payments; });
    // A WeChat login call-back is accepted but must not post a payment notification.
    EXPECT_TRUE(UIApplication::sharedApplication()->deliverIncomingURL(
        NSURL::URLWithString(AppConst::weixinAppsid() + "://oauth?code=abc&state=s")));
    EXPECT_EQ(payments, 0);
    UIApplication::sharedApplication()->deliverIncomingURL(NSURL::URLWithString(WXApi::payCallbackURLString(-2)));
    EXPECT_EQ(payments, 1);
}

}  // namespace
