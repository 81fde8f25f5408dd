/*
 * Google Test cases for the payment manager singleton. They cover how it turns WeChat order models
 * into PayReq objects sent through WXApi, how WeChat and Alipay answers come back as
 * notifications, which Alipay page URLs it opens, and how Order strings are built. The fixture
 * resets recorded SDK and application state, turns on URL recording and registers kAppId before
 * each test, then resets again afterwards, so sentRequests, recordedCalls and openedURLs hold only
 * the current test's traffic. Results are read through NotificationCollector and through
 * PayRoutingAppDelegate, which hands incoming URLs to WXApi and payment responses back to the
 * manager.
 */
#include <any>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/AppNotifications.h"
#include "Foundation/NSNotificationCenter.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURL.h"
#include "Modules/Donate/AlipayModel.h"
#include "Modules/Donate/Order.h"
#include "Modules/Donate/PayManager.h"
#include "Modules/Donate/WeiXinPayModel.h"
#include "SDK/AlipaySDK.h"
#include "SDK/PayReq.h"
#include "SDK/PayResp.h"
#include "SDK/SDKStandIns.h"
#include "SDK/SendAuthResp.h"
#include "SDK/WXApi.h"
#include "SDK/WXApiDelegate.h"
#include "UIKit/UIApplication.h"
#include "support/TestHome.h"

namespace {

// Registered with WXApi in SetUp, and used as the URL scheme of the call-backs delivered in the
// round-trip test.
constexpr const char* kAppId = "wx3d14a09b62f5c7e1";

// Collects the notifications of one name.
class NotificationCollector {
public:
    // The observer block captures this and appends each posting to received; no object filter is
    // given.
    explicit NotificationCollector(const std::string& name)
        : token_(NSNotificationCenter::defaultCenter().addObserverForName(
              name, nullptr, [this](const NSNotification& note) { received.push_back(note); })) {}
    // Unregistering here keeps the block from writing into a destroyed collector when a later test
    // posts the same name.
    ~NotificationCollector() { NSNotificationCenter::defaultCenter().removeObserver(token_.get()); }

    // Kept in posting order; tests index it to pair each notification with the call that caused
    // it.
    std::vector<NSNotification> received;

private:
    // Handle returned by addObserverForName, kept only so the destructor can unregister.
    std::shared_ptr<NSObject> token_;
};

// The app's routing of WeChat URLs: pay call-backs to the WeChat SDK, pay responses to the payment manager.
class PayRoutingAppDelegate : public UIApplicationDelegate, public WXApiDelegate {
public:
    // WXApi::handleOpenURL's result is passed straight back as this delegate's answer, with this
    // object receiving any parsed response.
    std::optional<bool> application_openURL_options(UIApplication&, const std::shared_ptr<NSURL>& url,
                                                    const std::map<std::string, std::any>&) override {
        return WXApi::handleOpenURL(url, this);
    }
    void onResp(const std::shared_ptr<BaseResp>& resp) override {
        // Only a PayResp reaches the manager; any other response type is dropped here, which the
        // oauth case in the round-trip test relies on.
        if (auto pay = std::dynamic_pointer_cast<PayResp>(resp)) PayManager::defaultManager()->handleWeiXinPayResp(pay);
    }
};

class PayManagerTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        // Shared SDK and application state is cleared before the app id is registered.
        SDKStandIns::resetAllForTesting();
        UIApplication::resetForTesting();
        // Turns on recording of opened URLs so that openedURLs can list them.
        UIApplication::setOpenURLRecorderForTesting(true);
        WXApi::registerApp(kAppId, "Carivo");
        // Clears any scripted pay answer, so only a test that sets one gets it.
        WXApi::setPayAnswer(std::nullopt);
    }
    void TearDown() override {
        // Clears the same state again so nothing recorded here is seen by the next test.
        UIApplication::resetForTesting();
        SDKStandIns::resetAllForTesting();
        CarivoTestCase::TearDown();
    }

    static std::shared_ptr<WeiXinPayModel> orderFrom(const JSON& weixinPay) {
        auto order = std::make_shared<WeiXinPayModel>();
        // Expected rather than asserted: a failed parse is reported, but the model is still
        // returned and the test goes on.
        EXPECT_TRUE(order->parseWithJsonObject(weixinPay));
        return order;
    }

    static std::shared_ptr<PayReq> lastSentPayRequest() {
        auto sent = WXApi::sentRequests();
        // Null when nothing was sent or when the newest request is not a PayReq; only the most
        // recent request is examined.
        return sent.empty() ? nullptr : std::dynamic_pointer_cast<PayReq>(sent.back());
    }

    static std::shared_ptr<BaseResp> respOf(const NSNotification& note) {
        auto found = note.userInfo.find("resp");
        if (found == note.userInfo.end()) return nullptr;
        // std::any_cast throws std::bad_any_cast unless the stored value is exactly
        // shared_ptr<BaseResp>, so a response stored under its derived pointer type would fail the
        // test.
        return std::any_cast<std::shared_ptr<BaseResp>>(found->second);
    }

    static JSON resultDicOf(const NSNotification& note) {
        auto found = note.userInfo.find("resultDic");
        // An empty JSON stands for a missing resultDic key, so the Alipay test can index the
        // result without checking first.
        if (found == note.userInfo.end()) return JSON();
        return std::any_cast<JSON>(found->second);
    }
};

