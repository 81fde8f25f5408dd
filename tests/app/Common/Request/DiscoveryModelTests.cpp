/*
 * Checks how the discovery models turn one parsed JSON answer into fields. Each model reads a key
 * only when its value has the expected JSON type and otherwise leaves the default. Arrays keep
 * only their object elements. AttachmentsModel collects file paths, and its first path serves as
 * the image address. ProjectItem offers the same first-image lookup, and the page models hold
 * lists of ProjectItem. Each case builds a fresh model, parses one text and compares ids, paths
 * and flags with expected lists.
 */
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Common/Request/AttachmentsModel.h"
#include "Common/Request/HomeModel.h"
#include "Common/Request/ProjectItem.h"
#include "Common/Request/ProjectListModel.h"

namespace {

JSON parseDiscovery(const char* text) { return JSON::parse(text); }

// Reduces a project list to its ids, so two lists compare in one EXPECT_EQ and a mismatch prints
// the whole order.
std::vector<std::string> ids(const std::vector<std::shared_ptr<ProjectItem>>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item->id);
    return out;
}

// Lists paths in stored order, which lets the append test see the entries added by repeated
// parses.
std::vector<std::string> paths(const AttachmentsModel& model) {
    std::vector<std::string> out;
    for (const auto& attachment : model.attachments) out.push_back(attachment->filePath);
    return out;
}

// Each case starts from an empty model, and parse reports success because the top level is always
// an object. A missing, non-array or null attachments value gives no paths and no first image.
// Inside an array, 3, "c" and null are skipped. An object without a string filePath, such as
// {"name":"b"} or {"filePath":12}, is still kept, with an empty path.
TEST(AttachmentsModel, KeepsEveryObjectOfTheArrayInOrder) {
    struct Case {
        const char* json;
        std::vector<std::string> paths;
        // An empty optional means there is no attachment at all; an empty string means a first
        // attachment exists but had no string path.
        std::optional<std::string> first;
    };
    const Case cases[] = {
        {R"({"id":"1"})", {}, std::nullopt},
        {R"({"attachments":[]})", {}, std::nullopt},
        {R"({"attachments":"a.png"})", {}, std::nullopt},
        {R"({"attachments":7})", {}, std::nullopt},
        {R"({"attachments":null})", {}, std::nullopt},
        {R"({"attachments":[{"filePath":"http://x/a.png"},3,{"name":"b"},"c",null]})",
         {"http://x/a.png", ""},
         "http://x/a.png"},
        {R"({"attachments":[{"filePath":12}]})", {""}, ""},
    };
    for (const auto& c : cases) {
        AttachmentsModel model;
        EXPECT_TRUE(model.parseWithJsonObject(parseDiscovery(c.json))) << c.json;
        EXPECT_EQ(paths(model), c.paths) << c.json;
        EXPECT_EQ(model.firstImageUrl(), c.first) << c.json;
    }
}

// Parsing does not clear earlier entries, so two parses of a two-element project give a, b, a, b.
// A top-level array or a plain string returns false and adds nothing, so the count stays at 4.
TEST(AttachmentsModel, AppendsOnEveryParseAndRefusesWhatIsNoObject) {
    const JSON project = parseDiscovery(R"({"attachments":[{"filePath":"a"},{"filePath":"b"}]})");
    AttachmentsModel model;
    ASSERT_TRUE(model.parseWithJsonObject(project));
    ASSERT_TRUE(model.parseWithJsonObject(project));
    EXPECT_EQ(paths(model), (std::vector<std::string>{"a", "b", "a", "b"}));

    // The array's object does hold attachments, but the top level is rejected before anything
    // inside it is read.
    EXPECT_FALSE(model.parseWithJsonObject(parseDiscovery(R"([{"attachments":[{"filePath":"c"}]}])")));
    EXPECT_FALSE(model.parseWithJsonObject(JSON("text")));
    EXPECT_EQ(model.attachments.size(), 4u);
}

