/*
 * Simulates the client side of a payment and login SDK from process-wide state that a single mutex
 * guards. registerApp stores the app identifier, which later is the only URL scheme handleOpenURL
 * accepts. sendReq records each request. For a pay request with a configured answer, it builds the
 * call-back URL and posts it to the application's incoming-URL entry on the main queue. When that
 * answer is success and the order's package is a loopback address, it first visits that address.
 * handleOpenURL turns call-back URLs back into response objects for a delegate, and the remaining
 * members read or reset the state.
 */
#include "SDK/WXApi.h"

#include <cctype>
#include <charconv>
#include <mutex>

#include "Foundation/Dispatch.h"
#include "Foundation/NSURL.h"
#include "Foundation/NSURLSession.h"
#include "Foundation/PercentEncoding.h"
#include "Foundation/StringHelpers.h"
#include "Foundation/TransportPolicy.h"
#include "SDK/PayReq.h"
#include "SDK/PayResp.h"
#include "SDK/SDKCallRecorder.h"
#include "SDK/SendAuthResp.h"
#include "SDK/WXApiDelegate.h"
#include "UIKit/UIApplication.h"

namespace {

constexpr const char* kWeChatBundleId = "com.tencent.xin";

// Every field is read and written only while mutex is held; these defaults are the ones
// resetForTesting restores.
struct WeChatState {
    std::mutex mutex;
    std::string appId;
    std::string description;
    bool installed = true;
    // Nullopt means pay requests are still recorded but never answered.
    std::optional<int> payAnswer = WXSuccess;
    std::vector<std::shared_ptr<BaseReq>> sent;
};

WeChatState& weChatState() {
    static WeChatState instance;
    return instance;
}

// std::from_chars refuses a leading '+', so one is skipped by hand while "+-3" stays rejected:
// "+42" gives 42, and "", "4x" or a value beyond int (an out-of-range error) give nullopt.
std::optional<int> parseInteger(const std::string& text) {
    int value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') {
        ++begin;
        if (begin != end && *begin == '-') return std::nullopt;
    }
    auto [stop, error] = std::from_chars(begin, end, value);
    // begin == end after the skip catches both "" and a lone "+".
    if (begin == end || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

std::string describe(const BaseReq& req) {
    if (const auto* pay = dynamic_cast<const PayReq*>(&req)) {
        // Pay requests are recorded with all their fields, so a check can see exactly what was
        // sent; other requests are recorded only by class name.
        return "PayReq{partnerId=" + pay->partnerId + ", prepayId=" + pay->prepayId + ", package=" + pay->package +
               ", nonceStr=" + pay->nonceStr + ", timeStamp=" + std::to_string(pay->timeStamp) + ", sign=" + pay->sign +
               "}";
    }
    return req.className();
}

std::shared_ptr<BaseResp> payResponseFrom(const NSURL& url) {
    auto resp = std::make_shared<PayResp>();
    // A missing returnKey becomes empty rather than failing the response.
    resp->returnKey = url.queryItemValue("returnKey").value_or("");
    // A missing "ret" is read as "", which parseInteger rejects, so the response carries
    // WXErrCodeCommon with an explanatory errStr.
    auto ret = parseInteger(url.queryItemValue("ret").value_or(""));
    if (ret) {
        resp->errCode = *ret;
    } else {
        resp->errCode = WXErrCodeCommon;
        resp->errStr = "unreadable pay result";
    }
    return resp;
}

std::shared_ptr<BaseResp> authResponseFrom(const NSURL& url) {
    auto resp = std::make_shared<SendAuthResp>();
    resp->code = url.queryItemValue("code").value_or("");
    resp->state = url.queryItemValue("state").value_or("");
    // An empty or missing code is reported as WXErrCodeAuthDeny; state is copied either way.
    if (resp->code.empty()) resp->errCode = WXErrCodeAuthDeny;
    return resp;
}

void answerPayRequestLater(int errCode) {
    // With the default empty returnKey the URL reads "<appId>://pay/?returnKey=&ret=0"; when it
    // cannot be parsed, nothing is delivered and the app never hears back.
    auto url = NSURL::URLWithString(WXApi::payCallbackURLString(errCode));
    if (!url) return;
    // Posting to the main queue means delivery happens after sendReq has returned, never inside
    // it.
    dispatch_async(dispatch_get_main_queue(),
                   [url] { UIApplication::sharedApplication()->deliverIncomingURL(url, kWeChatBundleId); });
}

bool isSuccessStatus(const std::shared_ptr<NSURLResponse>& response) {
    auto http = std::dynamic_pointer_cast<NSHTTPURLResponse>(response);
    // A missing or non-HTTP response counts as failure, as do codes outside 200–299.
    return http && http->statusCode() >= 200 && http->statusCode() < 300;
}

// Tells the platform the order is paid, then answers the app: paid when the platform took it.
void confirmPaidThenAnswer(const std::shared_ptr<NSURL>& confirmation) {
    auto task = NSURLSession::sharedSession()->dataTaskWithURL(
        confirmation,
        [](std::optional<std::string>, std::shared_ptr<NSURLResponse> response, std::optional<NSError> error) {
            // The body is ignored; any transport error or non-2xx status turns the success answer
            // into WXErrCodeCommon.
            answerPayRequestLater(!error && isSuccessStatus(response) ? WXSuccess : WXErrCodeCommon);
        });
    task->resume();
}

void answerPayRequest(const PayReq& request, int errCode) {
    // Only a success answer with a loopback package triggers the visit; failure codes and other
    // packages are answered directly.
    auto confirmation = errCode == WXSuccess ? WXApi::paidConfirmationURL(request.package) : nullptr;
    if (confirmation)
        confirmPaidThenAnswer(confirmation);
    else
        answerPayRequestLater(errCode);
}

}  // namespace

bool WXApi::registerApp(const std::string& appId, const std::string& appDescription) {
    SDKCallRecorder::record(kSDKName, "registerApp", {appId, appDescription});
    // An empty identifier is refused before the state is touched, so an earlier registration stays
    // in place.
    if (appId.empty()) return false;
    WeChatState& wechat = weChatState();
    std::lock_guard lock(wechat.mutex);
    wechat.appId = appId;
    wechat.description = appDescription;
    return true;
}

bool WXApi::isWXAppInstalled() {
    SDKCallRecorder::record(kSDKName, "isWXAppInstalled");
    WeChatState& wechat = weChatState();
    std::lock_guard lock(wechat.mutex);
    return wechat.installed;
}

bool WXApi::sendReq(const std::shared_ptr<BaseReq>& req) {
    // The call is recorded before any check, so refused requests appear in the record too.
    SDKCallRecorder::record(kSDKName, "sendReq", {req ? describe(*req) : "nil"});
    if (!req) return false;
    std::optional<int> answer;
    {
        WeChatState& wechat = weChatState();
        std::lock_guard lock(wechat.mutex);
        // Refused requests are not added to sent.
        if (wechat.appId.empty() || !wechat.installed) return false;
        wechat.sent.push_back(req);
        // payAnswer is copied under the lock and acted on after release, because answering calls
        // payCallbackURLString, which takes the same non-recursive mutex through registeredAppId.
        answer = wechat.payAnswer;
    }
    // Non-pay requests, and pay requests while the answer is nullopt, get no answer.
    if (const auto* pay = dynamic_cast<const PayReq*>(req.get()); pay && answer) answerPayRequest(*pay, *answer);
    return true;
}

std::shared_ptr<NSURL> WXApi::paidConfirmationURL(const std::string& package) {
    auto url = NSURL::URLWithString(package);
    if (!url) return nullptr;
    const std::string scheme = asciiLowercase(url->scheme());
    if (scheme != "http" && scheme != "https") return nullptr;
    // Only hosts the transport policy reports as loopback are returned; any other address gives
    // nullptr and so is never visited.
    return TransportPolicy::isLoopbackHost(url->host()) ? url : nullptr;
}

bool WXApi::handleOpenURL(const std::shared_ptr<NSURL>& url, WXApiDelegate* delegate) {
    SDKCallRecorder::record(kSDKName, "handleOpenURL", {url ? url->absoluteString() : "nil"});
    if (!url) return false;
    const std::string appId = registeredAppId();
    // The scheme match ignores ASCII case on both sides; the host comparisons below are exact.
    if (appId.empty() || asciiLowercase(url->scheme()) != asciiLowercase(appId)) return false;

    std::shared_ptr<BaseResp> resp;
    if (url->host() == "pay")
        resp = payResponseFrom(*url);
    else if (url->host() == "oauth")
        resp = authResponseFrom(*url);
    else
        return false;

    // A null delegate still gives true: the URL was recognised even though no one receives the
    // response.
    if (delegate) delegate->onResp(resp);
    return true;
}

std::string WXApi::payCallbackURLString(int errCode, const std::string& returnKey) {
    // The returnKey is percent-encoded except for unreserved characters, so a key containing '&'
    // or '=' cannot split the query.
    return registeredAppId() + "://pay/?returnKey=" + percentEncodeBytes(returnKey, kURLUnreservedCharacters) +
           "&ret=" + std::to_string(errCode);
}

std::string WXApi::registeredAppId() {
    WeChatState& wechat = weChatState();
    std::lock_guard lock(wechat.mutex);
    return wechat.appId;
}

std::string WXApi::registeredDescription() {
    WeChatState& wechat = weChatState();
    std::lock_guard lock(wechat.mutex);
    return wechat.description;
}

void WXApi::setWXAppInstalled(bool installed) {
    WeChatState& wechat = weChatState();
    std::lock_guard lock(wechat.mutex);
    wechat.installed = installed;
}

void WXApi::setPayAnswer(std::optional<int> errCode) {
    WeChatState& wechat = weChatState();
    std::lock_guard lock(wechat.mutex);
    wechat.payAnswer = errCode;
}

std::vector<std::shared_ptr<BaseReq>> WXApi::sentRequests() {
    WeChatState& wechat = weChatState();
    std::lock_guard lock(wechat.mutex);
    return wechat.sent;
}

std::vector<SDKCall> WXApi::recordedCalls() { return SDKCallRecorder::callsOf(kSDKName); }

void WXApi::resetForTesting() {
    {
        WeChatState& wechat = weChatState();
        std::lock_guard lock(wechat.mutex);
        wechat.appId.clear();
        wechat.description.clear();
        wechat.installed = true;
        wechat.payAnswer = WXSuccess;
        wechat.sent.clear();
    }
    // The recorder is cleared after the lock is released; only the records kept under this SDK's
    // name are dropped.
    SDKCallRecorder::clear(kSDKName);
}