// Only text made of decimal digits with at most one leading sign converts; spaces, letters, a lone
// sign, a decimal point, negative values and values above 4294967295 all give 0. Leading zeros
// don't count toward overflow: the long zero-padded text still yields 4294967295, while 4294967296
// is one past the maximum and gives 0.
TEST_F(PayManagerTest, TimeStampTextsBecomeUnsigned32BitNumbers) {
    const std::vector<std::pair<std::string, uint32_t>> cases = {
        {"123", 123},
        {"+15", 15},
        {"0", 0},
        {"-0", 0},
        {"-000", 0},
        {"007", 7},
        {"", 0},
        {"12a", 0},
        {" 15", 0},
        {"15 ", 0},
        {"-5", 0},
        {"+", 0},
        {"-", 0},
        {"+-1", 0},
        {"1.5", 0},
        {"4294967295", 4294967295u},
        {"4294967296", 0},
        {"99999999999999999999999", 0},
        {"00000000000000000000004294967295", 4294967295u},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(PayManager::timeStampFromText(text), expected) << '"' << text << '"';
    }
}

// The order's own appid is not carried over; the timestamp text 1412000000 comes out as the
// unsigned number 1412000000.
TEST_F(PayManagerTest, WeChatOrderIsSentAsAPayRequestWithoutItsAppId) {
    auto order = orderFrom({{"appid", "wxSOMEOTHERAPP"},
                            {"partnerid", "1900000109"},
                            {"prepayid", "wx2014prepay"},
                            {"noncestr", "5K8264ILTKCH"},
                            {"timestamp", "1412000000"},
                            {"package", "Sign=WXPay"},
                            {"sign", "C380BEC2"}});
    EXPECT_TRUE(PayManager::defaultManager()->weixinPay(order));

    auto request = lastSentPayRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->partnerId, "1900000109");
    EXPECT_EQ(request->prepayId, "wx2014prepay");
    EXPECT_EQ(request->nonceStr, "5K8264ILTKCH");
    EXPECT_EQ(request->timeStamp, 1412000000u);
    EXPECT_EQ(request->package, "Sign=WXPay");
    EXPECT_EQ(request->sign, "C380BEC2");
    // Scans every recorded call, so the foreign id showing up in any WXApi entry, not only the
    // PayReq, fails the test.
    for (const auto& call : WXApi::recordedCalls()) {
        EXPECT_EQ(call.text().find("wxSOMEOTHERAPP"), std::string::npos) << call.text();
    }
}

// weixinPay forwards whatever the model holds, even with fields missing; here it returns false for
// a null model and when WXApi reports the app as not installed.
TEST_F(PayManagerTest, IncompleteOrdersAreSentAnyway) {
    // A numeric time stamp is not taken by the model; the others are unaffected.
    PayManager::defaultManager()->weixinPay(orderFrom({{"partnerid", "P"}, {"timestamp", 1412000000}}));
    auto numeric = lastSentPayRequest();
    ASSERT_TRUE(numeric);
    EXPECT_EQ(numeric->partnerId, "P");
    // The numeric value was not taken by the model, so the field keeps 0 rather than 1412000000.
    EXPECT_EQ(numeric->timeStamp, 0u);

    EXPECT_TRUE(PayManager::defaultManager()->weixinPay(std::make_shared<WeiXinPayModel>()));
    auto empty = lastSentPayRequest();
    ASSERT_TRUE(empty);
    // Each call builds a new PayReq rather than reusing the previous one.
    EXPECT_NE(empty, numeric);
    // Concatenating checks all five text fields for emptiness in one comparison.
    EXPECT_EQ(empty->partnerId + empty->prepayId + empty->nonceStr + empty->package + empty->sign, "");
    EXPECT_EQ(empty->timeStamp, 0u);

    EXPECT_FALSE(PayManager::defaultManager()->weixinPay(nullptr));
    WXApi::setWXAppInstalled(false);
    EXPECT_FALSE(PayManager::defaultManager()->weixinPay(std::make_shared<WeiXinPayModel>()))
        << "the manager reports that WeChat did not take the order";
    // Two requests in total, so neither the null model nor the not-installed case sent anything.
    EXPECT_EQ(WXApi::sentRequests().size(), 2u);
}