// Keys of the right type are copied, and unknown keys are ignored without failing the parse.
// Numbers are kept in wrappers: 150.75 reads back as 150.75 as a double and as 150 as an integer.
TEST(ProjectItem, ReadsTextsNumbersAndPicture) {
    ProjectItem item;
    ASSERT_TRUE(item.parseWithJsonObject(parseDiscovery(R"({
        "id":"1001","title":"山区助学","summary":"为山区孩子筹集学费","followingId":"f-9","status":"RAISING",
        "myTotalDonationAmount":150.75,"myTotalDonationCount":3,"totalDonationCount":1234,
        "attachments":[{"filePath":"http://127.0.0.1/images/project-1001.png"},{"filePath":"http://x/2.png"}],
        "unknown":"ignored","success":true})")));
    EXPECT_EQ(item.id, "1001");
    EXPECT_EQ(item.title, "山区助学");
    EXPECT_EQ(item.summary, "为山区孩子筹集学费");
    EXPECT_EQ(item.followingId, "f-9");
    EXPECT_EQ(item.status, "RAISING");
    EXPECT_DOUBLE_EQ(item.myTotalDonationAmount.doubleValue(), 150.75);
    EXPECT_EQ(item.myTotalDonationAmount.integerValue(), 150);
    EXPECT_EQ(item.myTotalDonationCount.integerValue(), 3);
    EXPECT_EQ(item.totalDonationCount.integerValue(), 1234);
    // Of two attachments, the first one gives the image address.
    EXPECT_EQ(item.firstImageUrl(), "http://127.0.0.1/images/project-1001.png");
    EXPECT_TRUE(item.success.boolValue());
}

// Mismatched types leave strings empty and numbers at zero instead of being converted: a number
// id, a null title, an array summary or a string amount. Out-of-range doubles clamp to the int64
// limits, so 1e300 gives max and -1e300 gives min. Without an attachments key, firstImageUrl is
// empty.
TEST(ProjectItem, WrongTypesLeaveDefaultsAndHugeNumbersSaturate) {
    ProjectItem item;
    ASSERT_TRUE(item.parseWithJsonObject(parseDiscovery(R"({
        "id":1001,"title":null,"summary":["x"],"myTotalDonationAmount":"150",
        "myTotalDonationCount":1e300,"totalDonationCount":-1e300})")));
    EXPECT_EQ(item.id, "");
    EXPECT_EQ(item.title, "");
    EXPECT_EQ(item.summary, "");
    EXPECT_EQ(item.myTotalDonationAmount.integerValue(), 0);
    EXPECT_EQ(item.myTotalDonationCount.integerValue(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(item.totalDonationCount.integerValue(), std::numeric_limits<int64_t>::min());
    EXPECT_FALSE(item.firstImageUrl());
}

// The banner is recommendedCharityProjects followed by stickCharityProjects, and the rows are
// charityProjects followed by hotCharityProjects, each in array order. In the first case this
// gives A, B, C and D, E, F. Either array may be missing, and "bad" is dropped. An object or null
// where an array belongs gives an empty list, and a string hasMore reads as false.
TEST(HomeModel, BannerAndRowsMergeTheirTwoArraysInOrder) {
    struct Case {
        const char* json;
        std::vector<std::string> banner, rows;
        bool hasMore;
    };
    const Case cases[] = {
        {R"({"recommendedCharityProjects":[{"id":"A"},{"id":"B"}],"stickCharityProjects":[{"id":"C"}],
            "charityProjects":[{"id":"D"}],"hotCharityProjects":[{"id":"E"},{"id":"F"}],"hasMore":true})",
         {"A", "B", "C"},
         {"D", "E", "F"},
         true},
        {R"({"stickCharityProjects":[{"id":"S"}],"hotCharityProjects":[{"id":"H1"},"bad",{"id":"H2"}]})",
         {"S"},
         {"H1", "H2"},
         false},
        {R"({"recommendedCharityProjects":{"id":"A"},"charityProjects":null,"hasMore":"yes"})", {}, {}, false},
    };
    for (const auto& c : cases) {
        HomeModel model;
        ASSERT_TRUE(model.parseWithJsonObject(parseDiscovery(c.json))) << c.json;
        EXPECT_EQ(ids(model.recommendedCharityProjects), c.banner) << c.json;
        EXPECT_EQ(ids(model.charityProjects), c.rows) << c.json;
        EXPECT_EQ(model.hasMore.boolValue(), c.hasMore) << c.json;
    }
}

// Paging fields are read at the top level. data keeps only objects, so "between" is skipped and
// the ids are 1, 2. Each kept item parses its own attachments, so only item 1 has an image.
TEST(ProjectListModel, ReadsPagingAndKeepsOnlyProjectObjects) {
    ProjectListModel model;
    ASSERT_TRUE(model.parseWithJsonObject(parseDiscovery(R"({"success":true,"totalCount":41,"isEnd":false,
        "data":[{"id":"1","attachments":[{"filePath":"p.png"}]},"between",{"id":"2"}]})")));
    EXPECT_TRUE(model.success.boolValue());
    EXPECT_EQ(model.totalCount.integerValue(), 41);
    EXPECT_FALSE(model.isEnd.boolValue());
    EXPECT_EQ(ids(model.data), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(model.data[0]->firstImageUrl(), "p.png");
    EXPECT_FALSE(model.data[1]->firstImageUrl());

    // A missing data key, or an object in its place, still parses successfully and leaves the list
    // empty.
    for (const char* json : {R"({"success":true,"isEnd":true})", R"({"data":{"id":"1"}})"}) {
        ProjectListModel empty;
        EXPECT_TRUE(empty.parseWithJsonObject(parseDiscovery(json))) << json;
        EXPECT_TRUE(empty.data.empty()) << json;
    }
}

// A top-level array fails the parse and leaves every field at its default, even though the nested
// object has values. HomeModel does the same for a JSON null.
TEST(ProjectListModel, AnswerThatIsNoObjectLeavesTheDefaults) {
    ProjectListModel model;
    EXPECT_FALSE(model.parseWithJsonObject(parseDiscovery(R"([{"success":true,"totalCount":3,"data":[{"id":"1"}]}])")));
    EXPECT_FALSE(model.success.boolValue());
    EXPECT_EQ(model.totalCount.integerValue(), 0);
    EXPECT_FALSE(model.isEnd.boolValue());
    EXPECT_TRUE(model.data.empty());

    HomeModel home;
    EXPECT_FALSE(home.parseWithJsonObject(JSON(nullptr)));
    EXPECT_TRUE(home.charityProjects.empty());
}

}  // namespace
