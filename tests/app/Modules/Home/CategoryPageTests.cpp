/*
 * Drives the category and hot-spot project pages against the local server and the stored-page
 * cache. Each test opens a HomeViewController or HotspotViewController in a window and holds or
 * scripts answers for the page endpoint. It then triggers pulls and load-mores through TestHost
 * and reads the shown rows, the refresh header and footer, the page counter and the stored first
 * page. Together the tests fix the paging rules: page 1 is asked on opening, stored under a
 * per-kind key and replaced only by a successful answer. Further pages append and are never
 * stored, and the fixture's UI state is shared across a test's loop cases.
 */
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/AppConst.h"
#include "Common/CacheManager.h"
#include "Common/ProjectCategoryItem.h"
#include "Common/ProjectList/ProjectCellModel.h"
#include "Common/ProjectList/ProjectCellNib.h"
#include "Common/Request/XPNetworkManager.h"
#include "Common/XPMessageManager.h"
#include "Modules/Home/HomeTopViewModel.h"
#include "Modules/Home/HomeViewController.h"
#include "Modules/Home/HomeViewModel.h"
#include "Modules/Home/HotspotViewController.h"
#include "SDK/RefreshFooter.h"
#include "SDK/RefreshHeader.h"
#include "SDK/RefreshSlots.h"
#include "Testing/TestHost.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UITableView.h"
#include "UIKit/UIWindow.h"
#include "app/Modules/Home/HomeScreenTestCase.h"

namespace {

const std::string kEducation = "EDUCATION";  // 45 projects on the platform: pages of 20, 20 and 5
const std::string kProjectsEndpoint = "app/getHomeProjects";
const std::string kHotspotEndpoint = "app/getHotAndStickProjects";

// A page answer with the given banner and row titles.
JSON pageAnswer(const std::vector<std::string>& banner, const std::vector<std::string>& rows, bool hasMore,
                bool success = true) {
    // Each project gets id "id-" plus its title and an empty summary, so titles alone identify
    // rows and banner items in the assertions.
    auto projects = [](const std::vector<std::string>& titles) {
        JSON list = JSON::array();
        for (const auto& title : titles) list.push_back({{"id", "id-" + title}, {"title", title}, {"summary", ""}});
        return list;
    };
    // recommendedCharityProjects becomes the banner and charityProjects the rows. hasMore decides
    // whether the page offers a footer once this answer is shown.
    return {{"success", success},
            {"hasMore", hasMore},
            {"recommendedCharityProjects", projects(banner)},
            {"charityProjects", projects(rows)}};
}

// Reads the titles in the view model's order, which is the order rows are appended.
std::vector<std::string> rowTitles(const HomePagedListViewController& page) {
    std::vector<std::string> titles;
    for (const auto& row : page.viewModel()->projects) titles.push_back(row->title);
    return titles;
}

std::vector<std::string> bannerTitles(const HomePagedListViewController& page) {
    std::vector<std::string> titles;
    for (const auto& item : page.viewModel()->topViewModels) titles.push_back(item->title);
    return titles;
}

class CategoryPageTest : public HomeScreenTestCase {
protected:
    // Builds a category page with a fixed display name. Showing it in a window loads its view, and
    // in these tests that is what sends the page 1 request.
    std::shared_ptr<HomeViewController> openCategoryPage(const std::string& name = kEducation) {
        auto page = HomeViewController::create(ProjectCategoryItem::create(name, "助学"));
        showInWindow(page);
        return page;
    }

    // Returns null when the table has no header. The footer helper below does the same, and the
    // tests use a null footer to mean no further page is offered.
    static std::shared_ptr<RefreshHeader> header(HomePagedListViewController& page) {
        return refreshHeader(*page.tableView());
    }
    static std::shared_ptr<RefreshFooter> footer(HomePagedListViewController& page) {
        return refreshFooter(*page.tableView());
    }
    static int64_t shownRows(HomePagedListViewController& page) { return page.tableView()->numberOfRowsInSection(0); }

    // Lists the pageStart parameter of every recorded request to the endpoint, in arrival order.
    // For example, it gives {"1","2","3"} after opening and two load-mores.
    std::vector<std::string> pageStartsAsked(const std::string& endpoint = kProjectsEndpoint) const {
        std::vector<std::string> pages;
        for (const auto& request : server->requestsTo(endpoint)) pages.push_back(request.param("pageStart"));
        return pages;
    }

