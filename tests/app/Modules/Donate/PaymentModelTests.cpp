/*
 * Checks how the donation payment models read server answers and what the payment requests send.
 * The parsing cases feed JSON straight into PaymentConfigureModel, WeixinResponse and
 * AlipayResponse through parseWithJsonObject. The request cases send WeixinPayRequest,
 * AlipayRequest and PaymentConfigRequest to the local server through AppTestCase, then inspect the
 * request the server recorded. The session values come from the UserManager and CommonParamManager
 * singletons, so the access token is set or cleared before each order request is created.
 */
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/CommonParamManager.h"
#include "Common/Request/AlipayRequest.h"
#include "Common/Request/PaymentConfigRequest.h"
#include "Common/Request/PaymentConfigureModel.h"
#include "Common/Request/PaymentOrderBody.h"
#include "Common/Request/PaymentTypeModel.h"
#include "Common/Request/WeixinPayRequest.h"
#include "Common/UserManager.h"
#include "Modules/Donate/AlipayResponse.h"
#include "Modules/Donate/WeiXinPayModel.h"
#include "Modules/Donate/WeixinResponse.h"
#include "support/AppTestCase.h"

namespace {

// Pairs an entry's resolved type with its supported flag. The defaulted == lets a whole vector of
// entries be compared in one EXPECT_EQ.
struct EntryView {
    PaymentType type;
    bool supported;
    bool operator==(const EntryView&) const = default;
};

// Flattens model.list into EntryView values in list order, so a test compares the parse result
// without reaching into the entry objects.
std::vector<EntryView> entriesOf(const PaymentConfigureModel& model) {
    std::vector<EntryView> entries;
    for (const auto& entry : model.list) entries.push_back({entry->type(), entry->supported()});
    return entries;
}

class PaymentModelTest : public AppTestCase {
protected:
    // Sends the request and waits for its one closure; the JSON body the server received.
    JSON sentBody(const std::shared_ptr<BaseRequest>& request, const std::string& endpoint) {
        // Either callback sets ended, so the wait ends on success and failure alike. The body is
        // still checked because the server records the request whatever it answers.
        bool ended = false;
        request->setSuccessCallBack([&](const JSON&) { ended = true; });
        request->setFailureCallBack([&](const NSError&) { ended = true; });
        request->sendRequest();
        EXPECT_TRUE(waitFor([&] { return ended; }));
        // Exactly one request must reach the endpoint. With none, null is returned, so the
        // caller's comparison fails instead of front() reading an empty vector.
        const auto received = server->requestsTo(endpoint);
        EXPECT_EQ(received.size(), 1u);
        if (received.empty()) return nullptr;
        EXPECT_EQ(received.front().method, "POST");
        // The body is parsed back into JSON, so it is compared as a value rather than as raw text.
        return JSON::parse(received.front().body);
    }
};

}  // namespace

TEST_F(PaymentModelTest, TheConfigurationKeepsEveryObjectEntryInAnswerOrder) {
    PaymentConfigureModel model;
    // Seven list elements give five entries. The number 3 and the string are skipped. The
    // lowercase key resolves to Unknown. The second WEIXIN entry is kept rather than merged, and
    // its number 1 reads as unsupported while the string "1" reads as supported. The keyless
    // object still yields an Unknown entry.
    ASSERT_TRUE(model.parseWithJsonObject(JSON::parse(R"({"success": true, "list": [
        {"key": "ALI_PAY_SUPPORTED", "value": "1"}, {"key": "WEIXIN_PAY_SUPPORTED", "value": "0"},
        3, "text", {"key": "ali_pay_supported", "value": "1"}, {"key": "WEIXIN_PAY_SUPPORTED", "value": 1},
        {"value": "1"}]})")));
    EXPECT_TRUE(model.success.boolValue());
    EXPECT_EQ(entriesOf(model), (std::vector<EntryView>{{PaymentType::Alipay, true},
                                                        {PaymentType::Weixin, false},
                                                        {PaymentType::Unknown, true},
                                                        {PaymentType::Weixin, false},
                                                        {PaymentType::Unknown, true}}));
}

TEST_F(PaymentModelTest, AConfigurationWithoutAUsableListIsEmptyAndOnlyANonObjectFails) {
    // A missing list, a list that is an object, and a string list with success false all still
    // parse and leave list empty, so success false alone does not fail the parse.
    for (const char* answer : {R"({"success": true})", R"({"success": true, "list": {"key": "ALI_PAY_SUPPORTED"}})",
                               R"({"success": false, "error": "ERROR", "list": "none"})"}) {
        PaymentConfigureModel model;
        EXPECT_TRUE(model.parseWithJsonObject(JSON::parse(answer))) << answer;
        EXPECT_TRUE(model.list.empty()) << answer;
    }
    // Only a top-level value that is not an object makes parsing return false.
    for (const char* answer : {"[]", "\"text\"", "null"}) {
        PaymentConfigureModel model;
        EXPECT_FALSE(model.parseWithJsonObject(JSON::parse(answer))) << answer;
    }
}

