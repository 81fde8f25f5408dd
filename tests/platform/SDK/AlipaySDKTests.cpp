/*
 * Checks how AlipaySDK's default service turns payment result URLs into a result dictionary of
 * resultStatus, memo and result, each a string. The query may be key=value pairs or a
 * percent-encoded JSON object. An unreadable or wrong URL, or a null one, gives status 4000 with
 * kUnreadableResultMemo. Every call is also recorded as text. SetUp and TearDown both reset the
 * SDK's shared state, so calls and records from one test never show in another.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Foundation/NSURL.h"
#include "Foundation/PercentEncoding.h"
#include "SDK/AlipaySDK.h"
#include "SDK/SDKStandIns.h"
#include "support/TestHome.h"

namespace {

class AlipaySDKTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        SDKStandIns::resetAllForTesting();
    }
    void TearDown() override {
        SDKStandIns::resetAllForTesting();
        CarivoTestCase::TearDown();
    }

    // The single result the SDK called back with.
    static JSON resultFor(const std::shared_ptr<NSURL>& url) {
        // Collects every call-back. Exactly one is expected, made before
        // processOrderWithPaymentResult returns.
        std::vector<JSON> results;
        AlipaySDK::defaultService()->processOrderWithPaymentResult(url,
                                                                   [&](const JSON& dic) { results.push_back(dic); });
        EXPECT_EQ(results.size(), 1u) << "the call-back runs once, before the call returns";
        // When no call-back came, an empty JSON is returned so the comparison fails rather than
        // reading past the end.
        return results.empty() ? JSON() : results.front();
    }

    static std::string encodedJSON(const std::string& json) {
        // Encodes every byte outside the URL's unreserved set, so the JSON text is the whole
        // query, e.g. a brace becomes %7B.
        return percentEncodeBytes(json, kURLUnreservedCharacters);
    }
};

struct SafepayCase {
    std::string url;
    std::string status;
    std::string memo;
    std::string result;
};

TEST_F(AlipaySDKTest, SafepayResultURLsBecomeResultDictionaries) {
    // The cases, each a URL with the status, memo and result expected. A missing memo or result
    // comes back as "", and %3D in the first case decodes to "=". In the nested JSON case the
    // status, memo and result are read from the inner memo object, whose key is ResultStatus. A
    // numeric 9000 comes back as the string "9000".
    const std::vector<SafepayCase> cases = {
        {"carivo://safepay/?resultStatus=9000&memo=&result=success%3Dtrue", "9000", "", "success=true"},
        {"carivo://safepay/?resultStatus=6001", "6001", "", ""},
        {"carivo://safepay/?" +
             encodedJSON(
                 R"({"memo":{"result":"partner=1","memo":"用户中途取消","ResultStatus":"6001"},"requestType":"safepay"})"),
         "6001", "用户中途取消", "partner=1"},
        {"carivo://safepay/?" + encodedJSON(R"({"resultStatus":"8000","memo":"正在处理中","result":""})"), "8000",
         "正在处理中", ""},
        {"carivo://safepay/?" + encodedJSON(R"({"resultStatus":9000})"), "9000", "", ""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.url);
        auto url = NSURL::URLWithString(testCase.url);
        ASSERT_TRUE(url);
        // The expected dictionary always has all three keys, each a string.
        JSON expected = {{"resultStatus", testCase.status}, {"memo", testCase.memo}, {"result", testCase.result}};
        EXPECT_EQ(resultFor(url), expected);
    }
}

TEST_F(AlipaySDKTest, MalformedResultURLsCallBackWithAFailure) {
    // Every malformed URL, and a null one, must give this same failure.
    const JSON failure = {{"resultStatus", "4000"}, {"memo", AlipaySDK::kUnreadableResultMemo}, {"result", ""}};
    const std::vector<std::string> malformed = {
        "carivo://safepay/",                                    // no result at all
        "carivo://safepay/?%7B%22resultStatus%22%3A",           // cut-off JSON
        "carivo://safepay/?" + encodedJSON(R"(["9000"])"),      // not an object
        "carivo://safepay/?" + encodedJSON(R"({"memo":"x"})"),  // no status
        "carivo://safepay/?resultStatus=ok",                    // status not a code
        "carivo://safepay/?resultStatus=",                      //
        "carivo://safepay/?%FF%FE",                             // not UTF-8
        "carivo://pay/?resultStatus=9000",                      // not a safepay result
    };
    for (const auto& text : malformed) {
        SCOPED_TRACE(text);
        auto url = NSURL::URLWithString(text);
        ASSERT_TRUE(url);
        EXPECT_EQ(resultFor(url), failure);
    }
    EXPECT_EQ(resultFor(nullptr), failure);
}

TEST_F(AlipaySDKTest, RecordsEveryResultURL) {
    auto service = AlipaySDK::defaultService();
    // defaultService hands out the same service each time.
    EXPECT_EQ(service, AlipaySDK::defaultService());
    // A null call-back is allowed, and the call is still recorded.
    service->processOrderWithPaymentResult(NSURL::URLWithString("carivo://safepay/?resultStatus=9000"), nullptr);
    service->processOrderWithPaymentResult(nullptr, [](const JSON&) {});
    std::vector<std::string> texts;
    for (const auto& call : AlipaySDK::recordedCalls()) texts.push_back(call.text());
    // Both calls are recorded in order, with a null URL written as nil.
    EXPECT_EQ(texts, (std::vector<std::string>{"processOrderWithPaymentResult(carivo://safepay/?resultStatus=9000)",
                                               "processOrderWithPaymentResult(nil)"}));
}

}  // namespace
