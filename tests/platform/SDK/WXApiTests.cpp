/*
 * Tests the WXApi layer as the app sees it: registration, sending requests, and turning callback
 * URLs into PayResp or SendAuthResp objects for a delegate. Each test starts from reset SDK and
 * application state and registers kAppId, whose text is also the callback URL scheme. The tests
 * then either feed URLs straight to handleOpenURL, or let a sent request come back through the
 * shared UIApplication delegate once the main run loop advances. A loopback PlatformServer checks
 * that a paid order whose package is a loopback http address is confirmed there before the app
 * gets its response.
 */
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURL.h"
#include "PlatformServer.h"
#include "SDK/PayReq.h"
#include "SDK/PayResp.h"
#include "SDK/SDKStandIns.h"
#include "SDK/SendAuthResp.h"
#include "SDK/WXApi.h"
#include "SDK/WXApiDelegate.h"
#include "UIKit/UIApplication.h"
#include "support/TestHome.h"

namespace {

// Registered as the app id, and used as the scheme of every pay and auth callback URL below, so it
// must also be a valid URL scheme.
constexpr const char* kAppId = "wxd0c1a2b3";

// Only collects responses, so a test can count deliveries and downcast each one to the response
// type it expects.
class CollectingDelegate : public WXApiDelegate {
public:
    void onResp(const std::shared_ptr<BaseResp>& resp) override { responses.push_back(resp); }
    std::vector<std::shared_ptr<BaseResp>> responses;
};

// Plays the app: every incoming URL goes to the WeChat SDK, whose responses are collected.
class RoutingAppDelegate : public UIApplicationDelegate, public WXApiDelegate {
public:
    // Records the raw URL before routing it, so a test can check the exact callback address the
    // app was opened with. It returns whatever handleOpenURL decides, and passing this makes the
    // same object the SDK delegate.
    std::optional<bool> application_openURL_options(UIApplication&, const std::shared_ptr<NSURL>& url,
                                                    const std::map<std::string, std::any>&) override {
        openedWith.push_back(url->absoluteString());
        return WXApi::handleOpenURL(url, this);
    }
    void onResp(const std::shared_ptr<BaseResp>& resp) override { responses.push_back(resp); }

    std::vector<std::string> openedWith;
    std::vector<std::shared_ptr<BaseResp>> responses;
};

class WXApiTest : public CarivoTestCase {
protected:
    // Resets the SDK and application singletons after the base setup, so a registration, recorded
    // calls or an app delegate from an earlier test cannot leak in. TearDown resets them in
    // reverse order.
    void SetUp() override {
        CarivoTestCase::SetUp();
        SDKStandIns::resetAllForTesting();
        UIApplication::resetForTesting();
    }
    void TearDown() override {
        UIApplication::resetForTesting();
        SDKStandIns::resetAllForTesting();
        CarivoTestCase::TearDown();
    }

