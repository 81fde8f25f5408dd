/*
 * Tests the binding and password endpoints: an account made by a third-party login asks for a
 * binding code and binds a phone number and password, a phone-number account resets its password,
 * and updateMyInfo changes name and password. Each test calls the server over loopback HTTP and
 * then checks the result in the user store, mostly by trying passwordLogin with the new
 * credentials. Refusals of a well-formed request come back with success true and data false, while
 * malformed or unauthenticated requests carry an error code.
 */
#include <string>

#include "ServerTestCase.h"
#include "UserStore.h"

namespace {

using nlohmann::json;

// The verification code these tests rely on being accepted; 000000 and 654321 are shown to be
// refused.
const std::string code = "123456";

}  // namespace

class RegistrationEndpointsTest : public ServerTestCase {
protected:
    // A signed-in account made by a WeChat login: no phone number, no password.
    std::string thirdPartyToken() {
        return server.users().thirdPartyLogin("WECHAT", "wx-bind", "微信用户", "").accessToken;
    }

    json bind(const std::string& token, const std::string& phone, const std::string& password,
              const std::string& verificationCode) {
        return postJSON("app/updateSecurityInfo", {{"phone", phone},
                                                   {"password", password},
                                                   {"accessToken", token},
                                                   {"deviceId", "device-1"},
                                                   {"verificationCode", verificationCode}});
    }
};

TEST_F(RegistrationEndpointsTest, BindingCodeIsSentOnlyToAFreeNumber) {
    const std::string token = thirdPartyToken();
    auto ask = [&](const std::string& phone) {
        return postJSON("app/checkUserAndsendVerificationCode",
                        {{"phone", phone}, {"type", "thirdPartyBinding"}, {"accessToken", token}, {"deviceId", "d"}});
    };
    // A taken number is not an error: success stays true, data is false, and exists tells the two
    // cases apart.
    json free = ask("13711112222");
    EXPECT_EQ(free["success"], true);
    EXPECT_EQ(free["data"], true);
    EXPECT_EQ(free["exists"], false);
    json taken = ask(UserStore::demoPhone);
    EXPECT_EQ(taken["success"], true);
    EXPECT_EQ(taken["data"], false);
    EXPECT_EQ(taken["exists"], true);
    // Each breaks the accepted 13711112222 in one way: empty, ten digits, twelve digits, first
    // digit 2, a trailing letter, a leading space.
    for (const char* malformed : {"", "1371111222", "137111122223", "23711112222", "1371111222x", " 13711112222"})
        EXPECT_EQ(ask(malformed)["error"], "ERROR_INVALID_PARAMETERS") << malformed;
}

TEST_F(RegistrationEndpointsTest, BindingCallsNeedASignedInUser) {
    json code =
        postJSON("app/checkUserAndsendVerificationCode",
                 {{"phone", "13711112222"}, {"type", "thirdPartyBinding"}, {"accessToken", ""}, {"deviceId", "d"}});
    EXPECT_EQ(code["error"], "ERROR_USER_NOT_AUTHORIZED");
    json bound = bind("unknown-token", "13711112222", "pw", "123456");
    EXPECT_EQ(bound["error"], "ERROR_USER_NOT_AUTHORIZED");
}

TEST_F(RegistrationEndpointsTest, BindingStoresNumberAndPasswordForTheRightCode) {
    const std::string token = thirdPartyToken();
    // A wrong code is refused inside a successful answer that still names the error, and no
    // account gains the number.
    json wrong = bind(token, "13711112222", "new-pw", "000000");
    EXPECT_EQ(wrong["success"], true);
    EXPECT_EQ(wrong["data"], false);
    EXPECT_EQ(wrong["error"], "ERROR_USER_INCORRECT_VERIFICATION_CODE");
    EXPECT_FALSE(server.users().userWithPhone("13711112222"));

    json taken = bind(token, UserStore::demoPhone, "new-pw", code);
    EXPECT_EQ(taken["data"], false);
    // With the right code, a number already in use is refused and a ten-digit number is rejected
    // as malformed; only after that is the free number bound.
    EXPECT_EQ(bind(token, "1371111222", "new-pw", code)["error"], "ERROR_INVALID_PARAMETERS");

    json bound = bind(token, "13711112222", "new-pw", code);
    EXPECT_EQ(bound["success"], true);
    EXPECT_EQ(bound["data"], true);
    EXPECT_TRUE(server.users().passwordLogin("13711112222", "new-pw").error.empty());
}

TEST_F(RegistrationEndpointsTest, ResetPasswordTellsRefusalsApart) {
    struct Case {
        std::string phone, verificationCode;
        bool data;
        std::string error;
    };
    // The successful reset comes last, so the earlier cases run against the original password; an
    // unknown number is reported as such even with the right code.
    const Case cases[] = {
        {"13711119999", code, false, "ERROR_USER_NOT_FOUND"},
        {UserStore::demoPhone, "654321", false, "ERROR_USER_INCORRECT_VERIFICATION_CODE"},
        {UserStore::demoPhone, code, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone + "/" + c.verificationCode);
        json answer =
            postJSON("app/resetPassword",
                     {{"phone", c.phone}, {"verificationCode", c.verificationCode}, {"password", "reset-pw"}});
        EXPECT_EQ(answer["success"], true);
        EXPECT_EQ(answer["data"], c.data);
        EXPECT_EQ(answer["error"], c.error);
    }
    EXPECT_EQ(server.users().passwordLogin(UserStore::demoPhone, UserStore::demoPassword).error,
              "ERROR_USER_INCORRECT_PASSWORD");
    EXPECT_TRUE(server.users().passwordLogin(UserStore::demoPhone, "reset-pw").error.empty());
}

TEST_F(RegistrationEndpointsTest, UpdateMyInfoStoresNameAndPassword) {
    const std::string token = server.users().passwordLogin(UserStore::demoPhone, UserStore::demoPassword).accessToken;
    json answer = postJSON("app/updateMyInfo",
                           {{"accessToken", token}, {"deviceId", "d"}, {"password", "fresh-pw"}, {"name", "新名字"}});
    EXPECT_EQ(answer["success"], true);
    EXPECT_EQ(answer["data"], true);
    auto user = server.users().userForToken(token);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->name, "新名字");
    EXPECT_EQ(user->password, "fresh-pw");
    // An empty token alone is enough for the refusal, even with a valid name.
    json anonymous = postJSON("app/updateMyInfo", {{"accessToken", ""}, {"name", "x"}});
    EXPECT_EQ(anonymous["error"], "ERROR_USER_NOT_AUTHORIZED");
}
