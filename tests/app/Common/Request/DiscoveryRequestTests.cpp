/*
 * Sends each discovery request to the test server and checks both sides: the method, path and
 * query the server receives, and how the response models read its answer. send wires both closures
 * to locals, fires the request, waits until one of them runs and returns the answer only on
 * success. serverCategories reads the catalog the server serves, so expectations follow its data
 * rather than fixed lists. The ProjectCategoryManager singleton is reset around every test,
 * because one test reads it through defaultManager.
 */
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/ProjectCategoryItem.h"
#include "Common/ProjectCategoryManager.h"
#include "Common/Request/CategoryListRequest.h"
#include "Common/Request/HomeModel.h"
#include "Common/Request/HomeProjectRequest.h"
#include "Common/Request/HomeRequest.h"
#include "Common/Request/HomeResponse.h"
#include "Common/Request/HotspotRequest.h"
#include "Common/Request/ProjectCategoryListModel.h"
#include "Common/Request/ProjectListRequest.h"
#include "support/AppTestCase.h"

namespace {

using Params = std::map<std::string, std::string>;

// Flattens categories to ordered name and title pairs, so a whole list compares in one EXPECT_EQ.
std::vector<std::pair<std::string, std::string>> discoveryNamesAndTitles(
    const std::vector<std::shared_ptr<ProjectCategoryItem>>& items) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& item : items) out.emplace_back(item->name, item->title);
    return out;
}

class DiscoveryRequestTest : public AppTestCase {
protected:
    void SetUp() override {
        AppTestCase::SetUp();
        registerArchivableClasses();
        // The reset runs in both SetUp and TearDown, so no test sees a category list loaded by
        // another.
        ProjectCategoryManager::resetForTesting();
    }
    void TearDown() override {
        ProjectCategoryManager::resetForTesting();
        AppTestCase::TearDown();
    }

    // Sends the request and returns the answer handed to the success closure.
    std::optional<JSON> send(const std::shared_ptr<BaseRequest>& request) {
        std::optional<JSON> answer;
        bool failed = false;
        request->setSuccessCallBack([&](const JSON& json) { answer = json; });
        request->setFailureCallBack([&](const NSError&) { failed = true; });
        request->sendRequest();
        // Either closure ends the wait, so a failure returns nullopt at once instead of waiting
        // out the timeout.
        EXPECT_TRUE(waitFor([&] { return answer || failed; }));
        return answer;
    }

    // Pairs come from the server's own catalog in its order, the same form discoveryNamesAndTitles
    // produces.
    std::vector<std::pair<std::string, std::string>> serverCategories() {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& category : server->catalog().categories()) out.emplace_back(category.name, category.title);
        return out;
    }
};

// Each request is sent against a cleared log. Exactly one GET with an empty body must reach its
// endpoint, and the decoded query must equal the expected map. Numbers travel as decimal text,
// with -3 and 1000000 passed through unchanged. Text containing spaces, & and = comes back intact,
// so values are encoded and decoded as whole values. hotspotCategoryName and allCategoriesName
// must send HOTSPOT-CARE and ALL.
TEST_F(DiscoveryRequestTest, EachRequestIsAGetWithItsPathAndEveryQueryKey) {
    struct Case {
        std::shared_ptr<BaseRequest> request;
        std::string endpoint;
        Params params;
    };
    const Case cases[] = {
        {std::make_shared<HomeRequest>(), "app/getHome", {}},
        {std::make_shared<CategoryListRequest>(), "app/getAllCategories", {}},
        {std::make_shared<HomeProjectRequest>("EDUCATION", 2, 20),
         "app/getHomeProjects",
         {{"categoryName", "EDUCATION"}, {"pageStart", "2"}, {"pageSize", "20"}}},
        {std::make_shared<HotspotRequest>(hotspotCategoryName, 1, 20),
         "app/getHotAndStickProjects",
         {{"categoryName", "HOTSPOT-CARE"}, {"pageStart", "1"}, {"pageSize", "20"}}},
        {std::make_shared<ProjectListRequest>(allCategoriesName, "NEW_ARRIVAL", 1, 20, ""),
         "app/getCharityProjectsByCategory",
         {{"categoryName", "ALL"},
          {"orderType", "NEW_ARRIVAL"},
          {"pageStart", "1"},
          {"pageSize", "20"},
          {"searchText", ""}}},
        {std::make_shared<ProjectListRequest>("", "MOST_RAISED", -3, 1000000, "山区 & 助学=1"),
         "app/getCharityProjectsByCategory",
         {{"categoryName", ""},
          {"orderType", "MOST_RAISED"},
          {"pageStart", "-3"},
          {"pageSize", "1000000"},
          {"searchText", "山区 & 助学=1"}}},
    };
    for (const auto& c : cases) {
        server->clearRequests();
        EXPECT_TRUE(send(c.request)) << c.endpoint;
        auto received = server->requestsTo(c.endpoint);
        ASSERT_EQ(received.size(), 1u) << c.endpoint;
        EXPECT_EQ(received[0].method, "GET") << c.endpoint;
        EXPECT_EQ(received[0].body, "") << c.endpoint;
        EXPECT_EQ(received[0].params, c.params) << c.endpoint;
    }
    // An empty search text still travels as a key.
    server->clearRequests();
    send(std::make_shared<ProjectListRequest>("ALL", "NEW_ARRIVAL", 1, 20, ""));
    // Looks at the raw query text as well, where the key must appear as searchText= with nothing
    // after it.
    EXPECT_NE(server->requestsTo("app/getCharityProjectsByCategory").at(0).query.find("searchText="),
              std::string::npos);
}