    // Fills every PayReq field with fixed sample values. The recording test compares them as one
    // text, so changing a value here means changing that expected string too. The loopback test
    // overwrites package with a confirmation address.
    static std::shared_ptr<PayReq> payRequest() {
        auto request = std::make_shared<PayReq>();
        request->partnerId = "1900000109";
        request->prepayId = "wx201410272009395522657a690389285100";
        request->nonceStr = "5K8264ILTKCH16CQ2502SI8ZNMTM67VS";
        request->timeStamp = 1412000000;
        request->package = "Sign=WXPay";
        request->sign = "C380BEC2BFD727A4B6845133519F3AD6";
        return request;
    }
};

// One row of the pay-callback table: the URL fed in, then the errCode and returnKey expected back,
// and whether errStr should be non-empty because ret could not be read.
struct PayCallbackCase {
    std::string url;
    int errCode;
    std::string returnKey;
    bool unreadable;
};

TEST_F(WXApiTest, PayCallbackURLsBecomePayResponses) {
    WXApi::registerApp(kAppId, "Carivo");
    const std::string scheme = kAppId;
    // ret=0 gives WXSuccess and ret=-2 gives WXErrCodeUserCancel, with returnKey percent-decoded,
    // so k%20y becomes "k y". A ret that is missing, empty, non-numeric, doubly signed or too
    // large still yields a PayResp, but with WXErrCodeCommon and a non-empty errStr.
    const std::vector<PayCallbackCase> cases = {
        {scheme + "://pay/?returnKey=&ret=0", WXSuccess, "", false},
        {scheme + "://pay/?returnKey=k%20y&ret=-2", WXErrCodeUserCancel, "k y", false},
        {"WXD0C1A2B3://pay/?ret=-1", WXErrCodeCommon, "", false},  // schemes compare case-insensitively
        {scheme + "://pay/?ret=abc", WXErrCodeCommon, "", true},
        {scheme + "://pay/?ret=", WXErrCodeCommon, "", true},
        {scheme + "://pay/?ret=+-2", WXErrCodeCommon, "", true},
        {scheme + "://pay/?ret=99999999999", WXErrCodeCommon, "", true},
        {scheme + "://pay/", WXErrCodeCommon, "", true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.url);
        CollectingDelegate delegate;
        // Every row is accepted and yields exactly one response, even the malformed ones, so a pay
        // callback in the app's own scheme always gets an answer.
        ASSERT_TRUE(WXApi::handleOpenURL(NSURL::URLWithString(testCase.url), &delegate));
        ASSERT_EQ(delegate.responses.size(), 1u);
        auto pay = std::dynamic_pointer_cast<PayResp>(delegate.responses.front());
        ASSERT_TRUE(pay);
        EXPECT_EQ(pay->errCode, testCase.errCode);
        EXPECT_EQ(pay->returnKey, testCase.returnKey);
        // errStr is empty exactly when ret was read as a number.
        EXPECT_EQ(pay->errStr.empty(), !testCase.unreadable);
    }
}

TEST_F(WXApiTest, URLsThatAreNoPayCallbackOfThisAppAreDeclined) {
    WXApi::registerApp(kAppId, "Carivo");
    // Declined in turn: another app's scheme, this app's scheme without the pay host, a web
    // address, and a different payment scheme.
    const std::vector<std::string> declined = {
        "wxotherapp://pay/?returnKey=&ret=0",          // another app's scheme
        std::string(kAppId) + "://platformId=wechat",  // a share call-back
        "https://pay/?ret=0",
        "carivo://safepay/?resultStatus=9000",
    };
    for (const auto& text : declined) {
        SCOPED_TRACE(text);
        CollectingDelegate delegate;
        EXPECT_FALSE(WXApi::handleOpenURL(NSURL::URLWithString(text), &delegate));
        EXPECT_TRUE(delegate.responses.empty());
    }
    CollectingDelegate delegate;
    // A null URL is declined. A null delegate does not stop a well-formed pay callback, built by
    // payCallbackURLString for a given ret, from being accepted.
    EXPECT_FALSE(WXApi::handleOpenURL(nullptr, &delegate));
    EXPECT_TRUE(WXApi::handleOpenURL(NSURL::URLWithString(WXApi::payCallbackURLString(0)), nullptr));
}

TEST_F(WXApiTest, AuthorisationCallbackBecomesAuthResponse) {
    WXApi::registerApp(kAppId, "Carivo");
    CollectingDelegate delegate;
    // A callback carrying code grants with WXSuccess and keeps both code and state. One without
    // code is answered with WXErrCodeAuthDeny.
    ASSERT_TRUE(
        WXApi::handleOpenURL(NSURL::URLWithString(std::string(kAppId) + "://oauth?code=C0DE&state=s1"), &delegate));
    ASSERT_TRUE(WXApi::handleOpenURL(NSURL::URLWithString(std::string(kAppId) + "://oauth?state=s2"), &delegate));
    ASSERT_EQ(delegate.responses.size(), 2u);
    auto granted = std::dynamic_pointer_cast<SendAuthResp>(delegate.responses[0]);
    auto denied = std::dynamic_pointer_cast<SendAuthResp>(delegate.responses[1]);
    ASSERT_TRUE(granted && denied);
    EXPECT_EQ(granted->errCode, WXSuccess);
    EXPECT_EQ(granted->code, "C0DE");
    EXPECT_EQ(granted->state, "s1");
    EXPECT_EQ(denied->errCode, WXErrCodeAuthDeny);
}

TEST_F(WXApiTest, NothingIsSentOrReadBeforeRegistrationOrWithoutWeChat) {
    CollectingDelegate delegate;
    // Before registerApp, even a URL in the app id's scheme is declined and sendReq fails. An
    // empty app id is refused as a registration.
    EXPECT_FALSE(WXApi::handleOpenURL(NSURL::URLWithString(std::string(kAppId) + "://pay/?ret=0"), &delegate));
    EXPECT_FALSE(WXApi::sendReq(payRequest()));
    EXPECT_FALSE(WXApi::registerApp("", "Carivo"));

    ASSERT_TRUE(WXApi::registerApp(kAppId, "Carivo"));
    // With WeChat reported absent, sendReq fails, and so does a null request. Neither is added to
    // sentRequests.
    WXApi::setWXAppInstalled(false);
    EXPECT_FALSE(WXApi::isWXAppInstalled());
    EXPECT_FALSE(WXApi::sendReq(payRequest()));
    EXPECT_FALSE(WXApi::sendReq(nullptr));
    EXPECT_TRUE(WXApi::sentRequests().empty());
    EXPECT_TRUE(delegate.responses.empty());
}

TEST_F(WXApiTest, RecordsRegistrationAndEveryPayRequestField) {
    EXPECT_TRUE(WXApi::registerApp(kAppId, "Carivo"));
    EXPECT_TRUE(WXApi::isWXAppInstalled());
    // With no pay answer set, nothing comes back, so sending here only records the request.
    WXApi::setPayAnswer(std::nullopt);
    auto request = payRequest();
    EXPECT_TRUE(WXApi::sendReq(request));

    ASSERT_EQ(WXApi::sentRequests().size(), 1u);
    EXPECT_EQ(WXApi::sentRequests().front(), request);
    std::vector<std::string> texts;
    for (const auto& call : WXApi::recordedCalls()) texts.push_back(call.text());
    // recordedCalls keeps every SDK call in order with its arguments. PayReq is printed with its
    // fields in a fixed order.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         std::string("registerApp(") + kAppId + ", Carivo)",
                         "isWXAppInstalled()",
                         "sendReq(PayReq{partnerId=1900000109, prepayId=wx201410272009395522657a690389285100, "
                         "package=Sign=WXPay, nonceStr=5K8264ILTKCH16CQ2502SI8ZNMTM67VS, timeStamp=1412000000, "
                         "sign=C380BEC2BFD727A4B6845133519F3AD6})",
                     }));
    EXPECT_EQ(WXApi::registeredDescription(), "Carivo");

    // resetForTesting clears both the call log and the registered app id.
    WXApi::resetForTesting();
    EXPECT_TRUE(WXApi::recordedCalls().empty());
    EXPECT_TRUE(WXApi::registeredAppId().empty());
}

