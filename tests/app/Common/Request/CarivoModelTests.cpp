/*
 * Tests parsing for the app's summary, organization list, organization and fund models. In every
 * model, a field takes a value only from the JSON kind it expects, array elements that are not
 * objects are skipped, and any top-level value that is not an object is refused. A nested data
 * object is always present, even when the answer has no readable data, and its fields then keep
 * their defaults.
 */
#include <gtest/gtest.h>
#include <string>

#include "Common/Request/CarivoModel.h"
#include "Common/Request/CooperateOrgListModel.h"
#include "Common/Request/FundModel.h"
#include "Common/Request/OrganizationModel.h"
#include "support/AppTestCase.h"

namespace {

// The fixture adds nothing of its own beyond CarivoTestCase's setup and teardown.
class CarivoModelTest : public CarivoTestCase {};

}  // namespace

TEST_F(CarivoModelTest, TheSummaryReadsItsFiguresAndTheCategoryObjects) {
    CarivoModel model;
    ASSERT_TRUE(model.parseWithJsonObject(JSON::parse(R"({"success": true, "currentDate": "2016-10-01",
        "projectCount": 128, "donationCount": 3456, "donationAmount": 98765.4,
        "catgories": [{"name": "EDU", "title": "助学"}, 5, {"title": 3}, {"name": "MED", "title": "医疗"}]})")));
    EXPECT_TRUE(model.success.boolValue());
    EXPECT_EQ(model.currentDate, "2016-10-01");
    EXPECT_EQ(model.projectCount.integerValue(), 128);
    EXPECT_EQ(model.donationCount.integerValue(), 3456);
    EXPECT_DOUBLE_EQ(model.donationAmount.doubleValue(), 98765.4);
    // The number 5 is dropped. {"title":3} is kept as an object with empty texts, so it sits at
    // index 1 and "医疗" sits at index 2.
    ASSERT_EQ(model.catgories.size(), 3u) << "a non-object is skipped; an object without texts is kept";
    EXPECT_EQ(model.catgories[1]->name, "");
    EXPECT_EQ(model.catgories[2]->title, "医疗");

    for (const char* unreadable : {"[]", "\"text\"", "null", "3"})
        EXPECT_FALSE(CarivoModel().parseWithJsonObject(JSON::parse(unreadable)));
    CarivoModel noCategories;
    // When catgories is an object rather than a list, parsing still succeeds with an empty list.
    // success is absent, so it stays false.
    EXPECT_TRUE(noCategories.parseWithJsonObject(JSON::parse(R"({"catgories": {"name": "x"}})")));
    EXPECT_TRUE(noCategories.catgories.empty());
    EXPECT_FALSE(noCategories.success.boolValue());
}

TEST_F(CarivoModelTest, TheOrganizationListKeepsOnlyObjectsAndOnlyStrings) {
    CooperateOrgListModel model;
    ASSERT_TRUE(model.parseWithJsonObject(JSON::parse(
        R"({"success": false, "data": [{"id": "A", "name": "甲", "logo": "http://x/l.png"}, [], {"id": 5, "name": "乙"}]})")));
    ASSERT_EQ(model.cooperates.size(), 2u);
    EXPECT_EQ(model.cooperates[0]->logo, "http://x/l.png");
    EXPECT_EQ(model.cooperates[1]->id, "");
    EXPECT_EQ(model.cooperates[1]->name, "乙");
    EXPECT_FALSE(CooperateOrgListModel().parseWithJsonObject(JSON::array()));
}

TEST_F(CarivoModelTest, AnOrganizationReadsItsDataAndFunds) {
    OrganizationModel model;
    ASSERT_TRUE(
        model.parseWithJsonObject(JSON::parse(R"({"success": true, "data": {"name": "甲", "Description": "<p>x</p>",
        "description": "ignored", "funds": [{"id": "F1", "name": "一"}, "F2", {"id": "F3", "name": "三"}]}})")));
    EXPECT_EQ(model.data->name, "甲");
    EXPECT_EQ(model.data->Description, "<p>x</p>");
    ASSERT_EQ(model.data->funds.size(), 2u);
    EXPECT_EQ(model.data->funds[1]->id, "F3");

    OrganizationModel withoutData;
    // data as a string does not fail the parse. The data object exists with its defaults.
    EXPECT_TRUE(withoutData.parseWithJsonObject(JSON::parse(R"({"success": true, "data": "none"})")));
    ASSERT_TRUE(withoutData.data);
    EXPECT_EQ(withoutData.data->name, "");
    EXPECT_TRUE(withoutData.data->funds.empty());
}

TEST_F(CarivoModelTest, AFundReadsItsStrings) {
    FundModel model;
    ASSERT_TRUE(model.parseWithJsonObject(JSON::parse(R"({"success": true, "data": {"organizationId": "O1",
        "organizationName": "甲", "fundName": 7, "fundDescription": "<p>一</p>"}})")));
    EXPECT_EQ(model.data->organizationId, "O1");
    EXPECT_EQ(model.data->organizationName, "甲");
    EXPECT_EQ(model.data->fundName, "") << "a number is not a name";
    EXPECT_EQ(model.data->fundDescription, "<p>一</p>");
    // The top-level array is refused even though it is valid JSON.
    EXPECT_FALSE(FundModel().parseWithJsonObject(JSON::parse("[1]")));
}
