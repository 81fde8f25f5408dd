/*
 * Turns a payment result URL into a result dictionary of three strings and passes it to the
 * caller's completion, recording each call under kSDKName. resultDictionaryFromURL first rejects a
 * missing URL, a host other than kResultHost, or a URL with no query. It then tries the key=value
 * query items, and only if they give no digit status does it decode the whole query as
 * percent-encoded JSON. When both fail, the result is the failure dictionary. The shared service
 * is created once, and the recorder keeps the calls until resetForTesting clears them.
 */
#include "SDK/AlipaySDK.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "Foundation/Dispatch.h"
#include "Foundation/NSURL.h"
#include "Foundation/PercentEncoding.h"
#include "SDK/SDKCallRecorder.h"

namespace {

constexpr const char* kResultHost = "safepay";

JSON resultDictionary(const std::string& status, const std::string& memo, const std::string& result) {
    JSON dictionary = JSON::object();
    dictionary["resultStatus"] = status;
    dictionary["memo"] = memo;
    dictionary["result"] = result;
    return dictionary;
}

JSON failureDictionary() { return resultDictionary(AlipaySDK::kFailedStatus, AlipaySDK::kUnreadableResultMemo, ""); }

// A status is 1 to 8 ASCII digits: "9000" passes, while "", "90a0" and "123456789" fail. The cast
// to unsigned char keeps isdigit defined for bytes above 127.
bool isStatusCode(const std::string& status) {
    return !status.empty() && status.size() <= 8 &&
           std::all_of(status.begin(), status.end(), [](unsigned char c) { return std::isdigit(c); });
}

// An integer value is read as its digits through dump, so a JSON status 9000 reads as "9000".
// Strings pass unchanged, and any other type, floats included, counts as absent.
std::optional<std::string> textOf(const JSON& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end()) return std::nullopt;
    if (found->is_string()) return found->get<std::string>();
    if (found->is_number_integer()) return found->dump();
    return std::nullopt;
}

std::optional<JSON> fromJSONQuery(const std::string& query) {
    auto decoded = stringByRemovingPercentEncoding(query);
    if (!decoded) return std::nullopt;
    auto value = NSJSONSerialization::JSONObjectWithData(*decoded);
    if (!value || !value->is_object()) return std::nullopt;
    // When "memo" holds an object, all three keys are read from it instead of from the top level.
    // A string memo leaves the top level as the source.
    const JSON& source = value->contains("memo") && (*value)["memo"].is_object() ? (*value)["memo"] : *value;
    auto status = textOf(source, "resultStatus");
    // The capitalised spelling is tried only when the lower-case key is missing or not text.
    if (!status) status = textOf(source, "ResultStatus");
    if (!status || !isStatusCode(*status)) return std::nullopt;
    return resultDictionary(*status, textOf(source, "memo").value_or(""), textOf(source, "result").value_or(""));
}

std::optional<JSON> fromQueryItems(const NSURL& url) {
    auto status = url.queryItemValue("resultStatus");
    if (!status || !isStatusCode(*status)) return std::nullopt;
    return resultDictionary(*status, url.queryItemValue("memo").value_or(""),
                            url.queryItemValue("result").value_or(""));
}

}  // namespace

std::shared_ptr<AlipaySDK> AlipaySDK::defaultService() {
    static dispatch_once_t once;
    static std::shared_ptr<AlipaySDK> service;
    dispatch_once(once, [] { service = std::make_shared<AlipaySDK>(); });
    return service;
}

void AlipaySDK::processOrderWithPaymentResult(const std::shared_ptr<NSURL>& resultUrl,
                                              const CompletionBlock& completion) {
    // A null URL is recorded as the argument "nil", so the call is still logged.
    SDKCallRecorder::record(kSDKName, "processOrderWithPaymentResult",
                            {resultUrl ? resultUrl->absoluteString() : "nil"});
    JSON result = resultDictionaryFromURL(resultUrl.get());
    if (completion) completion(result);
}

JSON AlipaySDK::resultDictionaryFromURL(const NSURL* resultUrl) {
    // The host must equal kResultHost exactly.
    if (!resultUrl || resultUrl->host() != kResultHost || !resultUrl->query()) return failureDictionary();
    const std::string query = *resultUrl->query();
    // Query items win. The JSON form is tried only when the items give no valid digit status.
    if (auto items = fromQueryItems(*resultUrl)) return *items;
    if (auto json = fromJSONQuery(query)) return *json;
    return failureDictionary();
}

std::vector<SDKCall> AlipaySDK::recordedCalls() { return SDKCallRecorder::callsOf(kSDKName); }

void AlipaySDK::resetForTesting() { SDKCallRecorder::clear(kSDKName); }
