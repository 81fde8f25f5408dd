/*
 * Tests the project detail, notice and follow endpoints of a running PlatformServer, comparing
 * answers with the catalog's CharityProject records. Fixture helpers pick a project by catalog
 * status, log the demo user in directly on the user store, and post follow requests with a project
 * id, a token and a device id. Follow state is checked per user and per server instance: a second
 * PlatformServer started inside a test must not see follows made on the fixture's server.
 */
#include <string>

#include "DetailEndpoints.h"
#include "ServerTestCase.h"

namespace {

class DetailEndpointsTest : public ServerTestCase {
protected:
    // Returns the first catalog project with that status. If there is none, it records a failure
    // but still returns front(), so the test keeps running; this requires a non-empty catalog.
    const CharityProject& projectWithStatus(const std::string& status) {
        for (const auto& project : server.catalog().projects())
            if (project.status == status) return project;
        ADD_FAILURE() << "no project " << status;
        return server.catalog().projects().front();
    }
    std::string logIn() {
        return server.users().passwordLogin(UserStore::demoPhone, UserStore::demoPassword).accessToken;
    }
    nlohmann::json followCall(const std::string& endpoint, const std::string& projectId, const std::string& token) {
        return postJSON(endpoint, {{"projectId", projectId}, {"accessToken", token}, {"deviceId", "device-1"}});
    }
};

}  // namespace

TEST_F(DetailEndpointsTest, AProjectComesWithItsDescriptionCountsPicturesAndLatestNotice) {
    const CharityProject& project = projectWithStatus("RAISING");
    const auto answer = getJSON("app/getCharityProjectWithLatestNotice", {{"id", project.id}});
    ASSERT_TRUE(answer.is_object());
    EXPECT_EQ(answer["success"], true);
    const auto& detail = answer["project"];
    EXPECT_EQ(detail["id"], project.id);
    EXPECT_EQ(detail["title"], project.title);
    // A RAISING project is answered as PUBLISHED, while the next test shows a FINISHED project
    // keeping its status.
    EXPECT_EQ(detail["status"], "PUBLISHED");
    // The HTML is rendered with this server's base URL, so the content depends on the port the
    // fixture got.
    EXPECT_EQ(detail["content"], project.descriptionHTML(server.baseURL()));
    EXPECT_DOUBLE_EQ(detail["donations"].get<double>(), project.raisedAmount);
    EXPECT_EQ(detail["donators"], project.totalDonationCount);
    EXPECT_EQ(detail["organizationName"], project.organization);
    EXPECT_EQ(detail["organizationId"].get<std::string>().rfind("ORG-", 0), 0u);
    EXPECT_FALSE(detail["wapUrl"].get<std::string>().empty());
    // ASSERT guards the [0] access below, since an empty attachments array would have no first
    // element.
    ASSERT_EQ(detail["attachments"].size(), static_cast<size_t>(project.pictureCount));
    // The first attachment's path is /images/ plus the first picture name plus .png.
    EXPECT_EQ(detail["attachments"][0]["filePath"], server.baseURL() + "/images/" + project.pictureNames()[0] + ".png");
    EXPECT_FALSE(answer["latestNotice"]["id"].get<std::string>().empty());
    EXPECT_FALSE(answer["latestNotice"]["title"].get<std::string>().empty());

    const auto notices = getJSON("app/getCharityProjectNotices", {{"projectId", project.id}});
    ASSERT_TRUE(notices["data"].is_array() && !notices["data"].empty());
    // The notices list starts with the notice reported as latest.
    EXPECT_EQ(notices["data"][0]["id"], answer["latestNotice"]["id"]);
}

TEST_F(DetailEndpointsTest, OnlyRaisingProjectsArePublishedAndUnknownIdsAreRejected) {
    EXPECT_EQ(getJSON("app/getCharityProjectWithLatestNotice",
                      {{"id", projectWithStatus("FINISHED").id}})["project"]["status"],
              "FINISHED");
    // An unknown id answers success false with ERROR_INVALID_PARAMETERS rather than an empty
    // project.
    const auto unknown = getJSON("app/getCharityProjectWithLatestNotice", {{"id", "no-such-project"}});
    EXPECT_EQ(unknown["success"], false);
    EXPECT_EQ(unknown["error"], "ERROR_INVALID_PARAMETERS");
}

TEST_F(DetailEndpointsTest, FollowingIsRememberedPerUserAndNeedsASession) {
    const std::string id = projectWithStatus("RAISING").id;
    const std::string token = logIn();
    // Not followed at first; following answers data true, and a repeat follow still answers true
    // instead of toggling the follow off.
    EXPECT_EQ(followCall("app/isFollowingCharityProject", id, token)["data"], false);
    const auto followed = followCall("app/followCharityProject", id, token);
    EXPECT_EQ(followed["success"], true);
    EXPECT_EQ(followed["data"], true);
    EXPECT_EQ(followCall("app/isFollowingCharityProject", id, token)["data"], true);
    EXPECT_EQ(followCall("app/followCharityProject", id, token)["data"], true) << "following twice still follows";

    // A second user logged in through the store must not see the demo user's follow.
    const auto other = server.users().thirdPartyLogin("QQ", "qq-1", "别人", "");
    EXPECT_EQ(followCall("app/isFollowingCharityProject", id, other.accessToken)["data"], false);

    for (const char* endpoint : {"app/isFollowingCharityProject", "app/followCharityProject"}) {
        // An empty token fails authorization, and an unknown project with a valid token fails as
        // invalid parameters.
        EXPECT_EQ(followCall(endpoint, id, "")["error"], "ERROR_USER_NOT_AUTHORIZED") << endpoint;
        EXPECT_EQ(followCall(endpoint, "no-such-project", token)["error"], "ERROR_INVALID_PARAMETERS") << endpoint;
    }
}

TEST_F(DetailEndpointsTest, EachServerKeepsItsOwnFollows) {
    const std::string id = projectWithStatus("RAISING").id;
    followCall("app/followCharityProject", id, logIn());

    // start() returns the port it bound, so a value above zero means the second server is running.
    // It gets its own login, because tokens from the fixture's server belong to that server's
    // store.
    PlatformServer fresh;
    const int freshPort = fresh.start();
    ASSERT_GT(freshPort, 0);
    const std::string token = fresh.users().passwordLogin(UserStore::demoPhone, UserStore::demoPassword).accessToken;
    httplib::Client http("127.0.0.1", freshPort);
    const nlohmann::json body = {{"projectId", id}, {"accessToken", token}, {"deviceId", "d"}};
    auto result = http.Post(apiPath("app/isFollowingCharityProject"), body.dump(), "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(nlohmann::json::parse(result->body)["data"], false);
    fresh.stop();
}

TEST_F(DetailEndpointsTest, EveryProjectsLatestNoticeIsTheFirstOfItsNoticeList) {
    for (const auto& project : server.catalog().projects()) {
        SCOPED_TRACE(project.id);
        const auto latest = getJSON("app/getCharityProjectWithLatestNotice", {{"id", project.id}})["latestNotice"];
        const auto notices = getJSON("app/getCharityProjectNotices", {{"projectId", project.id}})["data"];
        // A project without notices must answer an empty id and an empty title in latestNotice.
        EXPECT_EQ(latest["id"], notices.empty() ? nlohmann::json("") : notices[0]["id"]);
        EXPECT_EQ(latest["title"], notices.empty() ? nlohmann::json("") : notices[0]["title"]);
    }
}
