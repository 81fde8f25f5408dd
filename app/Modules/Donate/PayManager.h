#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Foundation/NSJSONSerialization.h"
#include "Foundation/NSObject.h"

class NSURL;
class PayReq;
class PayResp;
class WeiXinPayModel;
class AlipayModel;
class Order;

// The app's one bridge to the payment client SDKs. It sends prepared WeChat orders to the WeChat client and
// relays what comes back as notifications (names in Common/AppNotifications.h): the WeChat pay response as
// "WeiXinPayFeedBackNotification" (userInfo "resp"), the Alipay result as "AliPayFeedBackNotification"
// (userInfo "resultDic"). It shows nothing and keeps no state between calls. Main thread.
class PayManager : public NSObject {
public:
    using AlipayCallBack = std::function<void(const JSON& resultDic)>;

    // Created on first use and kept for the whole run.
    static std::shared_ptr<PayManager> defaultManager();

    // Sends the order to the WeChat client as a pay request (the order's appid is not part of it: the
    // client knows the identifier registered at launch). Returns whether the client took the request;
    // the outcome arrives later through handleWeiXinPayResp. False, and nothing sent, for a null order.
    virtual bool weixinPay(const std::shared_ptr<WeiXinPayModel>& order);
    // Posts "WeiXinPayFeedBackNotification", object nil, userInfo {"resp": the response as received,
    // held as std::shared_ptr<BaseResp>}.
    virtual void handleWeiXinPayResp(const std::shared_ptr<PayResp>& resp);
    // Fills an Alipay order from the model and lets it go; neither the Alipay client nor the call-back is
    // called (the app pays with Alipay through the platform's web page).
    virtual void alipay(const std::shared_ptr<AlipayModel>& model, const AlipayCallBack& callBack);
    // Hands a "safepay" result URL to the Alipay client; its result dictionary is posted as
    // "AliPayFeedBackNotification", object nil, userInfo {"resultDic": JSON object}.
    virtual void handleAlipayUrl(const std::shared_ptr<NSURL>& url);

    // The Alipay payment page the platform returned may be opened only over https (plain http only to a
    // loopback host); a javascript:, file: or any other address is refused.
    static bool isOpenableAlipayPageURL(const std::shared_ptr<NSURL>& url);
    // Opens the page in the browser when it may be opened (never through a shell); whether the opening
    // was asked. `opened` then hears on the main queue whether a browser took the page.
    virtual bool openAlipayPage(const std::shared_ptr<NSURL>& url, std::function<void(bool opened)> opened = nullptr);

    // The pay request for an order.
    static std::shared_ptr<PayReq> payRequestFromOrder(const WeiXinPayModel& order);
    // An order's time stamp text as an unsigned 32-bit number: ASCII digits after an optional '+'
    // ("-" only before digits that are all zeros); anything else, or more than 4294967295, gives 0.
    static uint32_t timeStampFromText(const std::string& text);
    // The order that alipay() fills from the model.
    static std::shared_ptr<Order> orderFromAlipayModel(const AlipayModel& model);

    static constexpr const char* kAlipayShowURL = "m.alipay.com";
};
