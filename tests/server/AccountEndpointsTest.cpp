/*
 * Exercises the password and third-party login endpoints through the fixture's postJSON, then
 * checks issued tokens against the server's user store directly. loginBody and thirdPartyBody
 * build the request bodies with fixed device fields, so each test varies only the credentials or
 * the identity. A failed password login is expected to answer success false with an error code and
 * no data. Every third-party login is expected to succeed, and a repeated identifier must map to
 * the same user.
 */
#include <string>

#include "ServerTestCase.h"
#include "UserStore.h"

namespace {

using nlohmann::json;

json loginBody(const std::string& phone, const std::string& password)
{
    return {{"phone", phone}, {"password", password}, {"deviceId", "device-1"}, {"phoneModel", "iPhone"},
            {"phonePlatform", "iOS"}, {"phonePlatformVersion", "9.0"}};
}

// Every body carries the fixed thirdPartyToken "third-token", and the last test expects logins
// made with it to succeed.
json thirdPartyBody(const std::string& platform, const std::string& identifier, const std::string& name)
{
    return {{"identifier", identifier}, {"name", name}, {"picture", "https://example.org/face.png"},
            {"thirdParty", platform}, {"thirdPartyToken", "third-token"}, {"deviceId", "device-1"},
            {"phoneModel", "iPhone"}, {"phonePlatform", "iOS"}, {"phonePlatformVersion", "9.0"}};
}

}  // namespace

class AccountEndpointsTest : public ServerTestCase {};

TEST_F(AccountEndpointsTest, PasswordLoginAnswersTheErrorCodeOfEachFailure)
{
    // success drives both the expected success flag and whether data must be present; error is the
    // exact code, empty on success.
    struct Case {
        std::string phone, password;
        bool success;
        std::string error;
    };
    // Empty strings are not treated as invalid parameters: an empty password with the demo phone
    // reads as a wrong password, and an empty phone reads as an unknown user.
    const Case cases[] = {
        {UserStore::demoPhone, UserStore::demoPassword, true, ""},
        {UserStore::demoPhone, "wrong-password", false, "ERROR_USER_INCORRECT_PASSWORD"},
        {UserStore::demoPhone, "", false, "ERROR_USER_INCORRECT_PASSWORD"},
        {"13811112222", UserStore::demoPassword, false, "ERROR_USER_NOT_FOUND"},
        {"", "", false, "ERROR_USER_NOT_FOUND"},
    };
    for (const auto& c : cases) {
        // Labels each loop failure with phone/password; the all-empty case shows as a bare "/".
        SCOPED_TRACE(c.phone + "/" + c.password);
        json answer = postJSON("app/passwordLogin", loginBody(c.phone, c.password));
        EXPECT_EQ(answer["success"], c.success);
        EXPECT_EQ(answer["error"], c.error);
        EXPECT_EQ(answer.contains("data"), c.success);
    }
}

TEST_F(AccountEndpointsTest, PasswordLoginOpensASessionAndAnswersTheProfile)
{
    // Both logins use the same credentials, so the differing tokens show that each login opens a
    // new session instead of reusing one.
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
    // rfind with position 0 is a starts-with test: the picture must sit under this server's
    // /images/ path, so it follows the fixture's base URL.
    EXPECT_EQ(data["picture"].get<std::string>().rfind(server.baseURL() + "/images/", 0), 0u);
}

TEST_F(AccountEndpointsTest, PasswordLoginWithoutAJSONBodyIsRejected)
{
    // Sends a form-encoded body instead of JSON; the answer is still a JSON envelope, which is why
    // the body is parsed after the null check.
    auto result = client().Post(apiPath("app/passwordLogin"), "phone=13800000000", "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    json answer = json::parse(result->body);
    EXPECT_EQ(answer["success"], false);
    EXPECT_EQ(answer["error"], "ERROR_INVALID_PARAMETERS");
}

TEST_F(AccountEndpointsTest, ThirdPartyLoginAlwaysSucceedsWithAFreshToken)
{
    json first = postJSON("app/thirdPartyLogin", thirdPartyBody("WECHAT", "wx-1", "微信用户"));
    json again = postJSON("app/thirdPartyLogin", thirdPartyBody("WECHAT", "wx-1", "微信用户"));
    // A different platform with an empty name must also be accepted.
    json weibo = postJSON("app/thirdPartyLogin", thirdPartyBody("WEIBO", "wb-1", ""));
    for (const json* answer : {&first, &again, &weibo}) {
        EXPECT_EQ((*answer)["success"], true);
        EXPECT_EQ((*answer)["error"], "");
        EXPECT_TRUE(server.users().isKnownToken((*answer)["data"]["accessToken"]));
    }
    EXPECT_NE(first["data"]["accessToken"], again["data"]["accessToken"]);
    EXPECT_EQ(first["data"]["name"], "微信用户");
    EXPECT_EQ(first["data"]["picture"], "https://example.org/face.png");
    // Third-party accounts carry no phone, and the picture comes back exactly as sent rather than
    // rewritten under /images/.
    EXPECT_EQ(first["data"]["phone"], "");

    auto firstUser = server.users().userForToken(first["data"]["accessToken"]);
    auto againUser = server.users().userForToken(again["data"]["accessToken"]);
    ASSERT_TRUE(firstUser && againUser);
    // Together with the differing tokens above, this shows that a repeated identifier reuses its
    // user while each login still gets a new session.
    EXPECT_EQ(firstUser->id, againUser->id);
}
