#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/NSJSONSerialization.h"
#include "Foundation/NSObject.h"
#include "SDK/SDKCall.h"

class NSURL;

// Stand-in of the Alipay client SDK: reads the result URL the Alipay app opens this app with
// ("<scheme>://safepay/?..." ) and hands the result dictionary to a call-back.
//
// The result dictionary is a JSON object that always holds the three strings "resultStatus" (a code of
// digits: "9000" paid, "8000" processing, "6001" cancelled, "4000" failed ...), "memo" and "result".
// Two URL forms are read: a query of key=value items ("?resultStatus=9000&memo=&result=..."), or a query
// that is one percent-encoded JSON object holding those keys, either at its top or under "memo" (where the
// status may be spelt "ResultStatus"). Anything else (no URL, another host, no status, a status that is
// not digits) gives the failure dictionary: "resultStatus" "4000", memo kUnreadableResultMemo, result "".
//
// The call-back runs synchronously on the calling thread, before processOrderWithPaymentResult returns.
class AlipaySDK : public NSObject {
public:
    using CompletionBlock = std::function<void(const JSON& resultDic)>;

    static constexpr const char* kSDKName = "AlipaySDK";
    static constexpr const char* kFailedStatus = "4000";
    static constexpr const char* kUnreadableResultMemo = "支付结果无法识别";

    static std::shared_ptr<AlipaySDK> defaultService();

    void processOrderWithPaymentResult(const std::shared_ptr<NSURL>& resultUrl, const CompletionBlock& completion);

    // The result dictionary of a result URL, as handed to the call-back.
    static JSON resultDictionaryFromURL(const NSURL* resultUrl);

    // --- Records of the stand-in -------------------------------------------------------------------
    static std::vector<SDKCall> recordedCalls();
    static void resetForTesting();
};