    // Returns nullopt when nothing is stored under key, so EXPECT_FALSE(storedPage(...)) checks
    // that a page was never written.
    static std::optional<JSON> storedPage(const std::string& key) {
        auto stored = CacheManager::defaultCacheManager()->dataFromFileId(key);
        return stored ? stored->toJSON() : std::nullopt;
    }
    static void storePage(const JSON& answer, const std::string& key) {
        CacheManager::defaultCacheManager()->saveData(ArchiveValue::fromJSON(answer), key);
    }

    // Page 1 of EDUCATION, answered.
    std::shared_ptr<HomeViewController> openLoadedCategoryPage() {
        auto page = openCategoryPage();
        waitForAnswers();
        // Twenty rows means the first EDUCATION page alone is shown.
        EXPECT_EQ(shownRows(*page), 20);
        return page;
    }
};

// --- First page ---------------------------------------------------------------------------------------

struct PageKind {
    const char* name;
    std::function<std::shared_ptr<HomePagedListViewController>()> make;
    // endpoint is where the page asks for its list; categorySent is the expected categoryName
    // parameter; cacheKey is the page kind's key prefix followed by the category code.
    std::string endpoint;
    std::string categorySent;
    std::string cacheKey;
};

TEST_F(CategoryPageTest, FirstOpeningRefreshesFromTheHeaderAndStoresTheAnswerUnderThePagesOwnKey) {
    // The keys trace as "homeCacheKeyPre"+"EDUCATION" and "hotspotCacheKeyPre"+"HOTSPOT-CARE". The
    // third kind shows the prefix comes from the page kind, not from the code sent.
    const PageKind kinds[] = {
        {"category", [] { return HomeViewController::create(ProjectCategoryItem::create(kEducation, "助学")); },
         kProjectsEndpoint, kEducation, "homeCacheKeyPreEDUCATION"},
        {"hot spot", [] { return std::make_shared<HotspotViewController>(); }, kHotspotEndpoint, "HOTSPOT-CARE",
         "hotspotCacheKeyPreHOTSPOT-CARE"},
        // Same category code, other key prefix: the two kinds never share a stored page.
        {"category named like the hot spot",
         [] { return HomeViewController::create(ProjectCategoryItem::create("HOTSPOT-CARE", "热点")); },
         kProjectsEndpoint, "HOTSPOT-CARE", "homeCacheKeyPreHOTSPOT-CARE"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Requests are cleared per kind so asked holds only this kind's request. Holding the
        // answer keeps the header refreshing while the request is inspected.
        server->clearRequests();
        auto answer = holdAnswers(kind.endpoint);
        auto page = kind.make();
        showInWindow(page);

        EXPECT_EQ(page->cacheKey(), kind.cacheKey);
        ASSERT_TRUE(header(*page));
        EXPECT_TRUE(header(*page)->isRefreshing());
        ASSERT_TRUE(waitFor([&] { return !server->requestsTo(kind.endpoint).empty(); }));
        auto asked = server->requestsTo(kind.endpoint);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].param("categoryName"), kind.categorySent);
        EXPECT_EQ(asked[0].param("pageStart"), "1");
        EXPECT_EQ(asked[0].param("pageSize"), "20");

        // Releasing the answer must stop the header, set the page counter to 1, and show both rows
        // and a banner header.
        answer->open();
        waitForAnswers();
        EXPECT_FALSE(header(*page)->isRefreshing());
        EXPECT_EQ(page->page(), 1);
        EXPECT_GT(shownRows(*page), 0);
        EXPECT_FALSE(page->viewModel()->topViewModels.empty());
        EXPECT_TRUE(page->tableView()->tableHeaderView());

        auto stored = storedPage(kind.cacheKey);
        ASSERT_TRUE(stored);
        EXPECT_EQ((*stored)["success"], true);
        // A hot-spot answer carries its rows under hotCharityProjects, so the stored row count is
        // read from that key for that kind.
        const std::string rowsKey = kind.endpoint == kHotspotEndpoint ? "hotCharityProjects" : "charityProjects";
        EXPECT_EQ((*stored)[rowsKey].size(), page->viewModel()->projects.size());
    }
}

struct StoredCase {
    const char* name;
    ArchiveValue stored;
    std::vector<std::string> shownAtOnce;
    bool headerRefreshes;
};

