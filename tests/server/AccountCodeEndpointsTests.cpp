/*
 * Tests the account endpoints for checking a phone, sending verification codes and quick binding,
 * through ServerTestCase's postJSON. Answers are JSON objects with success and error plus data or
 * accessToken. The demo phone is already registered, while newPhone is unknown until quick binding
 * creates its account. The binding test then asks the user store which account each issued token
 * belongs to.
 */
#include <string>

#include "AccountEndpoints.h"
#include "ServerTestCase.h"
#include "UserStore.h"

namespace {

using nlohmann::json;

// An eleven-digit number that the store does not know at the start of each test.
const std::string newPhone = "13712345678";

}  // namespace

class AccountCodeEndpointsTest : public ServerTestCase {
protected:
    json checkExisting(const std::string& phone) { return postJSON("app/checkUserExisting", {{"phone", phone}}); }
    json sendCode(const json& phone, const json& type) {
        return postJSON("app/sendVerificationCode", {{"phone", phone}, {"type", type}});
    }
    json bind(const std::string& phone, const std::string& code) {
        return postJSON("app/quickBinding", {{"verificationCode", code}, {"deviceId", "device-1"}, {"phone", phone}});
    }
};

TEST_F(AccountCodeEndpointsTest, ExistenceCheckAnswersABooleanData) {
    EXPECT_EQ(checkExisting(UserStore::demoPhone), json({{"success", true}, {"error", ""}, {"data", true}}));
    EXPECT_EQ(checkExisting(newPhone)["data"], false);
    // Without a phone field the check fails and its answer has no data key.
    json missing = postJSON("app/checkUserExisting", {{"other", "x"}});
    EXPECT_EQ(missing["success"], false);
    EXPECT_FALSE(missing.contains("data"));
}

TEST_F(AccountCodeEndpointsTest, CodesAreSentForValidNumbersAndKnownPurposes) {
    struct Case {
        json phone, type;
        bool success;
        std::string error;
    };
    // A password reset needs an existing account. An unknown purpose, ten digits, a leading 2, or
    // the number given as a JSON number instead of a string each count as invalid parameters.
    const Case cases[] = {
        {newPhone, "userRegistration", true, ""},
        {UserStore::demoPhone, "resetPassword", true, ""},
        {newPhone, "resetPassword", false, "ERROR_USER_NOT_FOUND"},
        {newPhone, "changePhone", false, "ERROR_INVALID_PARAMETERS"},
        {"1371234567", "userRegistration", false, "ERROR_INVALID_PARAMETERS"},
        {"23712345678", "userRegistration", false, "ERROR_INVALID_PARAMETERS"},
        {13712345678LL, "userRegistration", false, "ERROR_INVALID_PARAMETERS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone.dump() + " " + c.type.dump());
        json answer = sendCode(c.phone, c.type);
        EXPECT_EQ(answer["success"], c.success);
        EXPECT_EQ(answer["error"], c.error);
        if (c.success) {
            EXPECT_EQ(answer["data"], true);
        }
    }
}

TEST_F(AccountCodeEndpointsTest, QuickBindingGivesATokenOnlyForTheDemoCode) {
    json wrong = bind(newPhone, "654321");
    // A wrong code still answers success true, with the error field set and an empty token.
    EXPECT_EQ(wrong,
              json({{"success", true}, {"error", "ERROR_USER_INCORRECT_VERIFICATION_CODE"}, {"accessToken", ""}}));
    EXPECT_EQ(checkExisting(newPhone)["data"], false);  // no account made

    json right = bind(newPhone, AccountEndpoints::demoVerificationCode);
    ASSERT_TRUE(right["accessToken"].is_string());
    std::string token = right["accessToken"];
    EXPECT_FALSE(token.empty());
    EXPECT_EQ(checkExisting(newPhone)["data"], true);

    // The new account is the session's user; binding again opens another session of the same account.
    auto user = server.users().userForToken(token);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->phone, newPhone);
    EXPECT_EQ(user->name, "名字未设置");
    // Binding again returns a different token, which the next line checks belongs to the same
    // account id.
    std::string again = bind(newPhone, AccountEndpoints::demoVerificationCode)["accessToken"];
    EXPECT_NE(again, token);
    EXPECT_EQ(server.users().userForToken(again)->id, user->id);

    // A malformed phone fails even when the code is the demo code.
    EXPECT_EQ(bind("123", AccountEndpoints::demoVerificationCode)["success"], false);
}
