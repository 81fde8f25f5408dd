/*
 * Tests the discovery endpoints (categories, home, paged category lists with sorting and search,
 * home rows and the hot-spot page) by sending GET requests with query parameters. listParams and
 * homeParams build those parameters as strings, and expectSuccessEnvelope checks the shared
 * success and error fields. countInCategory counts catalog projects so that expected totals follow
 * the catalog. Several tests rely on the catalog holding exactly 45 EDUCATION projects and at
 * least 100 projects overall, and on pages being numbered from 1.
 */
#include <algorithm>
#include <set>
#include <string>

#include "ServerTestCase.h"

namespace {

using nlohmann::json;

// httplib::Params holds strings, so the numbers are converted; an empty searchText is still sent,
// as an empty value.
httplib::Params listParams(const std::string& category, int pageStart, int pageSize,
                           const std::string& orderType = "NEW_ARRIVAL", const std::string& searchText = "") {
    return {{"categoryName", category},
            {"orderType", orderType},
            {"pageStart", std::to_string(pageStart)},
            {"pageSize", std::to_string(pageSize)},
            {"searchText", searchText}};
}

httplib::Params homeParams(const std::string& category, int pageStart, int pageSize = 20) {
    return {
        {"categoryName", category}, {"pageStart", std::to_string(pageStart)}, {"pageSize", std::to_string(pageSize)}};
}

// An ASSERT inside a void helper returns only from the helper, so the calling test goes on after a
// failed type check.
void expectSuccessEnvelope(const json& answer) {
    ASSERT_TRUE(answer.is_object());
    EXPECT_EQ(answer["success"], true);
    EXPECT_EQ(answer["error"], "");
}

size_t countInCategory(PlatformServer& server, const std::string& category) {
    const auto& projects = server.catalog().projects();
    return static_cast<size_t>(std::count_if(projects.begin(), projects.end(),
                                             [&](const CharityProject& p) { return p.categoryName == category; }));
}

}  // namespace

class DiscoveryEndpointsTest : public ServerTestCase {};

TEST_F(DiscoveryEndpointsTest, AllCategoriesAnswerCodesWithChineseTitles) {
    json answer = getJSON("app/getAllCategories");
    expectSuccessEnvelope(answer);
    ASSERT_TRUE(answer["data"].is_array());
    EXPECT_GE(answer["data"].size(), 6u);
    EXPECT_LE(answer["data"].size(), 8u);
    std::set<std::string> names;
    for (const auto& category : answer["data"]) {
        ASSERT_TRUE(category["name"].is_string());
        ASSERT_TRUE(category["title"].is_string());
        const std::string title = category["title"];
        // Each title must contain a byte of 0x80 or above, which in UTF-8 means at least one
        // non-ASCII character.
        EXPECT_TRUE(std::any_of(title.begin(), title.end(), [](char c) {
            return static_cast<unsigned char>(c) >= 0x80;
        })) << title;
        names.insert(category["name"].get<std::string>());
    }
    // The set is the same size as the array only when every category name is unique.
    EXPECT_EQ(names.size(), answer["data"].size());
    // ALL and HOTSPOT-CARE are accepted by the list endpoints as categoryName but must not be
    // listed as real categories.
    EXPECT_FALSE(names.count("ALL"));
    EXPECT_FALSE(names.count("HOTSPOT-CARE"));
}

TEST_F(DiscoveryEndpointsTest, HomeAnswersARealProjectTitleAndTheCategories) {
    json answer = getJSON("app/getHome");
    expectSuccessEnvelope(answer);
    ASSERT_TRUE(answer["randomProjectTitle"].is_string());
    const auto& projects = server.catalog().projects();
    EXPECT_TRUE(std::any_of(projects.begin(), projects.end(),
                            [&](const CharityProject& p) { return p.title == answer["randomProjectTitle"]; }));
    EXPECT_EQ(answer["categories"], getJSON("app/getAllCategories")["data"]);
}

TEST_F(DiscoveryEndpointsTest, ProjectItemsCarryTheListFieldsAndPicturesOfThisServer) {
    json answer = getJSON("app/getCharityProjectsByCategory", listParams("ALL", 1, 20));
    ASSERT_FALSE(answer["data"].empty());
    for (const auto& item : answer["data"]) {
        for (const char* key : {"id", "title", "summary", "status"}) EXPECT_TRUE(item[key].is_string()) << key;
        for (const char* key : {"myTotalDonationAmount", "myTotalDonationCount", "totalDonationCount"})
            EXPECT_TRUE(item[key].is_number()) << key;
        ASSERT_TRUE(item["attachments"].is_array());
        ASSERT_FALSE(item["attachments"].empty());
        // List pictures follow a fixed pattern: /images/project-<id>.png under this server's base
        // URL.
        EXPECT_EQ(item["attachments"][0]["filePath"],
                  server.baseURL() + "/images/project-" + item["id"].get<std::string>() + ".png");
    }
}

