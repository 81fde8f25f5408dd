/*
 * Covers the account endpoints: password login, third-party login checked against tokens from
 * ShareService::issueToken, and a sweep showing that credentials placed in the query string are
 * ignored. Requests go through the fixture's postJSON or its raw client. Results are checked
 * against server.users(), which tests also call directly to log in or to look users up. Account
 * problems with a password login answer success true plus an error code, while malformed requests
 * and rejected third-party logins answer success false.
 */
#include <optional>
#include <string>

#include "SDK/ShareService.h"
#include "ServerTestCase.h"
#include "UserStore.h"

namespace {

using nlohmann::json;

json loginBody(const std::string& phone, const std::string& password) {
    return {{"phone", phone},         {"password", password},   {"deviceId", "device-1"},
            {"phoneModel", "iPhone"}, {"phonePlatform", "iOS"}, {"phonePlatformVersion", "9.0"}};
}

// With the token the share-and-login service issued for the identifier, unless another is given.
json thirdPartyBody(const std::string& platform, const std::string& identifier, const std::string& name,
                    std::optional<std::string> token = std::nullopt) {
    // value_or evaluates its argument eagerly, so issueToken runs even when a token is passed and
    // its result is then dropped. An explicit empty string is kept as sent, because only nullopt
    // falls back.
    return {{"identifier", identifier},
            {"name", name},
            {"picture", "https://example.org/face.png"},
            {"thirdParty", platform},
            {"thirdPartyToken", token.value_or(ShareService::issueToken(identifier))},
            {"deviceId", "device-1"},
            {"phoneModel", "iPhone"},
            {"phonePlatform", "iOS"},
            {"phonePlatformVersion", "9.0"}};
}

}  // namespace

class AccountEndpointsTest : public ServerTestCase {};