// The posted notification holds the exact pointer passed in, under its single userInfo key resp,
// with no sender object and the errCode left as it was.
TEST_F(PayManagerTest, WeChatResponseIsPostedAsIsWithNoObject) {
    NotificationCollector collector(weiXinPayFeedBackNotification);
    auto resp = std::make_shared<PayResp>();
    resp->errCode = WXErrCodeUserCancel;
    PayManager::defaultManager()->handleWeiXinPayResp(resp);

    ASSERT_EQ(collector.received.size(), 1u);
    const NSNotification& note = collector.received.front();
    EXPECT_EQ(note.name, "WeiXinPayFeedBackNotification");
    EXPECT_EQ(note.object, nullptr);
    EXPECT_EQ(note.userInfo.size(), 1u);
    EXPECT_EQ(respOf(note), resp) << "the identical object the SDK delivered";
}

TEST_F(PayManagerTest, WeChatPaymentOutcomeTravelsBackAsTheNotification) {
    auto app = std::make_shared<PayRoutingAppDelegate>();
    // The delegate is set before any order goes out, so the answers that come back through the
    // application can reach the manager.
    UIApplication::sharedApplication()->setDelegate(app);
    NotificationCollector collector(weiXinPayFeedBackNotification);

    // Two rounds, success then user cancel, each followed by advancing the main run loop by 0.1
    // before the next order.
    for (int answer : {int(WXSuccess), int(WXErrCodeUserCancel)}) {
        WXApi::setPayAnswer(answer);
        ASSERT_TRUE(PayManager::defaultManager()->weixinPay(std::make_shared<WeiXinPayModel>()));
        NSRunLoop::main().advance(0.1);
    }
    ASSERT_EQ(collector.received.size(), 2u);
    EXPECT_EQ(respOf(collector.received[0])->errCode, WXSuccess);
    EXPECT_EQ(respOf(collector.received[1])->errCode, WXErrCodeUserCancel);

    // A malformed call-back still ends as a failed payment.
    UIApplication::sharedApplication()->deliverIncomingURL(NSURL::URLWithString(std::string(kAppId) + "://pay/?ret=x"));
    ASSERT_EQ(collector.received.size(), 3u);
    auto failed = std::dynamic_pointer_cast<PayResp>(respOf(collector.received[2]));
    ASSERT_TRUE(failed);
    EXPECT_NE(failed->errCode, WXSuccess);

    // A login response is not a payment: nothing is posted.
    UIApplication::sharedApplication()->deliverIncomingURL(
        NSURL::URLWithString(std::string(kAppId) + "://oauth?code=1"));
    // Still three: the oauth call-back added no payment notification.
    EXPECT_EQ(collector.received.size(), 3u);
}

// Every Alipay URL, including broken ones and null, posts exactly one notification whose only
// userInfo key is resultDic. The plain key=value query gives 9000 and the percent-encoded query
// gives 6001. Broken encoded text and an empty query fall back to AlipaySDK::kFailedStatus.
TEST_F(PayManagerTest, AlipayResultURLIsPostedAsTheResultDictionary) {
    NotificationCollector collector(aliPayFeedBackNotification);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"carivo://safepay/?resultStatus=9000&memo=&result=ok", "9000"},
        {"carivo://safepay/?%7B%22memo%22%3A%7B%22ResultStatus%22%3A%226001%22%7D%7D", "6001"},
        {"carivo://safepay/?%7Bbroken", AlipaySDK::kFailedStatus},
        {"carivo://safepay/", AlipaySDK::kFailedStatus},
    };
    for (const auto& [text, status] : cases) {
        PayManager::defaultManager()->handleAlipayUrl(NSURL::URLWithString(text));
    }
    // A null URL goes out after the four cases, which is why one more notification is expected.
    PayManager::defaultManager()->handleAlipayUrl(nullptr);

    ASSERT_EQ(collector.received.size(), cases.size() + 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].first);
        const NSNotification& note = collector.received[i];
        EXPECT_EQ(note.name, "AliPayFeedBackNotification");
        EXPECT_EQ(note.object, nullptr);
        EXPECT_EQ(note.userInfo.size(), 1u);
        EXPECT_EQ(resultDicOf(note)["resultStatus"], cases[i].second);
    }
    // The key=value form keeps every pair as a string, the empty memo included.
    EXPECT_EQ(resultDicOf(collector.received[0]), (JSON{{"resultStatus", "9000"}, {"memo", ""}, {"result", "ok"}}));
    EXPECT_EQ(resultDicOf(collector.received.back())["resultStatus"], AlipaySDK::kFailedStatus);
}