struct ListPageCase {
    std::string category;
    int pageStart;
    int pageSize;
    size_t expectedItems;
    bool expectedEnd;
};

TEST_F(DiscoveryEndpointsTest, ProjectListPagesCountAndEnd) {
    const size_t all = server.catalog().projects().size();
    const size_t education = countInCategory(server, "EDUCATION");
    ASSERT_EQ(education, 45u);
    ASSERT_GE(all, 60u);
    // EDUCATION has 45 projects, so at size 20 pages 1 and 2 are full, page 3 has 5 and ends, and
    // page 4 is empty and still ends. At size 45 one page holds everything and ends, so isEnd is
    // true once a page reaches the last item. The ANIMAL case expects all its projects on one page
    // of 20.
    const ListPageCase cases[] = {
        {"ALL", 1, 20, 20, false},
        {"EDUCATION", 1, 20, 20, false},
        {"EDUCATION", 2, 20, 20, false},
        {"EDUCATION", 3, 20, 5, true},
        {"EDUCATION", 4, 20, 0, true},
        {"EDUCATION", 1, 45, 45, true},
        {"ANIMAL", 1, 20, countInCategory(server, "ANIMAL"), true},
        {"NO_SUCH_CATEGORY", 1, 20, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category + " page " + std::to_string(c.pageStart));
        json answer = getJSON("app/getCharityProjectsByCategory", listParams(c.category, c.pageStart, c.pageSize));
        expectSuccessEnvelope(answer);
        EXPECT_EQ(answer["data"].size(), c.expectedItems);
        EXPECT_EQ(answer["isEnd"], c.expectedEnd);
        // totalCount is the full size of the category, not of the page; an unknown category counts
        // 0.
        const size_t expectedTotal =
            c.category == "ALL" ? all : (c.category == "NO_SUCH_CATEGORY" ? 0 : countInCategory(server, c.category));
        EXPECT_EQ(answer["totalCount"], expectedTotal);
        for (const auto& item : answer["data"]) {
            if (c.category != "ALL") {
                EXPECT_EQ(item["categoryName"], c.category);
            }
        }
    }
}

TEST_F(DiscoveryEndpointsTest, UnusablePagingValuesFallBackToTheFirstPage) {
    // pageStart 0 or non-numeric, a negative or missing pageSize, all fall back to page 1 with 20
    // items. A pageSize of 100000 is capped at 100 items, and a pageStart too large for a real
    // page yields an empty page instead of an error.
    const std::pair<httplib::Params, size_t> cases[] = {
        {{{"categoryName", "ALL"}, {"pageStart", "0"}, {"pageSize", "20"}}, 20},
        {{{"categoryName", "ALL"}, {"pageStart", "abc"}, {"pageSize", "-3"}}, 20},
        {{{"categoryName", "ALL"}}, 20},
        {{{"categoryName", "ALL"}, {"pageStart", "1"}, {"pageSize", "100000"}}, 100},
        {{{"categoryName", "ALL"}, {"pageStart", "999999999999999"}, {"pageSize", "20"}}, 0},
    };
    for (const auto& [params, expectedItems] : cases) {
        json answer = getJSON("app/getCharityProjectsByCategory", params);
        expectSuccessEnvelope(answer);
        EXPECT_EQ(answer["data"].size(), expectedItems);
    }
}

TEST_F(DiscoveryEndpointsTest, PagesOfAListNeitherOverlapNorMissProjects) {
    std::set<std::string> ids;
    // The start value sorts after any real date, so the first item passes. The comparison is
    // lexicographic, which orders same-width year-month-day strings by date.
    std::string previousDate = "9999-99-99";
    for (int page = 1; page <= 3; ++page) {
        json answer = getJSON("app/getCharityProjectsByCategory", listParams("EDUCATION", page, 20));
        for (const auto& item : answer["data"]) {
            EXPECT_TRUE(ids.insert(item["id"].get<std::string>()).second) << "repeated " << item["id"];
            EXPECT_LE(item["publishDate"].get<std::string>(), previousDate);
            previousDate = item["publishDate"];
        }
    }
    // 45 distinct ids over the three pages means the pages neither overlap nor skip a project.
    EXPECT_EQ(ids.size(), 45u);
}

TEST_F(DiscoveryEndpointsTest, SortOrdersOrderTheWholeList) {
    struct SortCase {
        const char* orderType;
        const char* key;
    };
    for (const SortCase& c : {SortCase{"NEW_ARRIVAL", "publishDate"}, SortCase{"MOST_DONATIONS", "totalDonationCount"},
                              SortCase{"MOST_RAISED", "raisedAmount"}}) {
        SCOPED_TRACE(c.orderType);
        // 100 is the page-size cap shown above, so this checks the order across a full page of the
        // catalog.
        json answer = getJSON("app/getCharityProjectsByCategory", listParams("ALL", 1, 100, c.orderType));
        ASSERT_EQ(answer["data"].size(), 100u);
        for (size_t i = 1; i < answer["data"].size(); ++i)
            EXPECT_GE(answer["data"][i - 1][c.key], answer["data"][i][c.key]) << i;
    }
}

