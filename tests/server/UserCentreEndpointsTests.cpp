/*
 * Drives the server's user-centre endpoints through JSON posts: listing and removing followed
 * projects, listing the projects the user has paid donations to, and changing the password.
 * Sessions come straight from the server's user store, and the fixture's call helper adds the
 * access token and a device id to every request body. Follows are set up through the follow
 * endpoint and donations directly on the server's ledger. The tests then check paging, order,
 * ownership and error codes in the answers.
 */
#include <string>
#include <vector>

#include "ServerTestCase.h"

namespace {

class UserCentreEndpointsTest : public ServerTestCase {
protected:
    // Returns the access token of a password login, by default for the demo user. It does not
    // check that the login succeeded.
    std::string logIn(const std::string& phone = UserStore::demoPhone,
                      const std::string& password = UserStore::demoPassword) {
        return server.users().passwordLogin(phone, password).accessToken;
    }
    // Dereferences the user found for the token without a check, so the token must belong to a
    // live session.
    std::string userIdOf(const std::string& token) { return server.users().userForToken(token)->id; }
    // Catalog projects are picked by position, and at() throws when the catalog has fewer projects
    // than the index.
    const CharityProject& project(size_t index) { return server.catalog().projects().at(index); }
    nlohmann::json call(const std::string& endpoint, nlohmann::json body, const std::string& token) {
        body["accessToken"] = token;
        body["deviceId"] = "device-1";
        return postJSON(endpoint, body);
    }
    // Sends the paging fields as strings. In these tests pageStart counts from 1.
    nlohmann::json page(const std::string& endpoint, const std::string& token, int pageStart, int pageSize = 20) {
        return call(endpoint, {{"pageStart", std::to_string(pageStart)}, {"pageSize", std::to_string(pageSize)}},
                    token);
    }
    // Collects the given key from each item of the answer's data array, in answer order. Each item
    // must hold that key as a string.
    std::vector<std::string> ids(const nlohmann::json& answer, const char* key) {
        std::vector<std::string> values;
        for (const auto& item : answer["data"]) values.push_back(item[key]);
        return values;
    }
};

}  // namespace

TEST_F(UserCentreEndpointsTest, EveryEndpointNeedsAValidToken) {
    for (const char* endpoint : {"app/getMyFollowedCharityProjects", "app/removeMyFollowedCharityProjects",
                                 "app/getMyDonatedCharityProjects", "app/updatePassword"}) {
        // Both the empty token and an unknown token must get the same refusal on every endpoint.
        // The body carries the fields all four endpoints use, so a refusal cannot come from a
        // missing parameter.
        for (const std::string token : {"", "not-a-session"}) {
            const auto answer =
                call(endpoint, {{"idList", nlohmann::json::array()}, {"oldPassword", "a"}, {"password", "b"}}, token);
            EXPECT_EQ(answer["success"], false) << endpoint;
            EXPECT_EQ(answer["error"], "ERROR_USER_NOT_AUTHORIZED") << endpoint;
        }
    }
}

TEST_F(UserCentreEndpointsTest, FollowsFromTheDetailScreenAreListedNewestFirstWithTheirFollowIds) {
    const std::string token = logIn();
    // Project 0 is followed twice. The list must still hold two entries with project 1 first, so a
    // repeated follow does not make project 0 the newest.
    for (size_t index : {0, 1, 0}) call("app/followCharityProject", {{"projectId", project(index).id}}, token);

    const auto answer = page("app/getMyFollowedCharityProjects", token, 1);
    EXPECT_EQ(answer["success"], true);
    EXPECT_EQ(answer["isEnd"], true);
    EXPECT_EQ(answer["totalCount"], 2);
    EXPECT_EQ(ids(answer, "id"), (std::vector<std::string>{project(1).id, project(0).id}));
    const auto follows = ids(answer, "followingId");
    EXPECT_FALSE(follows[0].empty());
    EXPECT_NE(follows[0], follows[1]);
    EXPECT_EQ(answer["data"][0]["title"], project(1).title);

    // Another user sees only their own follows.
    EXPECT_TRUE(page("app/getMyFollowedCharityProjects", logIn("13900000001", "carivo456"), 1)["data"].empty());
}

TEST_F(UserCentreEndpointsTest, FollowedListComesInPages) {
    const std::string token = logIn();
    for (size_t index = 0; index < 3; ++index)
        call("app/followCharityProject", {{"projectId", project(index).id}}, token);
    // Three follows in pages of two: page 1 holds the two newest, and page 2 holds only the
    // oldest, project 0, and is marked as the end.
    const auto first = page("app/getMyFollowedCharityProjects", token, 1, 2);
    const auto second = page("app/getMyFollowedCharityProjects", token, 2, 2);
    EXPECT_EQ(first["data"].size(), 2u);
    EXPECT_EQ(first["isEnd"], false);
    EXPECT_EQ(ids(second, "id"), std::vector<std::string>{project(0).id});
    EXPECT_EQ(second["isEnd"], true);
}

