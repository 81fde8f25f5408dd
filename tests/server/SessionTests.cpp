/*
 * Tests how sessions and logins are kept, first on a UserStore alone and then through the running
 * server. UserStoreSessionTest hands the store a clock that returns the fixture's now, so a test
 * moves time by adding to it; it checks idle expiry, the bounds on session counts and the
 * throttling of wrong passwords. SessionEndpointsTest calls endpoints over loopback HTTP to check
 * that a new password ends the user's other sessions, that throttling reaches the login endpoint,
 * and that changes from two sessions of one user, interleaved by hand or by threads, either hold
 * or are refused.
 */
#include <chrono>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "ApiAnswer.h"
#include "EndpointRequest.h"
#include "ServerTestCase.h"
#include "UserStore.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// A user store on a clock the test moves.
class UserStoreSessionTest : public ::testing::Test {
protected:
    UserStore makeStore(const SessionRules& rules) {
        // The lambda reads now through this on every call, so a change to now takes effect at
        // once, and the store must not be used after the fixture is gone.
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
    // Trace: at 9 min used is touched. At 18 min it has been idle 9 min and survives, while idle,
    // untouched for 18 min, has ended. At 28 min used has been idle exactly 10 min and is ended,
    // so reaching the lifetime is enough.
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
    // Trace: demo sessions start at 0, 1 and 2 s, and demo[0] is touched at 3 s. The fourth demo
    // login exceeds three per user and ends demo[1], last used at 1 s. The other user's two logins
    // bring the total to five, over four, so demo[2], last used at 2 s, ends even though the new
    // login belongs to someone else.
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
    // Three failures within 10 minutes lock the number for 5 minutes. The third failure itself is
    // not marked throttled; the fourth attempt is, even with the right password.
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
    // The fourth attempt on the unknown number is throttled, after three failures, just as for an
    // account.
    EXPECT_TRUE(store.passwordLogin("13811112222", "guess").throttled);
}

class SessionEndpointsTest : public ServerTestCase {
protected:
    // The token goes into the body only when one is given, so a call without it carries no
    // accessToken field.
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
    // The first three endpoints keep the calling session; resetPassword ends every session of the
    // user, the caller's included.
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
    // Each case changes the password, so the next case logs in with the one the previous case set.
    std::string password = UserStore::demoPassword;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endpoint);
        const std::string changer = server.users().passwordLogin(UserStore::demoPhone, password).accessToken;
        const std::string other = server.users().passwordLogin(UserStore::demoPhone, password).accessToken;
        const std::string otherUser = server.users().passwordLogin("13900000001", "carivo456").accessToken;
        json body = c.body;
        // Every body gets the current password as oldPassword; updatePassword needs it, and the
        // other endpoints still answer data true with it present.
        body["oldPassword"] = password;
        const auto answer = call(c.endpoint, body, changer);
        ASSERT_EQ(answer["data"], true) << answer.dump();
        password = body["password"];

        EXPECT_EQ(server.users().isKnownToken(changer), c.changerKeepsSession);
        EXPECT_FALSE(server.users().isKnownToken(other));
        // The ended session is refused by an endpoint that needs a signed-in user, not only
        // dropped from the store.
        EXPECT_EQ(call("app/getMyDonatedCharityProjects", {{"pageStart", "1"}, {"pageSize", "20"}}, other)["error"],
                  "ERROR_USER_NOT_AUTHORIZED");
        EXPECT_TRUE(server.users().isKnownToken(otherUser));
    }

    // Other profile changes end nothing.
    const std::string changer = server.users().passwordLogin(UserStore::demoPhone, password).accessToken;
    const std::string other = server.users().passwordLogin(UserStore::demoPhone, password).accessToken;
    // An empty password next to a name is not a new password, so the other session stays.
    ASSERT_EQ(call("app/updateMyInfo", {{"name", "新名字"}, {"password", ""}}, changer)["success"], true);
    EXPECT_TRUE(server.users().isKnownToken(other));
}

TEST_F(SessionEndpointsTest, RepeatedWrongPasswordsForOneNumberAreRefusedWithAnError) {
    const json wrong{{"phone", UserStore::demoPhone}, {"password", "guess"}};
    std::vector<json> answers;
    for (int attempt = 0; attempt < 20; ++attempt) answers.push_back(call("app/passwordLogin", wrong));
    EXPECT_EQ(answers.front()["error"], "ERROR_USER_INCORRECT_PASSWORD");
    EXPECT_EQ(answers.front()["success"], true);
    // A wrong password is answered with success true; a throttled attempt is answered with success
    // false and ERROR_USER_LOCKED.
    EXPECT_EQ(answers.back()["success"], false);
    EXPECT_EQ(answers.back()["error"], "ERROR_USER_LOCKED");
    const auto right =
        call("app/passwordLogin", {{"phone", UserStore::demoPhone}, {"password", UserStore::demoPassword}});
    // Once throttled, even the right password is refused and the answer carries no data, so no
    // token is issued.
    EXPECT_EQ(right["success"], false);
    EXPECT_FALSE(right.contains("data"));
}

namespace {

// Whether what `change` set (a body of updateMyInfo or updatePassword) is the account's now.
void expectHolds(UserStore& users, const json& change) {
    // Checks only the fields the change names, so one helper serves the bodies of both endpoints.
    const auto user = users.userWithPhone(UserStore::demoPhone);
    ASSERT_TRUE(user);
    if (change.contains("password")) {
        EXPECT_EQ(user->password, change["password"]) << change.dump();
    }
    if (change.contains("name")) {
        EXPECT_EQ(user->name, change["name"]) << change.dump();
    }
    if (change.contains("birthday")) {
        EXPECT_EQ(user->birthday, change["birthday"]) << change.dump();
    }
}

}  // namespace