TEST_F(CategoryPageTest, AStoredFirstPageShowsBeforeTheNetworkAnswers) {
    // The stored value decides the first view. A usable page shows its rows at once without a
    // header spinner. An unsuccessful page shows nothing, also without a spinner. A value that is
    // not a dictionary shows nothing and makes the header refresh.
    const StoredCase cases[] = {
        {"usable page", ArchiveValue::fromJSON(pageAnswer({"横幅"}, {"旧一", "旧二"}, true)), {"旧一", "旧二"}, false},
        {"unsuccessful page", ArchiveValue::fromJSON(pageAnswer({"横幅"}, {"旧一"}, true, false)), {}, false},
        {"not a dictionary", ArchiveValue::fromJSON(JSON::array({1, 2})), {}, true},
    };
    for (const auto& stored : cases) {
        SCOPED_TRACE(stored.name);
        // Written under the category's key before the page exists, so the page reads it while
        // opening.
        CacheManager::defaultCacheManager()->saveData(stored.stored, "homeCacheKeyPreEDUCATION");
        // The fresh answer is held so the stored state can be inspected before the network
        // answers.
        auto answer = holdAnswers(kProjectsEndpoint, ScriptedAnswer::withBody(pageAnswer({}, {"新"}, true).dump()));

        auto page = openCategoryPage();
        EXPECT_EQ(rowTitles(*page), stored.shownAtOnce);
        EXPECT_EQ(shownRows(*page), static_cast<int64_t>(stored.shownAtOnce.size()));
        EXPECT_EQ(header(*page)->isRefreshing(), stored.headerRefreshes);
        // Until page 1 answers, no further page is offered.
        EXPECT_FALSE(footer(*page));
        // isEnd is true while a stored page stands in for the list, usable or not. It is false
        // only in the case that refreshes from the header.
        EXPECT_EQ(page->isEnd(), !stored.headerRefreshes);
        EXPECT_EQ(XPNetworkManager::requestCount(), 1);  // page 1 is asked at once either way

        answer->open();
        waitForAnswers();
        // The fresh one-row answer replaces whatever was shown, and its hasMore brings the footer
        // back.
        EXPECT_EQ(rowTitles(*page), std::vector<std::string>{"新"});
        EXPECT_TRUE(footer(*page));  // the fresh answer has more
        EXPECT_FALSE(page->isEnd());
        // Clearing the scripts keeps this case's held answer from reaching the next case's
        // requests.
        server->clearScripts();
    }
}

struct FirstPageFailure {
    const char* name;
    ScriptedAnswer answer;
    std::string toast;
    bool footerStays;
};

TEST_F(CategoryPageTest, OnlySuccessfulFirstPagesReplaceTheListAndTheStoredPage) {
    // Answers that arrive but are unsuccessful or lack the envelope give the parse-error toast and
    // remove the footer. Bodies that are not JSON and dropped connections give the network-failure
    // toast and keep the footer.
    const FirstPageFailure failures[] = {
        {"unsuccessful answer", ScriptedAnswer::withBody(pageAnswer({}, {"坏"}, false, false).dump()),
         AppConst::serverDataParseErrorString(), false},
        {"answer without the envelope", ScriptedAnswer::withBody("[1,2,3]"), AppConst::serverDataParseErrorString(),
         false},
        {"not JSON", ScriptedAnswer::withBody("<html>"), AppConst::networkFailureString(), true},
        {"connection dropped", ScriptedAnswer::dropped(), AppConst::networkFailureString(), true},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        server->clearScripts();
        // Toasts are reset so each case sees only the toast its own pull raised.
        XPMessageManager::defaultManager()->resetForTesting();
        auto page = openLoadedCategoryPage();
        const auto rowsBefore = rowTitles(*page);
        const auto storedBefore = storedPage("homeCacheKeyPreEDUCATION");
        ASSERT_TRUE(storedBefore);
        ASSERT_TRUE(footer(*page));

        // The script affects only the pull; the page was opened and stored with normal answers.
        server->script(kProjectsEndpoint, failure.answer);
        TestHost::pullToRefresh(*page->tableView());
        waitForAnswers();

        EXPECT_EQ(toasts(), std::vector<std::string>{failure.toast});
        EXPECT_EQ(rowTitles(*page), rowsBefore);
        EXPECT_EQ(shownRows(*page), 20);
        EXPECT_EQ(storedPage("homeCacheKeyPreEDUCATION"), storedBefore);
        EXPECT_FALSE(header(*page)->isRefreshing());
        // In all four cases the rows and the stored page stay as they were; only the footer
        // differs between the two failure groups.
        EXPECT_EQ(footer(*page) != nullptr, failure.footerStays);
    }
}

