/*
 * Connects the app to the WeChat and Alipay SDKs. A WeChat order becomes a PayReq sent to the
 * WeChat client. What either client returns is reposted on the default notification center for
 * screens to observe. Alipay orders are only built. The payment itself goes through the platform's
 * page, which is opened in the browser after the transport policy allows its URL. One instance is
 * shared for the whole run.
 */
#include "Modules/Donate/PayManager.h"

#include <algorithm>
#include <any>
#include <cctype>

#include "Common/AppNotifications.h"
#include "Foundation/Dispatch.h"
#include "Foundation/NSNotificationCenter.h"
#include "Foundation/NSURL.h"
#include "Foundation/TransportPolicy.h"
#include "Modules/Donate/AlipayModel.h"
#include "Modules/Donate/Order.h"
#include "Modules/Donate/WeiXinPayModel.h"
#include "SDK/AlipaySDK.h"
#include "SDK/PayReq.h"
#include "SDK/PayResp.h"
#include "SDK/WXApi.h"
#include "UIKit/UIApplication.h"

namespace {

bool allDigits(const std::string& text) {
    // The cast to unsigned char keeps isdigit defined for bytes above 127. An empty string gives
    // true, so callers rule it out first.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

std::shared_ptr<PayManager> PayManager::defaultManager() {
    static dispatch_once_t once;
    static std::shared_ptr<PayManager> manager;
    // dispatch_once runs the block at most once, even when first calls race, so every caller gets
    // the same instance.
    dispatch_once(once, [] { manager = std::make_shared<PayManager>(); });
    return manager;
}

bool PayManager::weixinPay(const std::shared_ptr<WeiXinPayModel>& order) {
    if (!order) return false;
    return WXApi::sendReq(payRequestFromOrder(*order));
}

void PayManager::handleWeiXinPayResp(const std::shared_ptr<PayResp>& resp) {
    // The response is stored as std::shared_ptr<BaseResp>. std::any_cast needs that exact type, so
    // a receiver asking for std::shared_ptr<PayResp> gets nothing.
    std::shared_ptr<BaseResp> delivered = resp;
    NSNotificationCenter::defaultCenter().postNotificationName(weiXinPayFeedBackNotification, nullptr,
                                                               {{"resp", std::any(delivered)}});
}

void PayManager::alipay(const std::shared_ptr<AlipayModel>& model, const AlipayCallBack& callBack) {
    if (!model) return;
    orderFromAlipayModel(*model);  // filled and let go: the app pays with Alipay through the platform's web page
}

void PayManager::handleAlipayUrl(const std::shared_ptr<NSURL>& url) {
    AlipaySDK::defaultService()->processOrderWithPaymentResult(url, [](const JSON& resultDic) {
        NSNotificationCenter::defaultCenter().postNotificationName(aliPayFeedBackNotification, nullptr,
                                                                   {{"resultDic", std::any(resultDic)}});
    });
}

bool PayManager::isOpenableAlipayPageURL(const std::shared_ptr<NSURL>& url) {
    return url && TransportPolicy::allows(url.get());
}

bool PayManager::openAlipayPage(const std::shared_ptr<NSURL>& url, std::function<void(bool opened)> opened) {
    // A null or refused URL returns false before the application is touched, and `opened` is never
    // called.
    if (!isOpenableAlipayPageURL(url)) return false;
    auto application = UIApplication::sharedApplication();
    // When no app can open the URL, the result is false and `opened` is not called. `opened` hears
    // only about an opening that was actually asked.
    if (!application->canOpenURL(url)) return false;
    application->openURL(url, std::move(opened));
    return true;
}

std::shared_ptr<PayReq> PayManager::payRequestFromOrder(const WeiXinPayModel& order) {
    auto request = std::make_shared<PayReq>();
    request->partnerId = order.partnerid;
    request->prepayId = order.prepayid;
    request->package = order.package;
    request->nonceStr = order.noncestr;
    // PayReq takes the stamp as a number, and text that does not parse gives 0.
    request->timeStamp = timeStampFromText(order.timestamp);
    request->sign = order.sign;
    return request;
}

uint32_t PayManager::timeStampFromText(const std::string& text) {
    // Examples: "1500000000" gives 1500000000, "+42" gives 42, "-0" and "-5" give 0, "12a" gives
    // 0, and "4294967296" gives 0.
    if (text.empty()) return 0;
    const char sign = text.front();
    const std::string digits = (sign == '+' || sign == '-') ? text.substr(1) : text;
    if (digits.empty() || !allDigits(digits)) return 0;
    uint64_t value = 0;
    for (char digit : digits) {
        value = value * 10 + static_cast<uint64_t>(digit - '0');
        // Checking after each digit keeps value at most 4294967295 * 10 + 9, so the 64-bit sum
        // never overflows, however long the text is.
        if (value > UINT32_MAX) return 0;
    }
    if (sign == '-') return 0;  // only "-0…0" is accepted, and it is 0
    return static_cast<uint32_t>(value);
}

std::shared_ptr<Order> PayManager::orderFromAlipayModel(const AlipayModel& model) {
    auto order = std::make_shared<Order>();
    order->partner = model.partner;
    order->seller = model.seller_id;
    order->tradeNO = model.out_trade_no;
    order->productName = model.product_name;
    order->productDescription = model.product_desc;
    order->amount = model.total_fee;
    order->notifyURL = model.notify_url;
    // These three are fixed for every order. rsaDate and appID are never set here, so
    // description() leaves out sign_date and app_id.
    order->service = "mobile.securitypay.pay";
    order->paymentType = "1";
    order->inputCharset = "utf-8";
    order->itBPay = model.it_b_pay;
    order->showUrl = kAlipayShowURL;
    return order;
}
