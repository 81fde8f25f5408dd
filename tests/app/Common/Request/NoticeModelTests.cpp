/*
 * Checks the notice requests and the models that read their JSON answers. NoticeListRequest and
 * NoticeDetailRequest are only inspected for their path and query and are never sent. The models
 * are fed parsed JSON, and the tests then read their public fields. The list model uses
 * parseWithJsonObject; the detail model is run through both parseWithJsonObject and
 * parseTakingAttachments, so the two methods must agree on every case.
 */
#include <gtest/gtest.h>
#include <string>

#include "Common/Request/AccessoryModel.h"
#include "Common/Request/NoticeDetailModel.h"
#include "Common/Request/NoticeDetailRequest.h"
#include "Common/Request/NoticeListModel.h"
#include "Common/Request/NoticeListRequest.h"

namespace {

// Query values are passed on as given. A negative page start becomes "-3", and a project id
// containing a space stays as it is.
TEST(NoticeRequestTest, ListAndDetailRequestsCarryTheirQueryUnchanged) {
    NoticeListRequest list("0", 1, 20);
    EXPECT_EQ(list.path(), "app/getCharityProjectNotices");
    EXPECT_EQ(list.getParams(), (BaseRequest::QueryParams{{"projectId", "0"}, {"pageStart", "1"}, {"pageSize", "20"}}));
    EXPECT_TRUE(list.postParams().empty());
    EXPECT_EQ(NoticeListRequest("p 1", -3, 5).getParams().at("pageStart"), "-3");

    NoticeDetailRequest detail("42");
    EXPECT_EQ(detail.path(), "app/getCharityProjectNotice");
    EXPECT_EQ(detail.getParams(), (BaseRequest::QueryParams{{"id", "42"}}));
}

TEST(NoticeListModelTest, KeepsOnlyNoticeObjectsAndTheirStringFields) {
    NoticeListModel model;
    // Of the three entries only the two objects are kept; the bare string is dropped. In a kept
    // entry, a field of the wrong type, like the numeric id 42, reads as an empty string rather
    // than failing the parse. The list entries' attachments are not kept even when the answer has
    // some.
    ASSERT_TRUE(model.parseWithJsonObject(JSON::parse(R"({
        "success": true, "totalCount": 3, "isEnd": true,
        "data": [
            {"id": "a", "title": "启动", "dateCreated": "2016-01-02 10:00:00", "project": "助学", "account": "基金会",
             "projectId": "p1", "attachments": [{"name": "x.pdf"}, {"name": "y.pdf"}]},
            "not a notice",
            {"id": 42, "title": "第二条"}
        ]})")));
    EXPECT_TRUE(model.success.boolValue());
    EXPECT_TRUE(model.isEnd.boolValue());
    ASSERT_EQ(model.data.size(), 2u);
    EXPECT_EQ(model.data[0]->dateCreated, "2016-01-02 10:00:00");
    EXPECT_EQ(model.data[0]->projectId, "p1");
    EXPECT_TRUE(model.data[0]->attachments.empty());
    EXPECT_EQ(model.data[1]->id, "");
    EXPECT_EQ(model.data[1]->title, "第二条");

    // An answer with no data, with null data or with an empty array still parses and gives no
    // entries.
    for (const char* answer :
         {R"({"success": true})", R"({"success": true, "data": null})", R"({"success": true, "data": []})"}) {
        NoticeListModel empty;
        EXPECT_TRUE(empty.parseWithJsonObject(JSON::parse(answer))) << answer;
        EXPECT_TRUE(empty.data.empty()) << answer;
    }
    NoticeListModel notAnObject;
    // Only a top-level object is read; an array makes the parse fail.
    EXPECT_FALSE(notAnObject.parseWithJsonObject(JSON::parse("[1, 2]")));
}

// Both ways of reading the answer: copying the attachment objects, or moving them out of the answer.
bool parseNoticeAnswer(NoticeDetailModel& model, const char* answer, bool takingAttachments) {
    // The parsed value is a local that no one else uses, so parseTakingAttachments may take what
    // it needs out of it.
    JSON value = JSON::parse(answer);
    return takingAttachments ? model.parseTakingAttachments(value) : model.parseWithJsonObject(value);
}

TEST(NoticeDetailModelTest, KeepsTheNoticeAndItsAttachmentObjectsAsSent) {
    // Every expectation below runs once per parse method, and SCOPED_TRACE names the method when
    // one fails.
    for (const bool takingAttachments : {false, true}) {
        SCOPED_TRACE(takingAttachments ? "taking the attachments" : "copying the attachments");
        NoticeDetailModel model;
        ASSERT_TRUE(parseNoticeAnswer(model, R"({
            "success": true,
            "data": {"id": "n1", "title": "公示", "dateCreated": "2016-03-04", "account": "基金会", "content": "<p>正文</p>",
                     "attachments": [{"name": "a.pdf", "file_path": "/n/a.pdf", "file_size": 2047, "type": "PDF", "extra": 1},
                                     7,
                                     {"name": "b.jpg"}]}})",
                                      takingAttachments));
        EXPECT_EQ(model.data->title, "公示");
        EXPECT_EQ(model.data->content, "<p>正文</p>");
        // The bare 7 in attachments is dropped, leaving two. Each kept attachment is the whole
        // object as sent, including unknown keys such as "extra", not only the AccessoryModel
        // fields.
        ASSERT_EQ(model.attachmentsData.size(), 2u);
        EXPECT_EQ(
            model.attachmentsData[0],
            JSON::parse(R"({"name": "a.pdf", "file_path": "/n/a.pdf", "file_size": 2047, "type": "PDF", "extra": 1})"));
        EXPECT_EQ(model.attachmentsData[1]["name"], "b.jpg");

        struct Case {
            const char* answer;
            bool parses;
            bool success;
        };
        // None of these answers yields attachments. No data, null data and attachments given as a
        // string all parse as successes. An answer with success false still parses but reports
        // failure. A top-level array fails to parse and leaves success false.
        const Case cases[] = {
            {R"({"success": true})", true, true},
            {R"({"success": true, "data": null})", true, true},
            {R"({"success": true, "data": {"title": "t", "attachments": "none"}})", true, true},
            {R"({"success": false, "error": "ERROR_X", "data": {"title": "t"}})", true, false},
            {R"([{"success": true}])", false, false},
        };
        for (const auto& c : cases) {
            NoticeDetailModel other;
            EXPECT_EQ(parseNoticeAnswer(other, c.answer, takingAttachments), c.parses) << c.answer;
            EXPECT_EQ(other.success.boolValue(), c.success) << c.answer;
            EXPECT_TRUE(other.attachmentsData.empty()) << c.answer;
        }
    }
}

// A fresh model describes itself as JSON with all five keys: the unset strings as null and
// file_size as 0.0.
TEST(AccessoryModelTest, DescriptionListsTheFiveKeys) {
    AccessoryModel model;
    EXPECT_EQ(JSON::parse(model.description()),
              JSON::parse(R"({"id": null, "file_path": null, "file_size": 0.0, "name": null, "type": null})"));
}

}  // namespace