// --- Further pages ------------------------------------------------------------------------------------

TEST_F(CategoryPageTest, LoadMoreAppendsEachPageAndDropsTheFooterAfterTheLast) {
    auto page = openLoadedCategoryPage();
    const auto firstPage = rowTitles(*page);
    const auto banner = bannerTitles(*page);
    ASSERT_FALSE(banner.empty());
    const auto stored = storedPage("homeCacheKeyPreEDUCATION");

    // Traced over 45 projects: page 2 adds 20 rows (40 shown), page 3 adds the last 5 (45 shown,
    // counter at 3), and hasMore false then removes the footer.
    ASSERT_TRUE(TestHost::loadMore(*page->tableView()));
    waitForAnswers();
    EXPECT_EQ(shownRows(*page), 40);
    EXPECT_TRUE(footer(*page));
    EXPECT_FALSE(footer(*page)->isRefreshing());

    ASSERT_TRUE(TestHost::loadMore(*page->tableView()));
    waitForAnswers();
    EXPECT_EQ(shownRows(*page), 45);
    EXPECT_EQ(page->page(), 3);
    EXPECT_TRUE(page->isEnd());
    EXPECT_FALSE(footer(*page));
    // With the footer gone, load-more reports that nothing could be started.
    EXPECT_FALSE(TestHost::loadMore(*page->tableView()));

    EXPECT_EQ(pageStartsAsked(), (std::vector<std::string>{"1", "2", "3"}));
    const auto rows = rowTitles(*page);
    // Later pages are appended after the first 20 rows, which keep their order, and the banner is
    // left untouched.
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 20), firstPage);
    EXPECT_EQ(bannerTitles(*page), banner);
    EXPECT_EQ(storedPage("homeCacheKeyPreEDUCATION"), stored);  // only page 1 is stored

    // A pull starts over from page 1 alone.
    TestHost::pullToRefresh(*page->tableView());
    waitForAnswers();
    EXPECT_EQ(page->page(), 1);
    EXPECT_EQ(rowTitles(*page), firstPage);
    // The fresh page 1 has more, so the footer comes back.
    EXPECT_TRUE(footer(*page));
}

TEST_F(CategoryPageTest, AFailedFurtherPageKeepsTheRowsAndGoesBackAPage) {
    auto page = openLoadedCategoryPage();
    const auto rows = rowTitles(*page);

    server->script(kProjectsEndpoint, ScriptedAnswer::withBody("<html>"));
    ASSERT_TRUE(TestHost::loadMore(*page->tableView()));
    // The counter moves to 2 as soon as load-more starts. The failed answer sets it back to 1,
    // which is why the retry below asks for page 2 again.
    EXPECT_EQ(page->page(), 2);
    waitForAnswers();

    EXPECT_EQ(page->page(), 1);
    EXPECT_EQ(rowTitles(*page), rows);
    ASSERT_TRUE(footer(*page));
    EXPECT_FALSE(footer(*page)->isRefreshing());
    // A failed further page keeps the footer ready and raises no toast, unlike a failed first
    // page.
    EXPECT_TRUE(toasts().empty());

    // The next pull asks for the page that failed, not the one after it.
    server->clearScripts();
    ASSERT_TRUE(TestHost::loadMore(*page->tableView()));
    waitForAnswers();
    EXPECT_EQ(pageStartsAsked(), (std::vector<std::string>{"1", "2", "2"}));
    EXPECT_EQ(shownRows(*page), 40);
}

TEST_F(CategoryPageTest, AnUnreadableFurtherPageKeepsTheRowsAndEndsTheList) {
    auto page = openLoadedCategoryPage();
    // An answer that parses but reports success false is treated as the end of the list, not as a
    // retryable failure.
    server->script(kProjectsEndpoint, ScriptedAnswer::withBody(R"({"success":false})"));
    ASSERT_TRUE(TestHost::loadMore(*page->tableView()));
    waitForAnswers();

    EXPECT_EQ(toasts(), std::vector<std::string>{AppConst::serverDataParseErrorString()});
    EXPECT_EQ(shownRows(*page), 20);
    EXPECT_TRUE(page->isEnd());
    EXPECT_FALSE(footer(*page));
}