TEST_F(DiscoveryEndpointsTest, SearchMatchesTitleOrSummaryAcrossCategories) {
    const std::string words = "儿童";
    const auto& projects = server.catalog().projects();
    // The expected count is a byte substring match on title or summary, done on the catalog
    // itself, so it matches whatever the server should find.
    const auto expected =
        static_cast<size_t>(std::count_if(projects.begin(), projects.end(), [&](const CharityProject& p) {
            return p.title.find(words) != std::string::npos || p.summary.find(words) != std::string::npos;
        }));
    ASSERT_GT(expected, 20u);

    // The padded variant must give the same total, so surrounding spaces in the search text are
    // ignored.
    for (const std::string& searchText : {words, "  " + words + " "}) {
        json answer = getJSON("app/getCharityProjectsByCategory", listParams("ALL", 1, 20, "NEW_ARRIVAL", searchText));
        expectSuccessEnvelope(answer);
        EXPECT_EQ(answer["totalCount"], expected);
        // More than 20 matches means the first page of 20 cannot be the end.
        EXPECT_EQ(answer["isEnd"], false);
        std::set<std::string> categories;
        for (const auto& item : answer["data"]) {
            const std::string text = item["title"].get<std::string>() + item["summary"].get<std::string>();
            EXPECT_NE(text.find(words), std::string::npos) << text;
            categories.insert(item["categoryName"].get<std::string>());
        }
        // Results from more than one category show that a search under ALL is not limited to one
        // category.
        EXPECT_GT(categories.size(), 1u);
    }

    json nothing =
        getJSON("app/getCharityProjectsByCategory", listParams("ALL", 1, 20, "NEW_ARRIVAL", "没有这样的项目"));
    EXPECT_EQ(nothing["totalCount"], 0);
    EXPECT_EQ(nothing["isEnd"], true);
    EXPECT_TRUE(nothing["data"].empty());
}

TEST_F(DiscoveryEndpointsTest, HomeProjectsGiveTheBannerOnTheFirstPageAndPageTheRows) {
    // EDUCATION rows page like the list endpoint: 20, 20, 5, then 0. hasMore is already false on
    // page 3 because those 5 rows are the last. The banner list is filled only on page 1.
    const std::tuple<int, size_t, bool, bool> pages[] = {
        // page, rows, hasMore, banner expected
        {1, 20, true, true},
        {2, 20, true, false},
        {3, 5, false, false},
        {4, 0, false, false},
    };
    for (const auto& [page, rows, hasMore, banner] : pages) {
        SCOPED_TRACE(page);
        json answer = getJSON("app/getHomeProjects", homeParams("EDUCATION", page));
        expectSuccessEnvelope(answer);
        EXPECT_EQ(answer["hasMore"], hasMore);
        ASSERT_TRUE(answer["charityProjects"].is_array());
        EXPECT_EQ(answer["charityProjects"].size(), rows);
        ASSERT_TRUE(answer["recommendedCharityProjects"].is_array());
        EXPECT_EQ(!answer["recommendedCharityProjects"].empty(), banner);
        for (const auto& list : {answer["charityProjects"], answer["recommendedCharityProjects"]}) {
            // Both the rows and the banner stay within the requested category.
            for (const auto& item : list) EXPECT_EQ(item["categoryName"], "EDUCATION");
        }
    }
}

TEST_F(DiscoveryEndpointsTest, HotSpotPagePinsProjectsAndListsTheMostSupportedFirst) {
    json first = getJSON("app/getHotAndStickProjects", homeParams("HOTSPOT-CARE", 1));
    expectSuccessEnvelope(first);
    // Pinned projects appear on page 1 and, per the check below, not on page 2; the hot list is
    // ordered by totalDonationCount, highest first.
    ASSERT_FALSE(first["stickCharityProjects"].empty());
    ASSERT_EQ(first["hotCharityProjects"].size(), 20u);
    EXPECT_EQ(first["hasMore"], true);
    const auto& hot = first["hotCharityProjects"];
    for (size_t i = 1; i < hot.size(); ++i) EXPECT_GE(hot[i - 1]["totalDonationCount"], hot[i]["totalDonationCount"]);

    json later = getJSON("app/getHotAndStickProjects", homeParams("HOTSPOT-CARE", 2));
    EXPECT_TRUE(later["stickCharityProjects"].empty());

    int page = 1;
    json answer = first;
    // Walks the pages until hasMore clears. The cap of 50 stops the loop if it never does, and
    // then the check below fails.
    while (answer["hasMore"] == true && page < 50)
        answer = getJSON("app/getHotAndStickProjects", homeParams("HOTSPOT-CARE", ++page));
    EXPECT_EQ(answer["hasMore"], false);
    EXPECT_GT(page, 1);
}
