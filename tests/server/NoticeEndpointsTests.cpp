/*
 * Exercises the notice list and notice detail endpoints of a running test server through the
 * getJSON and client helpers of ServerTestCase. The list is paged by pageStart and pageSize with a
 * projectId filter, where "0" stands for all projects. The tests walk pages until isEnd, filter by
 * one project, and fetch each notice's detail. Attachments named in a detail are downloaded from
 * the server's attachment prefix and compared with their stated size. One test sets the catalog's
 * trial attachment count, which changes what later requests in that case return.
 */
#include <set>
#include <string>

#include "AttachmentFiles.h"
#include "NoticeEndpoints.h"
#include "ServerTestCase.h"

namespace {

using nlohmann::json;

// Builds the list query; pageStart is a page number starting at 1, and pageSize defaults to 20,
// the size each page is checked against.
httplib::Params pageParams(const std::string& projectId, int pageStart, int pageSize = 20) {
    return {{"projectId", projectId}, {"pageStart", std::to_string(pageStart)}, {"pageSize", std::to_string(pageSize)}};
}

}  // namespace

class NoticeEndpointsTest : public ServerTestCase {};

TEST_F(NoticeEndpointsTest, PagesOfAllNoticesCoverEveryNoticeOnceAndEndOnTheLastPage) {
    std::set<std::string> ids;
    size_t totalCount = 0;
    bool ended = false;
    // The 20-page cap bounds the loop if isEnd never turns true; at 20 per page it reaches at most
    // 400 notices, and EXPECT_TRUE(ended) below fails if that was not enough.
    for (int page = 1; page <= 20 && !ended; ++page) {
        json answer = getJSON("app/getCharityProjectNotices", pageParams("0", page));
        ASSERT_EQ(answer["success"], true);
        totalCount = answer["totalCount"].get<size_t>();
        ASSERT_TRUE(answer["data"].is_array());
        EXPECT_LE(answer["data"].size(), 20u);
        for (const auto& notice : answer["data"]) {
            for (const char* key : {"id", "title", "dateCreated", "project", "account", "projectId"})
                EXPECT_TRUE(notice[key].is_string()) << key;
            ids.insert(notice["id"].get<std::string>());
        }
        ended = answer["isEnd"].get<bool>();
    }
    EXPECT_TRUE(ended);
    EXPECT_GT(totalCount, 40u);
    // Distinct ids equal to totalCount show that no notice was skipped or repeated across pages.
    EXPECT_EQ(ids.size(), totalCount);
}

TEST_F(NoticeEndpointsTest, ProjectFilterKeepsOnlyThatProjectsNotices) {
    const std::string projectId = server.catalog().projects().front().id;
    json answer = getJSON("app/getCharityProjectNotices", pageParams(projectId, 1));
    ASSERT_EQ(answer["success"], true);
    // A full first page with isEnd false means the first project has more than 20 notices.
    ASSERT_EQ(answer["data"].size(), 20u);
    EXPECT_EQ(answer["isEnd"], false);
    for (const auto& notice : answer["data"]) EXPECT_EQ(notice["projectId"], projectId);

    json unknown = getJSON("app/getCharityProjectNotices", pageParams("no-such-project", 1));
    EXPECT_EQ(unknown["success"], true);
    EXPECT_TRUE(unknown["data"].empty());
    EXPECT_EQ(unknown["isEnd"], true);
}