TEST_F(CategoryPageTest, ASecondPullWhileAFurtherPageLoadsAsksNothingMore) {
    auto page = openLoadedCategoryPage();
    // Slowing the answer keeps page 2 in flight while the second load-more is triggered. That
    // second trigger must send no request and change neither the counter nor the rows.
    server->script(kProjectsEndpoint, ScriptedAnswer::slowed(0.2));
    ASSERT_TRUE(TestHost::loadMore(*page->tableView()));
    ASSERT_TRUE(TestHost::loadMore(*page->tableView()));
    waitForAnswers();

    EXPECT_EQ(pageStartsAsked(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(page->page(), 2);
    EXPECT_EQ(shownRows(*page), 40);
}

TEST_F(CategoryPageTest, AFurtherPageAnsweredAfterALaterRefreshIsDropped) {
    auto page = openLoadedCategoryPage();
    const auto firstPage = rowTitles(*page);

    // The further page answers only once the refresh asked after it has answered.
    auto furtherPage = holdAnswers(kProjectsEndpoint);
    ASSERT_TRUE(TestHost::loadMore(*page->tableView()));
    // Waiting for the second request makes sure page 2 is the one being held. Clearing the scripts
    // afterwards lets the refresh be answered normally while page 2 stays held.
    ASSERT_TRUE(waitFor([&] { return server->requestsTo(kProjectsEndpoint).size() == 2; }));
    server->clearScripts();
    TestHost::pullToRefresh(*page->tableView());
    ASSERT_TRUE(waitFor([&] { return !header(*page)->isRefreshing(); }));
    // One outstanding request means the refresh finished while page 2 is still unanswered.
    ASSERT_EQ(XPNetworkManager::requestCount(), 1) << "the further page must still be on its way";
    EXPECT_EQ(page->page(), 1);

    furtherPage->open();
    waitForAnswers();
    // Page 2 answers last, yet the rows stay at the refreshed 20 and the counter stays at 1, so a
    // further-page answer older than the refresh is discarded.
    EXPECT_EQ(pageStartsAsked(), (std::vector<std::string>{"1", "2", "1"}));
    EXPECT_EQ(page->page(), 1);
    EXPECT_EQ(rowTitles(*page), firstPage);
    EXPECT_EQ(shownRows(*page), 20);
    ASSERT_TRUE(footer(*page));
    EXPECT_FALSE(footer(*page)->isRefreshing());

    // Paging goes on from the fresh page 1.
    ASSERT_TRUE(TestHost::loadMore(*page->tableView()));
    waitForAnswers();
    // The next load-more asks for page 2 again and appends to the refreshed list.
    EXPECT_EQ(pageStartsAsked().back(), "2");
    EXPECT_EQ(shownRows(*page), 40);
}

// --- Lifetime -----------------------------------------------------------------------------------------

TEST_F(CategoryPageTest, APageGoneWhileItsRequestRunsChangesNothingWhenTheAnswerArrives) {
    // The answer is tried both ways, since success would store a page and failure would raise a
    // toast.
    const std::pair<const char*, ScriptedAnswer> answers[] = {
        {"success", ScriptedAnswer::withBody(pageAnswer({"横幅"}, {"行"}, true).dump())},
        {"failure", ScriptedAnswer::withBody("<html>")},
    };
    for (const auto& [name, answer] : answers) {
        SCOPED_TRACE(name);
        auto held = holdAnswers(kProjectsEndpoint, answer);
        // The page is pushed and popped inside a block so the only strong reference ends with it.
        // advance(1) lets the pop finish before weakPage is checked.
        auto navigation = UINavigationController::initWithRootViewController(std::make_shared<UIViewController>());
        showInWindow(navigation);
        std::weak_ptr<HomeViewController> weakPage;
        {
            auto page = HomeViewController::create(ProjectCategoryItem::create(kEducation, "助学"));
            weakPage = page;
            navigation->pushViewController(page, false);
            host->settle();
            ASSERT_TRUE(page->isViewLoaded());
            // The push alone has loaded the view and sent page 1.
            EXPECT_EQ(XPNetworkManager::requestCount(), 1);
            navigation->popViewControllerAnimated(false);
        }
        host->advance(1);
        EXPECT_TRUE(weakPage.expired());

        // The answer reaches a page that no longer exists: nothing may be stored and no toast may
        // be shown.
        held->open();
        waitForAnswers();
        EXPECT_FALSE(storedPage("homeCacheKeyPreEDUCATION"));
        EXPECT_TRUE(toasts().empty());
    }
}

}  // namespace