TEST_F(PayManagerTest, AlipayPageOpensOnlyOverASecureTransport) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://mapi.alipay.example/gateway.do?out_trade_no=1&sign=a%2Bb", true},
        {"http://127.0.0.1:8080/pay?order=1", true},
        {"http://localhost/pay", true},
        {"http://pay.example.com/gateway.do", false},
        {"javascript:alert(document.cookie)", false},
        {"file:///etc/passwd", false},
        {"ftp://pay.example.com/x", false},
        {"carivo://safepay/", false},
    };
    std::vector<std::string> expectedOpened;
    for (const auto& [text, allowed] : cases) {
        auto url = NSURL::URLWithString(text);
        ASSERT_TRUE(url) << text;
        EXPECT_EQ(PayManager::isOpenableAlipayPageURL(url), allowed) << text;
        // The check and the open call must agree. Allowed URLs are opened in order with their text
        // unchanged, including the encoded %2B, since openedURLs is compared string by string.
        EXPECT_EQ(PayManager::defaultManager()->openAlipayPage(url), allowed) << text;
        if (allowed) expectedOpened.push_back(text);
    }
    // A null URL is refused and adds nothing to openedURLs.
    EXPECT_FALSE(PayManager::defaultManager()->openAlipayPage(nullptr));
    EXPECT_EQ(UIApplication::openedURLs(), expectedOpened);
}

// description() joins the set fields as key="value" pairs separated by & in a fixed order,
// renaming members such as seller to seller_id and rsaDate to sign_date. Values are quoted without
// escaping, so the quotes and ampersand in productDescription appear raw.
TEST_F(PayManagerTest, OrderStringListsTheSetFieldsInOrder) {
    Order full;
    full.partner = "2088";
    full.seller = "s@x";
    full.tradeNO = "T1";
    full.productName = "捐款";
    full.productDescription = "a \"b\" & c";
    full.amount = "1.00";
    full.notifyURL = "https://n.example/notify";
    full.service = "mobile.securitypay.pay";
    full.paymentType = "1";
    full.inputCharset = "utf-8";
    full.itBPay = "30m";
    full.showUrl = "m.alipay.com";
    full.rsaDate = "2016-01-01";
    full.appID = "A1";
    EXPECT_EQ(full.description(),
              "partner=\"2088\"&seller_id=\"s@x\"&out_trade_no=\"T1\"&subject=\"捐款\"&body=\"a \"b\" & c\""
              "&total_fee=\"1.00\"&notify_url=\"https://n.example/notify\"&service=\"mobile.securitypay.pay\""
              "&payment_type=\"1\"&_input_charset=\"utf-8\"&it_b_pay=\"30m\"&show_url=\"m.alipay.com\""
              "&sign_date=\"2016-01-01\"&app_id=\"A1\"");

    // Unset fields produce no pair, extraParams come after the fixed fields, and an empty Order
    // yields an empty string.
    Order sellerOnly;
    sellerOnly.seller = "s";
    sellerOnly.extraParams = {{"k", "v"}};
    EXPECT_EQ(sellerOnly.description(), "&seller_id=\"s\"&k=\"v\"");
    EXPECT_EQ(Order().description(), "");
}

TEST_F(PayManagerTest, AlipayModelFillsAnOrderAndCallsNothing) {
    auto model = std::make_shared<AlipayModel>();
    ASSERT_TRUE(model->parseWithJsonObject({{"partner", "P"},
                                            {"seller_id", "S"},
                                            {"out_trade_no", "O"},
                                            {"notify_url", "N"},
                                            {"total_fee", "5"},
                                            {"it_b_pay", "30m"},
                                            {"product_name", "PN"},
                                            {"product_desc", "PD"}}));
    // product_name becomes subject and product_desc becomes body; service, payment_type,
    // _input_charset and show_url get fixed values, and sign_date and app_id are left out.
    auto order = PayManager::orderFromAlipayModel(*model);
    EXPECT_EQ(order->description(),
              "partner=\"P\"&seller_id=\"S\"&out_trade_no=\"O\"&subject=\"PN\"&body=\"PD\"&total_fee=\"5\""
              "&notify_url=\"N\"&service=\"mobile.securitypay.pay\"&payment_type=\"1\"&_input_charset=\"utf-8\""
              "&it_b_pay=\"30m\"&show_url=\"m.alipay.com\"");

    bool called = false;
    // For this model alipay neither runs the completion nor makes any AlipaySDK call.
    PayManager::defaultManager()->alipay(model, [&](const JSON&) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_TRUE(AlipaySDK::recordedCalls().empty());
}

// defaultManager returns the same pointer on every call, so state reached through it is shared by
// all tests.
TEST_F(PayManagerTest, OneSharedManager) { EXPECT_EQ(PayManager::defaultManager(), PayManager::defaultManager()); }

}  // namespace