TEST_F(NoticeEndpointsTest, OneNoticeCarriesContentAndAttachmentsThatTheServerServes) {
    json list = getJSON("app/getCharityProjectNotices", pageParams("0", 1, 100));
    size_t withAttachments = 0;
    std::set<std::string> types;
    for (const auto& row : list["data"]) {
        json answer = getJSON("app/getCharityProjectNotice", {{"id", row["id"].get<std::string>()}});
        ASSERT_EQ(answer["success"], true);
        const json& notice = answer["data"];
        EXPECT_EQ(notice["id"], row["id"]);
        EXPECT_TRUE(notice["content"].is_string());
        ASSERT_TRUE(notice["attachments"].is_array());
        for (const auto& attachment : notice["attachments"]) {
            ++withAttachments;
            EXPECT_TRUE(attachment["name"].is_string());
            EXPECT_TRUE(attachment["type"].is_string());
            const std::string path = attachment["file_path"];
            ASSERT_EQ(path.front(), '/');
            EXPECT_TRUE(AttachmentFiles::isSafePath(path.substr(1))) << path;
            auto file = client().Get(PlatformServer::attachmentPrefix + path);
            ASSERT_TRUE(file);
            EXPECT_EQ(file->status, 200) << path;
            // The size the notice gives is the size of the file served, on every request.
            EXPECT_EQ(attachment["file_size"], file->body.size()) << path;
            // At least a kilobyte: the notice's "( N kb )" and the preview's "N KB" then name the same size.
            EXPECT_GE(file->body.size(), 1024u) << path;
            auto again = client().Get(PlatformServer::attachmentPrefix + path);
            ASSERT_TRUE(again);
            EXPECT_EQ(again->body, file->body) << path;
            types.insert(attachment["type"].get<std::string>());
        }
        // Stops after more than four attachments have been checked, which bounds the number of
        // downloads.
        if (withAttachments > 4) break;
    }
    EXPECT_GT(withAttachments, 0u);
    // Across the notices checked, both attachment types must turn up, and no others.
    EXPECT_EQ(types, (std::set<std::string>{"PDF", "TXT"}));
}

TEST_F(NoticeEndpointsTest, EveryNoticeThatPointsToItsAttachmentsHasOne) {
    const auto notices = NoticeEndpoints::demoNotices(server.catalog());
    ASSERT_FALSE(notices.empty());
    for (const auto& notice : notices) {
        // Only notices whose content holds the marker phrase that points to attachments are
        // checked.
        if (notice["content"].get<std::string>().find("见附件") == std::string::npos) continue;
        EXPECT_FALSE(notice["attachments"].empty()) << notice["id"];
    }
}

// The trial count gives the notice asked for exactly that many attachments, each served at its given size;
// the list rows stay without attachments.
TEST_F(NoticeEndpointsTest, ANoticeCarriesTheTrialsCountOfAttachments) {
    const std::string id = NoticeEndpoints::demoNotices(server.catalog()).front()["id"];
    // 2000 checks that a large count still gives distinct paths and that the last one is served at
    // its stated size.
    for (size_t count : {1u, 2000u}) {
        server.catalog().setNoticeAttachmentCount(count);
        json answer = getJSON("app/getCharityProjectNotice", {{"id", id}});
        ASSERT_EQ(answer["success"], true);
        const json& attachments = answer["data"]["attachments"];
        ASSERT_EQ(attachments.size(), count);
        std::set<std::string> paths;
        for (const auto& attachment : attachments) paths.insert(attachment["file_path"].get<std::string>());
        EXPECT_EQ(paths.size(), count);
        const json& last = attachments.back();
        auto file = client().Get(PlatformServer::attachmentPrefix + last["file_path"].get<std::string>());
        ASSERT_TRUE(file);
        EXPECT_EQ(file->status, 200);
        EXPECT_EQ(last["file_size"], file->body.size());
    }
    json list = getJSON("app/getCharityProjectNotices", pageParams("0", 1));
    // List rows carry no attachments key even while the trial count is set.
    for (const auto& row : list["data"]) EXPECT_FALSE(row.contains("attachments"));
}

TEST_F(NoticeEndpointsTest, UnknownNoticeIsAFailure) {
    json answer = getJSON("app/getCharityProjectNotice", {{"id", "missing"}});
    EXPECT_EQ(answer["success"], false);
    // A failure must carry a non-empty error code.
    EXPECT_FALSE(answer["error"].get<std::string>().empty());
}