TEST_F(PaymentModelTest, AWeChatAnswerKeepsAnEmptyOrderUnlessItCarriesAnOrderObject) {
    WeixinResponse full;
    // The seven fields are joined in declaration order: "wxa"+"p"+"pre"+"n"+"12"+"pk"+"s" gives
    // "wxappren12pks", so one comparison checks that every field landed in its own member.
    ASSERT_TRUE(full.parseWithJsonObject(JSON::parse(R"({"success": true, "orderId": "order-1", "weixinPay": {
        "appid": "wxa", "partnerid": "p", "prepayid": "pre", "noncestr": "n", "timestamp": "12", "package": "pk",
        "sign": "s"}})")));
    EXPECT_EQ(full.orderId, "order-1");
    const WeiXinPayModel& order = *full.weixinPay;
    EXPECT_EQ(
        order.appid + order.partnerid + order.prepayid + order.noncestr + order.timestamp + order.package + order.sign,
        "wxappren12pks");

    // Whether weixinPay is missing, a string or an array, the response still holds a
    // WeiXinPayModel with empty fields after a successful parse.
    for (const char* answer : {R"({"success": true})", R"({"success": true, "weixinPay": "text"})",
                               R"({"success": true, "weixinPay": [1]})"}) {
        WeixinResponse response;
        EXPECT_TRUE(response.parseWithJsonObject(JSON::parse(answer))) << answer;
        ASSERT_TRUE(response.weixinPay);
        EXPECT_EQ(response.weixinPay->partnerid + response.weixinPay->prepayid + response.weixinPay->sign, "")
            << answer;
    }
    WeixinResponse notAnObject;
    EXPECT_FALSE(notAnObject.parseWithJsonObject(JSON::parse("[1]")));

    AlipayResponse alipay;
    ASSERT_TRUE(alipay.parseWithJsonObject(JSON::parse(R"({"success": true, "url": "https://pay.example/o1"})")));
    EXPECT_EQ(alipay.url, "https://pay.example/o1");
    AlipayResponse numericURL;
    // A url that is not a string is read as an empty string and does not fail the parse.
    ASSERT_TRUE(numericURL.parseWithJsonObject(JSON::parse(R"({"success": true, "url": 5})")));
    EXPECT_EQ(numericURL.url, "");
}

TEST_F(PaymentModelTest, AmountsAreSentAsWholeNumbersFollowedByPointZero) {
    // amountText writes the integer in plain decimal, without grouping, and appends ".0". Zero
    // gives "0.0", and INT64_MAX keeps all nineteen digits.
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {1, "1.0"},
        {10, "10.0"},
        {50, "50.0"},
        {999999, "999999.0"},
        {1000000, "1000000.0"},
        {1234567, "1234567.0"},
        {123456789, "123456789.0"},
        {0, "0.0"},
        {INT64_MAX, "9223372036854775807.0"},
    };
    for (const auto& [amount, text] : cases) EXPECT_EQ(PaymentOrderBody::amountText(amount), text) << amount;
}

TEST_F(PaymentModelTest, TheTwoOrdersSendTheSessionTheProjectAndTheAmount) {
    // deviceId is read from the same singleton so the expected body matches whatever this device
    // reports.
    UserManager::defaultManager()->setAccessToken("token-1");
    const std::string deviceId = CommonParamManager::defaultManager()->deviceId();

    // The WeChat order sends the project text under projectSummary, whereas the Alipay order below
    // uses projectTitle.
    const JSON weixin = sentBody(std::make_shared<WeixinPayRequest>("P-1", "助学计划", 10), "app/weixinPay");
    EXPECT_EQ(weixin, (JSON{{"accessToken", "token-1"},
                            {"deviceId", deviceId},
                            {"projectId", "P-1"},
                            {"projectSummary", "助学计划"},
                            {"amount", "10.0"}}));
    server->clearRequests();
    // After logout the token is still sent, as an empty string, and the empty project fields are
    // sent as empty strings rather than left out.
    UserManager::defaultManager()->logout();
    const JSON alipay = sentBody(std::make_shared<AlipayRequest>("", "", 1000000), "app/aliPay");
    EXPECT_EQ(alipay, (JSON{{"accessToken", ""},
                            {"deviceId", deviceId},
                            {"projectId", ""},
                            {"projectTitle", ""},
                            {"amount", "1000000.0"}}));

    // The configuration request is checked only for its endpoint and method. sentBody expects
    // POST, so it is not used here.
    bool answered = false;
    auto config = std::make_shared<PaymentConfigRequest>();
    config->setSuccessCallBack([&](const JSON&) { answered = true; });
    config->setFailureCallBack([&](const NSError&) { answered = true; });
    config->sendRequest();
    ASSERT_TRUE(waitFor([&] { return answered; }));
    ASSERT_EQ(server->requestsTo("app/getPaymentConfig").size(), 1u);
    EXPECT_EQ(server->requestsTo("app/getPaymentConfig").front().method, "GET");
}