// The parsed categories must be the server catalog in order, with the HOTSPOT-CARE entry placed in
// front. The catalog is asserted non-empty; otherwise the comparison would only cover the hotspot
// entry.
TEST_F(DiscoveryRequestTest, HomeAnswerPutsTheHotspotCategoryFirst) {
    auto answer = send(std::make_shared<HomeRequest>());
    ASSERT_TRUE(answer);
    HomeResponse response;
    ASSERT_TRUE(response.parseWithJsonObject(*answer));
    EXPECT_TRUE(response.success.boolValue());
    EXPECT_FALSE(response.randomProjectTitle.empty());

    auto expected = serverCategories();
    ASSERT_FALSE(expected.empty());
    expected.insert(expected.begin(), {"HOTSPOT-CARE", "热点"});
    EXPECT_EQ(discoveryNamesAndTitles(response.categories), expected);
}

// In each local case the hotspot entry comes first: with empty, missing or non-array categories
// the list is that single entry, and success false does not change this. Non-object elements "x"
// and 7 are skipped. Only a top-level array fails the parse, and then the list stays empty, so the
// entry is added only once the top level is accepted.
TEST_F(DiscoveryRequestTest, HomeResponseKeepsTheHotspotCategoryWhateverTheCategoriesHold) {
    using List = std::vector<std::pair<std::string, std::string>>;
    const List hotspotOnly{{"HOTSPOT-CARE", "热点"}};
    const std::pair<const char*, List> cases[] = {
        {R"({"success":true,"categories":[]})", hotspotOnly},
        {R"({"success":true})", hotspotOnly},
        {R"({"success":false,"categories":{"name":"EDU"}})", hotspotOnly},
        {R"({"categories":[{"name":"EDU","title":"教育"},"x",7,{"name":"MED","title":"医疗"}]})",
         {{"HOTSPOT-CARE", "热点"}, {"EDU", "教育"}, {"MED", "医疗"}}},
    };
    for (const auto& [json, expected] : cases) {
        HomeResponse response;
        EXPECT_TRUE(response.parseWithJsonObject(JSON::parse(json))) << json;
        EXPECT_EQ(discoveryNamesAndTitles(response.categories), expected) << json;
    }

    // Scripts an array answer, so the rejecting path is also checked on a real answer delivered
    // through send.
    server->script("app/getHome", ScriptedAnswer::withBody(R"([{"categories":[]}])"));
    auto answer = send(std::make_shared<HomeRequest>());
    ASSERT_TRUE(answer);
    HomeResponse response;
    EXPECT_FALSE(response.parseWithJsonObject(*answer));
    EXPECT_TRUE(response.categories.empty());
}

// Both page requests answer in the HomeModel shape, and every row must carry an id and an image
// address. The home page request asks for the first catalog category by name.
TEST_F(DiscoveryRequestTest, HomeAndHotspotPagesReadAsHomeModels) {
    for (const std::shared_ptr<BaseRequest>& request :
         {std::shared_ptr<BaseRequest>(std::make_shared<HotspotRequest>(hotspotCategoryName, 1, 20)),
          std::shared_ptr<BaseRequest>(std::make_shared<HomeProjectRequest>(serverCategories().at(0).first, 1, 20))}) {
        auto answer = send(request);
        ASSERT_TRUE(answer) << request->path();
        HomeModel page;
        ASSERT_TRUE(page.parseWithJsonObject(*answer));
        EXPECT_TRUE(page.success.boolValue());
        ASSERT_FALSE(page.charityProjects.empty()) << request->path();
        for (const auto& item : page.charityProjects) {
            EXPECT_FALSE(item->id.empty());
            EXPECT_TRUE(item->firstImageUrl()) << item->id;
        }
    }
}

// After the category list answer is read, the default manager must return the same list without
// showing a message. The presenter is set before defaultManager, so any message is recorded. It is
// cleared afterwards, so the lambda that captures a local does not outlive the test.
TEST_F(DiscoveryRequestTest, CategoryListAnswerReachesTheProjectTabAtTheNextStart) {
    auto answer = send(std::make_shared<CategoryListRequest>());
    ASSERT_TRUE(answer);
    ProjectCategoryListModel model;
    ASSERT_TRUE(model.parseWithJsonObject(*answer));
    EXPECT_EQ(discoveryNamesAndTitles(model.categoryList), serverCategories());

    std::vector<std::string> toasts;
    ProjectCategoryManager::setMessagePresenter([&](const std::string& text) { toasts.push_back(text); });
    EXPECT_EQ(discoveryNamesAndTitles(ProjectCategoryManager::defaultManager()->categorys()), serverCategories());
    EXPECT_TRUE(toasts.empty());
    ProjectCategoryManager::setMessagePresenter(nullptr);
}

}  // namespace
