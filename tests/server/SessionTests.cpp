#include <chrono>
#include <string>
#include <vector>

#include "ServerTestCase.h"
#include "UserStore.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// A user store on a clock the test moves.
class UserStoreSessionTest : public ::testing::Test {
protected:
    UserStore makeStore(const SessionRules& rules) {
        return UserStore(rules, [this] { return now; });
    }
    static std::string logIn(UserStore& store, const std::string& phone = UserStore::demoPhone,
                             const std::string& password = UserStore::demoPassword) {
        return store.passwordLogin(phone, password).accessToken;
    }

    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point() + 1000h;
};

}  // namespace

TEST_F(UserStoreSessionTest, ASessionEndsAfterItsIdleLifetimeUnlessItIsUsed) {
    UserStore store = makeStore({.idleLifetime = 10min});
    const std::string used = logIn(store);
    const std::string idle = logIn(store);
    now += 9min;
    EXPECT_TRUE(store.userForToken(used));
    now += 9min;
    EXPECT_TRUE(store.userForToken(used)) << "each use starts the idle time again";
    EXPECT_FALSE(store.isKnownToken(idle));
    EXPECT_FALSE(store.userForToken(idle));
    now += 10min;
    EXPECT_FALSE(store.userForToken(used));

    logIn(store);
    EXPECT_EQ(store.sessionCount(), 1u) << "ended sessions are not kept";
}

TEST_F(UserStoreSessionTest, TheStoreIsBoundedAndMakesRoomByEndingTheLeastRecentlyUsedSession) {
    UserStore store = makeStore({.maxSessions = 4, .maxSessionsPerUser = 3});
    std::vector<std::string> demo;
    for (int index = 0; index < 3; ++index) {
        demo.push_back(logIn(store));
        now += 1s;
    }
    store.userForToken(demo[0]);  // now the most recently used
    now += 1s;
    const std::string fourth = logIn(store);
    EXPECT_FALSE(store.isKnownToken(demo[1])) << "one user's logins end that user's oldest session";
    for (const auto& token : {demo[0], demo[2], fourth}) EXPECT_TRUE(store.isKnownToken(token));

    now += 1s;
    const std::string other = logIn(store, "13900000001", "carivo456");
    now += 1s;
    const std::string another = logIn(store, "13900000001", "carivo456");
    EXPECT_EQ(store.sessionCount(), 4u);
    EXPECT_FALSE(store.isKnownToken(demo[2])) << "the least recently used of anyone";
    for (const auto& token : {demo[0], fourth, other, another}) EXPECT_TRUE(store.isKnownToken(token));
}

TEST_F(UserStoreSessionTest, WrongPasswordsRefuseTheNumberForAWhile) {
    UserStore store = makeStore({.maxFailedLogins = 3, .failureWindow = 10min, .lockout = 5min});
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(store.passwordLogin(UserStore::demoPhone, "wrong").error, "ERROR_USER_INCORRECT_PASSWORD");
    EXPECT_FALSE(logIn(store).empty()) << "a right password before the limit clears the count";

    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_FALSE(store.passwordLogin(UserStore::demoPhone, "wrong").throttled);
    for (const std::string& password : {std::string("wrong"), UserStore::demoPassword}) {
        const auto refused = store.passwordLogin(UserStore::demoPhone, password);
        EXPECT_TRUE(refused.throttled) << password;
        EXPECT_EQ(refused.error, UserStore::tooManyAttempts);
        EXPECT_TRUE(refused.accessToken.empty());
    }
    EXPECT_FALSE(logIn(store, "13900000001", "carivo456").empty()) << "other numbers are not refused";

    now += 5min;
    EXPECT_FALSE(logIn(store).empty());

    // Failures spread wider than the window do not add up.
    for (int attempt = 0; attempt < 4; ++attempt) {
        EXPECT_FALSE(store.passwordLogin(UserStore::demoPhone, "wrong").throttled) << attempt;
        now += 6min;
    }
    // Numbers without an account are refused the same way.
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_EQ(store.passwordLogin("13811112222", "guess").error, "ERROR_USER_NOT_FOUND");
    EXPECT_TRUE(store.passwordLogin("13811112222", "guess").throttled);
}

class SessionEndpointsTest : public ServerTestCase {
protected:
    json call(const std::string& endpoint, json body, const std::string& token = "") {
        if (!token.empty()) body["accessToken"] = token;
        return postJSON(endpoint, body);
    }
};

TEST_F(SessionEndpointsTest, ANewPasswordEndsEveryOtherSessionOfTheUser) {
    struct Case {
        const char* endpoint;
        json body;
        bool changerKeepsSession;
    };
    const Case cases[] = {
        {"app/updatePassword", {{"oldPassword", UserStore::demoPassword}, {"password", "fresh-1"}}, true},
        {"app/updateMyInfo", {{"password", "fresh-2"}}, true},
        {"app/updateSecurityInfo",
         {{"phone", UserStore::demoPhone}, {"password", "fresh-3"}, {"verificationCode", "123456"}},
         true},
        {"app/resetPassword",
         {{"phone", UserStore::demoPhone}, {"password", "fresh-4"}, {"verificationCode", "123456"}},
         false},
    };
    std::string password = UserStore::demoPassword;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endpoint);
        const std::string changer = server.users().passwordLogin(UserStore::demoPhone, password).accessToken;
        const std::string other = server.users().passwordLogin(UserStore::demoPhone, password).accessToken;
        const std::string otherUser = server.users().passwordLogin("13900000001", "carivo456").accessToken;
        json body = c.body;
        body["oldPassword"] = password;
        const auto answer = call(c.endpoint, body, changer);
        ASSERT_EQ(answer["data"], true) << answer.dump();
        password = body["password"];

        EXPECT_EQ(server.users().isKnownToken(changer), c.changerKeepsSession);
        EXPECT_FALSE(server.users().isKnownToken(other));
        EXPECT_EQ(call("app/getMyDonatedCharityProjects", {{"pageStart", "1"}, {"pageSize", "20"}}, other)["error"],
                  "ERROR_USER_NOT_AUTHORIZED");
        EXPECT_TRUE(server.users().isKnownToken(otherUser));
    }

    // Other profile changes end nothing.
    const std::string changer = server.users().passwordLogin(UserStore::demoPhone, password).accessToken;
    const std::string other = server.users().passwordLogin(UserStore::demoPhone, password).accessToken;
    ASSERT_EQ(call("app/updateMyInfo", {{"name", "新名字"}, {"password", ""}}, changer)["success"], true);
    EXPECT_TRUE(server.users().isKnownToken(other));
}

TEST_F(SessionEndpointsTest, RepeatedWrongPasswordsForOneNumberAreRefusedWithAnError) {
    const json wrong{{"phone", UserStore::demoPhone}, {"password", "guess"}};
    std::vector<json> answers;
    for (int attempt = 0; attempt < 20; ++attempt) answers.push_back(call("app/passwordLogin", wrong));
    EXPECT_EQ(answers.front()["error"], "ERROR_USER_INCORRECT_PASSWORD");
    EXPECT_EQ(answers.front()["success"], true);
    EXPECT_EQ(answers.back()["success"], false);
    EXPECT_EQ(answers.back()["error"], "ERROR_USER_LOCKED");
    const auto right =
        call("app/passwordLogin", {{"phone", UserStore::demoPhone}, {"password", UserStore::demoPassword}});
    EXPECT_EQ(right["success"], false);
    EXPECT_FALSE(right.contains("data"));
}