// A request reads its session's account before its handler changes it; another session's change may land
// in between. The later change then sets only its own fields, and one whose session that change ended
// (a new password) sets nothing.
TEST_F(SessionEndpointsTest, AChangeMadeAfterAnotherSessionsChangeKeepsThatChange) {
    struct Case {
        const char* first;
        json firstBody;
        const char* later;
        json laterBody;
        bool laterHolds;
    };
    // In the first two cases the first change sets a password, which ends the later session, so
    // the later change is refused. In the last two the first change leaves sessions alone and the
    // later one holds beside it; in the fourth the later change sets a password and so ends the
    // first session.
    const Case cases[] = {
        {"app/updatePassword", {{"password", "fresh-1"}}, "app/updateMyInfo", {{"name", "甲"}}, false},
        {"app/updateMyInfo", {{"password", "fresh-2"}}, "app/updateMyInfo", {{"password", "fresh-3"}}, false},
        {"app/updateMyInfo", {{"name", "乙"}}, "app/updateMyInfo", {{"birthday", "2001-01-01"}}, true},
        {"app/updateMyInfo", {{"birthday", "2002-02-02"}}, "app/updatePassword", {{"password", "fresh-4"}}, true},
    };
    std::string password = UserStore::demoPassword;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.firstBody.dump() + ", then " + c.laterBody.dump());
        const std::string first = server.users().passwordLogin(UserStore::demoPhone, password).accessToken;
        const std::string later = server.users().passwordLogin(UserStore::demoPhone, password).accessToken;
        // The request, with the later session's account read through userForToken, is built before
        // the first change is made. Its handler then runs directly afterwards, working from an
        // account read before that change.
        EndpointRequest laterRequest{.method = "POST",
                                     .query = {},
                                     .body = c.laterBody,
                                     .baseURL = server.baseURL(),
                                     .catalog = server.catalog(),
                                     .users = server.users(),
                                     .donations = server.donations(),
                                     .follows = server.follows(),
                                     .user = server.users().userForToken(later),
                                     .accessToken = later};
        laterRequest.body["oldPassword"] = password;

        json firstBody = c.firstBody;
        firstBody["oldPassword"] = password;
        ASSERT_EQ(call(c.first, firstBody, first)["data"], true);
        if (c.firstBody.contains("password")) password = c.firstBody["password"];
        const auto laterAnswer = server.endpoints().find(c.later)->handler(laterRequest);
        if (c.laterHolds && c.laterBody.contains("password")) password = c.laterBody["password"];

        expectHolds(server.users(), c.firstBody);
        if (c.laterHolds) {
            EXPECT_EQ(laterAnswer["data"], true) << laterAnswer.dump();
            expectHolds(server.users(), c.laterBody);
        } else {
            EXPECT_EQ(laterAnswer["error"], ApiAnswer::notAuthorized) << laterAnswer.dump();
        }
        // The first session survives unless the later change both holds and sets a password, as in
        // the fourth case.
        EXPECT_EQ(server.users().isKnownToken(first), !c.laterHolds || !c.laterBody.contains("password"));
    }
}

// Two sessions of one user at the same moment, one changing the password, the other the profile: every
// change either was acknowledged and holds, or was refused.
TEST_F(SessionEndpointsTest, ChangesFromTwoSessionsAtOnceHoldWhenAcknowledged) {
    std::string password = UserStore::demoPassword;
    for (int attempt = 0; attempt < 100; ++attempt) {
        SCOPED_TRACE(attempt);
        const std::string changer = server.users().passwordLogin(UserStore::demoPhone, password).accessToken;
        const std::string editor = server.users().passwordLogin(UserStore::demoPhone, password).accessToken;
        // Even rounds change the password through updatePassword with the old one, odd rounds
        // through updateMyInfo.
        const json passwordChange = attempt % 2 == 0
                                        ? json{{"oldPassword", password}, {"password", "pw-" + std::to_string(attempt)}}
                                        : json{{"password", "pw-" + std::to_string(attempt)}};
        const char* passwordEndpoint = attempt % 2 == 0 ? "app/updatePassword" : "app/updateMyInfo";
        // Each round sets a distinct name and a birthday year from 1910 to 1999, so a stale write
        // from an earlier round would show.
        const json profileChange{{"name", "名字" + std::to_string(attempt)},
                                 {"birthday", "19" + std::to_string(10 + attempt % 90) + "-01-01"}};
        json passwordAnswer;
        json profileAnswer;
        // Both threads block at the latch until both have arrived, so the two requests start at
        // about the same moment.
        std::latch start(2);
        std::thread other([&] {
            start.arrive_and_wait();
            profileAnswer = call("app/updateMyInfo", profileChange, editor);
        });
        start.arrive_and_wait();
        passwordAnswer = call(passwordEndpoint, passwordChange, changer);
        other.join();

        // The password change must always succeed and keep its own session. The profile change
        // either holds or, if the new password ended its session first, is refused.
        ASSERT_EQ(passwordAnswer["data"], true) << passwordAnswer.dump();
        password = passwordChange["password"];
        expectHolds(server.users(), passwordChange);
        EXPECT_TRUE(server.users().isKnownToken(changer));
        if (profileAnswer["data"] == true)
            expectHolds(server.users(), profileChange);
        else
            EXPECT_EQ(profileAnswer["error"], ApiAnswer::notAuthorized) << profileAnswer.dump();
    }
}