TEST_F(UserCentreEndpointsTest, RemovalTakesOnlyTheCallersNamedFollows) {
    const std::string mine = logIn();
    const std::string theirs = logIn("13900000001", "carivo456");
    for (size_t index : {0, 1}) call("app/followCharityProject", {{"projectId", project(index).id}}, mine);
    call("app/followCharityProject", {{"projectId", project(2).id}}, theirs);
    const auto myFollows = ids(page("app/getMyFollowedCharityProjects", mine, 1), "followingId");
    const auto theirFollows = ids(page("app/getMyFollowedCharityProjects", theirs, 1), "followingId");

    // The list mixes the caller's own follow, another user's follow id and an unknown id. Only the
    // first is removed, and the call still reports success.
    const auto answer =
        call("app/removeMyFollowedCharityProjects", {{"idList", {myFollows[0], theirFollows[0], "FOLLOW-404"}}}, mine);
    EXPECT_EQ(answer["success"], true);
    EXPECT_EQ(answer["data"], true);
    EXPECT_EQ(ids(page("app/getMyFollowedCharityProjects", mine, 1), "id"), std::vector<std::string>{project(0).id});
    EXPECT_EQ(page("app/getMyFollowedCharityProjects", theirs, 1)["data"].size(), 1u);
    EXPECT_FALSE(server.follows().follows(userIdOf(mine), project(1).id));

    // An empty list succeeds and removes nothing, while an idList given as a string instead of an
    // array is rejected as invalid parameters.
    EXPECT_EQ(call("app/removeMyFollowedCharityProjects", {{"idList", nlohmann::json::array()}}, mine)["data"], true);
    EXPECT_EQ(call("app/removeMyFollowedCharityProjects", {{"idList", "FOLLOW-1"}}, mine)["error"],
              "ERROR_INVALID_PARAMETERS");
}

TEST_F(UserCentreEndpointsTest, SupportedProjectsCarryTheUsersPaidAmountAndCount) {
    const std::string token = logIn();
    const std::string user = userIdOf(token);
    auto& ledger = server.donations();
    // Paid orders for this user are 10 + 2.5 on project 0 and 5 on project 1. The unpaid order on
    // project 2 and the other user's order on project 3 must not appear.
    ledger.markPaid(ledger.placeOrder(user, project(0).id, 10, "WEIXIN"));
    ledger.markPaid(ledger.placeOrder(user, project(0).id, 2.5, "ALIPAY"));
    ledger.markPaid(ledger.placeOrder(user, project(1).id, 5, "WEIXIN"));
    ledger.placeOrder(user, project(2).id, 100, "WEIXIN");  // never paid
    ledger.markPaid(ledger.placeOrder("someone-else", project(3).id, 7, "WEIXIN"));

    const auto answer = page("app/getMyDonatedCharityProjects", token, 1);
    EXPECT_EQ(answer["success"], true);
    EXPECT_EQ(answer["isEnd"], true);
    // Only projects 1 and 0 appear, with project 1 first. Project 0 totals 10 + 2.5 = 12.5 over
    // its two paid orders.
    EXPECT_EQ(ids(answer, "id"), (std::vector<std::string>{project(1).id, project(0).id}));
    EXPECT_DOUBLE_EQ(answer["data"][1]["myTotalDonationAmount"].get<double>(), 12.5);
    EXPECT_EQ(answer["data"][1]["myTotalDonationCount"], 2);
    EXPECT_EQ(answer["data"][0]["myTotalDonationCount"], 1);
    // Both entries fit on page 1, so page 2 is empty.
    EXPECT_TRUE(page("app/getMyDonatedCharityProjects", token, 2)["data"].empty());
}

TEST_F(UserCentreEndpointsTest, PasswordChangesOnlyWithTheRightOldPassword) {
    const std::string token = logIn();
    // A wrong old password is not a failed request: success stays true, while data is false and
    // the error names the wrong password.
    const auto refused = call("app/updatePassword", {{"oldPassword", "wrong"}, {"password", "fresh-pw"}}, token);
    EXPECT_EQ(refused["success"], true);
    EXPECT_EQ(refused["data"], false);
    EXPECT_EQ(refused["error"], "ERROR_USER_INCORRECT_PASSWORD");

    const auto changed =
        call("app/updatePassword", {{"oldPassword", UserStore::demoPassword}, {"password", "fresh-pw"}}, token);
    EXPECT_EQ(changed["data"], true);
    // After the change the new password logs in and the old one does not; an empty error means the
    // login worked.
    EXPECT_TRUE(server.users().passwordLogin(UserStore::demoPhone, "fresh-pw").error.empty());
    EXPECT_FALSE(server.users().passwordLogin(UserStore::demoPhone, UserStore::demoPassword).error.empty());
    // An empty new password is refused as invalid parameters even when the old password is right.
    EXPECT_EQ(call("app/updatePassword", {{"oldPassword", "fresh-pw"}, {"password", ""}}, token)["error"],
              "ERROR_INVALID_PARAMETERS");
}