// The call succeeds and carries the account error, which is what lets the login screen show its own
// text for each case.
TEST_F(AccountEndpointsTest, PasswordLoginAnswersTheErrorCodeOfEachFailure) {
    // There is no success field because every case expects success true; data must appear exactly
    // when error is empty.
    struct Case {
        std::string phone, password;
        std::string error;
    };
    // The locked and suspended users are tried with the demo password and must get their own
    // codes, distinct from the wrong-password code.
    const Case cases[] = {
        {UserStore::demoPhone, UserStore::demoPassword, ""},
        {UserStore::demoPhone, "wrong-password", "ERROR_USER_INCORRECT_PASSWORD"},
        {UserStore::demoPhone, "", "ERROR_USER_INCORRECT_PASSWORD"},
        {"13811112222", UserStore::demoPassword, "ERROR_USER_NOT_FOUND"},
        {"", "", "ERROR_USER_NOT_FOUND"},
        {UserStore::lockedPhone, UserStore::demoPassword, "ERROR_USER_LOCKED"},
        {UserStore::suspendedPhone, UserStore::demoPassword, "ERROR_USER_SUSPENDED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone + "/" + c.password);
        json answer = postJSON("app/passwordLogin", loginBody(c.phone, c.password));
        // The envelope succeeds even for a wrong password; only the error field carries the
        // failure.
        EXPECT_EQ(answer["success"], true);
        EXPECT_EQ(answer["error"], c.error);
        EXPECT_EQ(answer.contains("data"), c.error.empty());
    }
}

TEST_F(AccountEndpointsTest, PasswordLoginOpensASessionAndAnswersTheProfile) {
    json first = postJSON("app/passwordLogin", loginBody(UserStore::demoPhone, UserStore::demoPassword));
    json second = postJSON("app/passwordLogin", loginBody(UserStore::demoPhone, UserStore::demoPassword));
    const json& data = first["data"];
    ASSERT_TRUE(data["accessToken"].is_string());
    EXPECT_FALSE(data["accessToken"].get<std::string>().empty());
    EXPECT_NE(data["accessToken"], second["data"]["accessToken"]);
    EXPECT_TRUE(server.users().isKnownToken(data["accessToken"]));
    EXPECT_EQ(data["phone"], UserStore::demoPhone);
    EXPECT_TRUE(data["name"].is_string());
    EXPECT_TRUE(data["gender"].is_number_integer());
    EXPECT_TRUE(data["birthday"].is_string());
    EXPECT_EQ(data["picture"].get<std::string>().rfind(server.baseURL() + "/images/", 0), 0u);
}

TEST_F(AccountEndpointsTest, PasswordLoginWithoutAJSONBodyIsRejected) {
    auto result = client().Post(apiPath("app/passwordLogin"), "phone=13800000000", "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    json answer = json::parse(result->body);
    // Unlike the account errors above, a body that is not JSON gets success false.
    EXPECT_EQ(answer["success"], false);
    EXPECT_EQ(answer["error"], "ERROR_INVALID_PARAMETERS");
}

TEST_F(AccountEndpointsTest, ThirdPartyLoginNeedsAnIdentityAndTheServiceToken) {
    struct Case {
        json body;
        std::string error;
    };
    // An empty identifier and the unsupported FACEBOOK platform fail as invalid parameters even
    // with a correctly issued token. An explicit empty token, the fixed "third-token" and a token
    // issued for qq-2 all fail the token check, so a token is tied to its identifier.
    const Case cases[] = {
        {thirdPartyBody("QQ", "qq-1", "小Q"), ""},
        {thirdPartyBody("QQ", "", "小Q"), "ERROR_INVALID_PARAMETERS"},
        {thirdPartyBody("FACEBOOK", "fb-1", "f"), "ERROR_INVALID_PARAMETERS"},
        {thirdPartyBody("QQ", "qq-1", "小Q", ""), "ERROR_INVALID_THIRD_PARTY_TOKEN"},
        {thirdPartyBody("QQ", "qq-1", "小Q", "third-token"), "ERROR_INVALID_THIRD_PARTY_TOKEN"},
        {thirdPartyBody("QQ", "qq-1", "小Q", ShareService::issueToken("qq-2")), "ERROR_INVALID_THIRD_PARTY_TOKEN"},
    };
    for (const auto& c : cases) {
        // dump() prints the whole body, so a failure shows which case it came from.
        SCOPED_TRACE(c.body.dump());
        json answer = postJSON("app/thirdPartyLogin", c.body);
        EXPECT_EQ(answer["success"], c.error.empty());
        EXPECT_EQ(answer["error"], c.error);
        EXPECT_EQ(answer.contains("data"), c.error.empty());
    }
    // A body with no thirdPartyToken key at all fails the same way as an empty one; erase removes
    // the key the helper added.
    json noToken = thirdPartyBody("WECHAT", "wx-9", "w");
    noToken.erase("thirdPartyToken");
    EXPECT_EQ(postJSON("app/thirdPartyLogin", noToken)["error"], "ERROR_INVALID_THIRD_PARTY_TOKEN");
}

TEST_F(AccountEndpointsTest, ThirdPartyLoginAlwaysSucceedsWithAFreshToken) {
    // The default token is issued for each identifier, so all three logins are valid.
    json first = postJSON("app/thirdPartyLogin", thirdPartyBody("WECHAT", "wx-1", "微信用户"));
    json again = postJSON("app/thirdPartyLogin", thirdPartyBody("WECHAT", "wx-1", "微信用户"));
    json weibo = postJSON("app/thirdPartyLogin", thirdPartyBody("WEIBO", "wb-1", ""));
    for (const json* answer : {&first, &again, &weibo}) {
        EXPECT_EQ((*answer)["success"], true);
        EXPECT_EQ((*answer)["error"], "");
        EXPECT_TRUE(server.users().isKnownToken((*answer)["data"]["accessToken"]));
    }
    EXPECT_NE(first["data"]["accessToken"], again["data"]["accessToken"]);
    EXPECT_EQ(first["data"]["name"], "微信用户");
    EXPECT_EQ(first["data"]["picture"], "https://example.org/face.png");
    EXPECT_EQ(first["data"]["phone"], "");

    auto firstUser = server.users().userForToken(first["data"]["accessToken"]);
    auto againUser = server.users().userForToken(again["data"]["accessToken"]);
    ASSERT_TRUE(firstUser && againUser);
    EXPECT_EQ(firstUser->id, againUser->id);
}

// Passwords, phone numbers, SMS codes and tokens travel in the body only: the same field in the address
// is not read, whether the body leaves it out or carries another value. Each call answers as it would
// without its query.
TEST_F(AccountEndpointsTest, SecretsInTheAddressAreNotRead) {
    // Logs in directly on the store, so the token is valid before any endpoint is called; the
    // authenticated cases below use it.
    const std::string token = server.users().passwordLogin(UserStore::demoPhone, UserStore::demoPassword).accessToken;
    const std::string rightCode = "verificationCode=123456";
    struct Case {
        const char* endpoint;
        json body;
        std::string query;  // the right value of a field the body leaves out or gets wrong
        std::string error;
        // The nullptr default means the data field is skipped; the false and true given in some
        // cases are compared exactly.
        json data = nullptr;  // nothing: not looked at
    };
    // In each case the query holds the value that would change the answer if it were read. For
    // example, passwordLogin with a body missing its phone must answer ERROR_USER_NOT_FOUND even
    // though the query names a phone. getMyDonatedCharityProjects with an empty body must answer
    // unauthorized even though the query carries a live token.
    const Case cases[] = {
        {"app/passwordLogin", loginBody(UserStore::demoPhone, "wrong"), "password=carivo123",
         "ERROR_USER_INCORRECT_PASSWORD"},
        {"app/passwordLogin", {{"password", UserStore::demoPassword}}, "phone=13800000000", "ERROR_USER_NOT_FOUND"},
        {"app/checkUserExisting", {{"phone", "13812345678"}}, "phone=13800000000", "", false},
        {"app/quickBinding",
         {{"phone", "13812345678"}, {"verificationCode", "000000"}},
         rightCode,
         "ERROR_USER_INCORRECT_VERIFICATION_CODE"},
        {"app/resetPassword",
         {{"phone", UserStore::demoPhone}, {"password", "from-the-body"}, {"verificationCode", "000000"}},
         rightCode + "&password=from-the-address",
         "ERROR_USER_INCORRECT_VERIFICATION_CODE",
         false},
        {"app/updatePassword",
         {{"accessToken", token}, {"oldPassword", "wrong"}, {"password", "from-the-body"}},
         "oldPassword=carivo123",
         "ERROR_USER_INCORRECT_PASSWORD",
         false},
        {"app/updateMyInfo", {{"accessToken", token}}, "password=from-the-address", "", true},
        {"app/updateSecurityInfo",
         {{"accessToken", token},
          {"phone", UserStore::demoPhone},
          {"password", "from-the-body"},
          {"verificationCode", "000000"}},
         rightCode,
         "ERROR_USER_INCORRECT_VERIFICATION_CODE",
         false},
        {"app/thirdPartyLogin", thirdPartyBody("QQ", "qq-7", "小Q", "forged"),
         "thirdPartyToken=" + ShareService::issueToken("qq-7"), "ERROR_INVALID_THIRD_PARTY_TOKEN"},
        {"app/getMyDonatedCharityProjects", json::object(), "accessToken=" + token, "ERROR_USER_NOT_AUTHORIZED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.endpoint) + "?" + c.query);
        // The query is appended to the path verbatim, and the body is sent as JSON.
        auto result = client().Post(apiPath(c.endpoint) + "?" + c.query, c.body.dump(), "application/json");
        ASSERT_TRUE(result);
        // With exceptions off, a reply that is not JSON parses to a discarded value, so the
        // comparison fails instead of the parse throwing.
        json answer = json::parse(result->body, nullptr, false);
        EXPECT_EQ(answer["error"], c.error) << answer.dump();
        if (!c.data.is_null()) {
            EXPECT_EQ(answer["data"], c.data) << answer.dump();
        }
    }
    // After the sweep the demo password still works, so no address-borne password or code reached
    // resetPassword, updatePassword or updateSecurityInfo.
    EXPECT_EQ(server.users().passwordLogin(UserStore::demoPhone, UserStore::demoPassword).error, "");
    // quickBinding must not have bound the phone that the body used with a wrong code.
    EXPECT_FALSE(server.users().userWithPhone("13812345678"));
}