TEST_F(WXApiTest, WeChatAnswersAPayRequestByOpeningTheAppWithTheCallbackURL) {
    auto app = std::make_shared<RoutingAppDelegate>();
    UIApplication::sharedApplication()->setDelegate(app);
    WXApi::registerApp(kAppId, "Carivo");

    ASSERT_TRUE(WXApi::sendReq(payRequest()));
    // The default answer is success with an empty returnKey, and it is delivered only once the run
    // loop advances.
    EXPECT_TRUE(app->responses.empty()) << "WeChat answers later, not inside sendReq";
    NSRunLoop::main().advance(0.1);
    ASSERT_EQ(app->responses.size(), 1u);
    EXPECT_EQ(app->openedWith.front(), std::string(kAppId) + "://pay/?returnKey=&ret=0");
    EXPECT_EQ(app->responses.front()->errCode, WXSuccess);

    // setPayAnswer sets the ret that the following answers carry, until it is changed again.
    WXApi::setPayAnswer(WXErrCodeUserCancel);
    ASSERT_TRUE(WXApi::sendReq(payRequest()));
    NSRunLoop::main().advance(0.1);
    ASSERT_EQ(app->responses.size(), 2u);
    EXPECT_EQ(app->responses.back()->errCode, WXErrCodeUserCancel);

    WXApi::setPayAnswer(std::nullopt);
    ASSERT_TRUE(WXApi::sendReq(payRequest()));
    NSRunLoop::main().advance(1);
    EXPECT_EQ(app->responses.size(), 2u) << "a WeChat that never comes back delivers nothing";
}

