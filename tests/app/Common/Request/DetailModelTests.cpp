/*
 * Tests DetailModel's reading of a project, its attachments and the latest notice, and how the
 * project's status maps to DetailStatus. It also checks the defaults left by missing or wrongly
 * typed parts. The same file checks the paths and parameters of the detail and follow requests,
 * and that the two follow responses read data as a number that may be a boolean.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Common/Request/DetailModel.h"
#include "Common/Request/DetailRequest.h"
#include "Common/Request/FollowProjectRequest.h"
#include "Common/Request/FollowProjectResponse.h"
#include "Common/Request/UserIsFollowingProjectRequest.h"
#include "Common/Request/UserIsFollowingProjectResponse.h"

namespace {

JSON parsed(const std::string& text) { return JSON::parse(text); }

}  // namespace

TEST(DetailModelTest, AFullAnswerFillsProjectCountsNoticeAndPicturesInOrder) {
    DetailModel model;
    ASSERT_TRUE(model.parseWithJsonObject(parsed(R"({
        "success": true, "error": "",
        "project": {"id": "1001", "title": "助学", "summary": "简介", "content": "<p>x</p>", "status": "PUBLISHED",
                    "donations": 1200.5, "donators": 35, "accountName": "账户", "organizationId": "ORG-1",
                    "organizationName": "基金会", "wapUrl": "https://m.example/1001",
                    "attachments": [{"filePath": "http://a/1.png"}, {"filePath": "http://a/2.png"}]},
        "latestNotice": {"id": "N-1", "title": "拨付公示"}})")));
    EXPECT_TRUE(model.success.boolValue());
    // project and latestNotice are dereferenced without a null check here. The defaults test below
    // relies on both existing even without matching JSON.
    const auto& project = *model.project;
    EXPECT_EQ(project.id, "1001");
    EXPECT_EQ(project.content, "<p>x</p>");
    EXPECT_EQ(project.detailStatus(), DetailStatus::Published);
    EXPECT_DOUBLE_EQ(project.donations.doubleValue(), 1200.5);
    EXPECT_EQ(project.donators.integerValue(), 35);
    EXPECT_EQ(project.organizationId, "ORG-1");
    EXPECT_EQ(project.organizationName, "基金会");
    EXPECT_EQ(project.wapUrl, "https://m.example/1001");
    ASSERT_EQ(project.attachments.size(), 2u);
    // firstImageUrl gives the filePath of the first attachment, in answer order.
    EXPECT_EQ(project.firstImageUrl(), "http://a/1.png");
    EXPECT_EQ(model.latestNotice->id, "N-1");
    EXPECT_EQ(model.latestNotice->title, "拨付公示");
}

TEST(DetailModelTest, OnlyTheExactStatusPublishedCountsAsRunning) {
    // Only the exact string "PUBLISHED" counts as Published. Lower case, a trailing space, empty,
    // missing and numeric values all give Stopped.
    const std::vector<std::pair<std::string, DetailStatus>> cases = {
        {R"({"status": "PUBLISHED"})", DetailStatus::Published},
        {R"({"status": "published"})", DetailStatus::Stopped},
        {R"({"status": "PUBLISHED "})", DetailStatus::Stopped},
        {R"({"status": ""})", DetailStatus::Stopped},
        {R"({})", DetailStatus::Stopped},
        {R"({"status": 1})", DetailStatus::Stopped},
    };
    for (const auto& [project, expected] : cases) {
        DetailModel model;
        // The project text is spliced into a full answer, so each row needs only its project
        // object.
        ASSERT_TRUE(model.parseWithJsonObject(parsed(R"({"success": true, "project": )" + project + "}")));
        EXPECT_EQ(model.project->detailStatus(), expected) << project;
    }
}

TEST(DetailModelTest, MissingOrMalformedPartsKeepTheDefaults) {
    // The three answers are: no project, a project that is not an object alongside a null notice,
    // and a project whose id and donations have the wrong kinds.
    for (const char* answer : {R"({"success": true})", R"({"success": true, "project": "x", "latestNotice": null})",
                               R"({"success": true, "project": {"id": 7, "donations": "5"}})"}) {
        DetailModel model;
        ASSERT_TRUE(model.parseWithJsonObject(parsed(answer))) << answer;
        EXPECT_EQ(model.project->id, "") << answer;
        EXPECT_EQ(model.project->donations.integerValue(), 0) << answer;
        // The defaults are 0 for donations and 1 for donators. The same values appear whichever
        // way the project was missing or malformed.
        EXPECT_EQ(model.project->donators.integerValue(), 1) << answer;
        EXPECT_TRUE(model.project->attachments.empty()) << answer;
        EXPECT_EQ(model.latestNotice->id, "") << answer;
    }
    DetailModel titleOnly;
    // A notice with only a title fills the title and leaves id empty.
    ASSERT_TRUE(titleOnly.parseWithJsonObject(parsed(R"({"latestNotice": {"title": "公告"}})")));
    EXPECT_EQ(titleOnly.latestNotice->title, "公告");
    EXPECT_EQ(titleOnly.latestNotice->id, "");
}

TEST(DetailModelTest, ATopLevelArrayIsNotAnAnswer) {
    DetailModel model;
    // An array holding a success object is still refused, and success keeps its false default.
    EXPECT_FALSE(model.parseWithJsonObject(parsed(R"([{"success": true}])")));
    EXPECT_FALSE(model.success.boolValue());
}

TEST(DetailRequestsTest, DetailIsAReadOfOneIdAndTheFollowCallsShareTheirBody) {
    DetailRequest detail("10&01");
    EXPECT_EQ(detail.path(), "app/getCharityProjectWithLatestNotice");
    // The id is kept exactly as given, with "&" included, in the query parameters.
    EXPECT_EQ(detail.getParams(), (BaseRequest::QueryParams{{"id", "10&01"}}));
    EXPECT_TRUE(detail.postParams().empty());

    UserIsFollowingProjectRequest state("1001", "token", "device");
    FollowProjectRequest follow("1001", "token", "device");
    EXPECT_EQ(state.path(), "app/isFollowingCharityProject");
    EXPECT_EQ(follow.path(), "app/followCharityProject");
    const JSON body = {{"projectId", "1001"}, {"accessToken", "token"}, {"deviceId", "device"}};
    // Both sides are dumped and parsed again, so the comparison is between JSON values whatever
    // type postParams returns.
    EXPECT_EQ(JSON::parse(state.postParams().dump()), JSON::parse(body.dump()));
    EXPECT_EQ(JSON::parse(follow.postParams().dump()), JSON::parse(body.dump()));
    EXPECT_TRUE(state.getParams().empty());
}

TEST(DetailRequestsTest, FollowAnswersReadDataAsABooleanNumber) {
    // data is true only for true or a non-zero number. The number 0, the string "true" and a
    // missing key all give false.
    const std::vector<std::pair<std::string, bool>> cases = {
        {R"({"success": true, "data": true})", true},
        {R"({"success": true, "data": 1})", true},
        {R"({"success": true, "data": 0})", false},
        {R"({"success": true, "data": "true"})", false},
        {R"({"success": true})", false},
    };
    for (const auto& [answer, expected] : cases) {
        UserIsFollowingProjectResponse state;
        FollowProjectResponse follow;
        ASSERT_TRUE(state.parseWithJsonObject(parsed(answer)));
        ASSERT_TRUE(follow.parseWithJsonObject(parsed(answer)));
        EXPECT_EQ(state.data.boolValue(), expected) << answer;
        EXPECT_EQ(follow.data.boolValue(), expected) << answer;
    }
}