TEST_F(WXApiTest, APaidDemoOrderIsConfirmedAtItsLoopbackAddressBeforeTheAppHearsOfIt) {
    PlatformServer platform;
    // start returns the listening port, so a positive value means the server is up.
    ASSERT_GT(platform.start(), 0);
    const std::string confirmPath = "/pay/weixin/paid";
    platform.script(confirmPath, ScriptedAnswer::withBody(R"({"return_code": "SUCCESS"})"));
    auto app = std::make_shared<RoutingAppDelegate>();
    UIApplication::sharedApplication()->setDelegate(app);
    WXApi::registerApp(kAppId, "Carivo");
    // Waits up to 60 on the run loop until count responses exist in total. The confirmation round
    // trip makes the time of delivery depend on the server.
    auto answered = [&](size_t count) {
        return NSRunLoop::main().runUntil([&] { return app->responses.size() >= count; }, 60);
    };

    auto order = payRequest();
    // A package that is a loopback http address makes the SDK request it before answering. orderId
    // must reach the server as a query parameter.
    order->package = platform.baseURL() + confirmPath + "?orderId=order-7";
    ASSERT_TRUE(WXApi::sendReq(order));
    ASSERT_TRUE(answered(1));
    ASSERT_EQ(platform.requestsTo(confirmPath).size(), 1u);
    EXPECT_EQ(platform.requestsTo(confirmPath).front().param("orderId"), "order-7");
    EXPECT_EQ(app->responses.back()->errCode, WXSuccess);

    // The platform refuses the confirmation, or is not there: the payment failed.
    platform.script(confirmPath, ScriptedAnswer::withBody("Not Found", 404));
    ASSERT_TRUE(WXApi::sendReq(order));
    ASSERT_TRUE(answered(2));
    EXPECT_EQ(app->responses.back()->errCode, WXErrCodeCommon);
    // A dropped connection counts as a failed payment, just like a 404.
    platform.script(confirmPath, ScriptedAnswer::dropped());
    ASSERT_TRUE(WXApi::sendReq(order));
    ASSERT_TRUE(answered(3));
    EXPECT_EQ(app->responses.back()->errCode, WXErrCodeCommon);

    // An unpaid order confirms nothing.
    const size_t confirmations = platform.requestsTo(confirmPath).size();
    // A cancelled payment makes no confirmation request, so the count taken before stays the same.
    WXApi::setPayAnswer(WXErrCodeUserCancel);
    ASSERT_TRUE(WXApi::sendReq(order));
    ASSERT_TRUE(answered(4));
    EXPECT_EQ(app->responses.back()->errCode, WXErrCodeUserCancel);
    EXPECT_EQ(platform.requestsTo(confirmPath).size(), confirmations);
}

TEST_F(WXApiTest, OnlyAnHttpAddressOfALoopbackHostIsAConfirmationAddress) {
    for (const char* package : {"http://127.0.0.1:8080/pay/weixin/paid?orderId=1", "https://localhost/paid",
                                "http://[::1]:9/paid", "HTTP://127.0.0.2/paid"})
        EXPECT_TRUE(WXApi::paidConfirmationURL(package)) << package;
    for (const char* package : {"Sign=WXPay", "", "http://example.com/paid", "https://10.0.0.1/paid",
                                "file:///etc/passwd", "ftp://127.0.0.1/paid", "javascript:alert(1)"})
        EXPECT_FALSE(WXApi::paidConfirmationURL(package)) << package;
}

}  // namespace
