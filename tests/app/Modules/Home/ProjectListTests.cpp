/*
 * Tests for the project list screen, run against a scripted fake server. Each test opens a
 * category through PageJumpManager on the fixture's navigation controller and lets the host
 * settle. It then waits for the refresh header or footer to stop before it reads the shown rows,
 * the page counter and the pageStart values the server recorded. openCategory must run first,
 * because the other helpers work on the list it returns. Scripted, held or slowed answers are set
 * just before the step that sends the request, and are cleared afterwards so that later requests
 * get normal pages.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/BaseViewController.h"
#include "Common/PageJumpManager.h"
#include "Common/ProjectCategoryItem.h"
#include "Common/ProjectList/ProjectCellModel.h"
#include "Common/ProjectList/ProjectCellNib.h"
#include "Common/ProjectList/ProjectViewModel.h"
#include "Common/Request/ProjectItem.h"
#include "Common/ScreenOverlays.h"
#include "Common/XPMessageManager.h"
#include "Modules/Home/ProjectListViewController.h"
#include "SDK/RefreshFooter.h"
#include "SDK/RefreshHeader.h"
#include "SDK/RefreshSlots.h"
#include "Testing/TestHost.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UITableView.h"
#include "app/ScreenTestCase.h"

namespace {

// Every page load, whether first page, pull or load-more, goes to this endpoint, so counting its
// recorded requests counts the pages asked for.
const char* const listEndpoint = "app/getCharityProjectsByCategory";
// Toast the app requests when an answer parses as JSON but has success false. A dropped connection
// or a non-JSON body requests no toast in the cases below.
const std::string parseErrorToast = "解析服务器数据结构失败";

class ProjectListTest : public ScreenTestCase {
protected:
    void SetUp() override {
        // The classes and the cell nib are registered after the base set-up and before any test
        // opens a list, so the list can build its rows from the nib.
        ScreenTestCase::SetUp();
        registerArchivableClasses();
        registerProjectCellNib();
    }

    // Opens the list of the category as the app does and waits for its first page.
    std::shared_ptr<ProjectListViewController> openCategory(const std::string& name, const std::string& title = "") {
        // Pushes from the fixture's root. The settle lets the push finish, so topViewController is
        // the new list. If it is not a list, the EXPECT records a failure and the caller's ASSERT
        // stops on the null result.
        PageJumpManager::goToProjectList(root.get(), ProjectCategoryItem::create(name, title));
        host->settle();
        auto list = std::dynamic_pointer_cast<ProjectListViewController>(navigation->topViewController());
        EXPECT_TRUE(list);
        // The wait is skipped when the cast failed, so a null list is never dereferenced.
        if (list) waitForRefresh(*list);
        return list;
    }
    void waitForRefresh(ProjectListViewController& list) {
        // The first page and every pull run through the header, so its refreshing state shows
        // whether that load has finished. The ASSERT only leaves this helper, and the caller
        // continues.
        auto header = refreshHeader(*list.tableView());
        ASSERT_TRUE(header);
        EXPECT_TRUE(waitFor([&] { return !header->isRefreshing(); }));
        host->settle();
    }
    // A person's load-more, waiting for its answer; false when no footer was offered.
    bool loadMoreAndWait(ProjectListViewController& list) {
        // The footer is held before the tap because the last page removes it from the table. The
        // held pointer can still be polled after that.
        auto footer = refreshFooter(*list.tableView());
        // loadMore fails when no footer is offered, for example after isEnd. In that case nothing
        // is sent and nothing is waited for.
        if (!TestHost::loadMore(*list.tableView())) return false;
        EXPECT_TRUE(waitFor([&] { return !footer->isRefreshing(); }));
        host->settle();
        return true;
    }
    void pullAndWait(ProjectListViewController& list) {
        TestHost::pullToRefresh(*list.tableView());
        waitForRefresh(list);
    }

    static std::vector<std::string> shownIds(const ProjectListViewController& list) {
        std::vector<std::string> ids;
        // Rows come from the view model. The check against the table's row count in section 0
        // makes any test that uses this helper fail when the two disagree.
        for (const auto& row : list.viewModel()->projects()) ids.push_back(row->model->id);
        EXPECT_EQ(list.tableView()->numberOfRowsInSection(0), static_cast<int64_t>(ids.size()));
        return ids;
    }
    std::vector<std::string> askedPages() const {
        std::vector<std::string> pages;
        // Lists the pageStart of each request in the order it was sent, repeats and resends
        // included. A failed load-more retried once gives {"1","2","2"}.
        for (const auto& request : server->requestsTo(listEndpoint)) pages.push_back(request.param("pageStart"));
        return pages;
    }
    static bool footerOffered(const ProjectListViewController& list) {
        auto footer = refreshFooter(*list.tableView());
        // The footer must exist and still be a subview of this table. After the last page,
        // refreshFooter returns nothing and this is false.
        return footer && footer->superview() == list.tableView();
    }
};

using Pages = std::vector<std::string>;

TEST_F(ProjectListTest, OpenedForACategoryItAsksTheNewestFirstPageAtOnceUnderTheCategoryTitle) {
    auto list = openCategory("EDUCATION", "助学");
    ASSERT_TRUE(list);
    EXPECT_EQ(TestHost::navigationTitles(navigation).back(), "助学");
    EXPECT_EQ(list->categoryName(), "EDUCATION");
    EXPECT_EQ(list->sortName(), "NEW_ARRIVAL");

    // Exactly one request: opening the list sends page 1 of NEW_ARRIVAL for the category, with an
    // empty search text.
    const auto requests = server->requestsTo(listEndpoint);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("categoryName"), "EDUCATION");
    EXPECT_EQ(requests[0].param("orderType"), "NEW_ARRIVAL");
    EXPECT_EQ(requests[0].param("pageStart"), "1");
    EXPECT_EQ(requests[0].param("pageSize"), "20");
    EXPECT_EQ(requests[0].param("searchText"), "");

    // A full page of 20 rows with the footer offered means more pages may follow. No empty view is
    // shown over the rows.
    EXPECT_EQ(shownIds(*list).size(), 20u);
    EXPECT_TRUE(footerOffered(*list));
    EXPECT_FALSE(ScreenOverlays::emptyView(*list->tableView()));
}

TEST_F(ProjectListTest, WithoutANavigationControllerNoListOpens) {
    // This controller sits in no navigation controller, so the jump pushes nothing. The stack
    // keeps only its root and no page is requested.
    auto loose = std::make_shared<BaseViewController>();
    PageJumpManager::goToProjectList(loose.get(), ProjectCategoryItem::create("EDUCATION", "助学"));
    host->settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_TRUE(server->requestsTo(listEndpoint).empty());
}

TEST_F(ProjectListTest, LoadMoreAppendsEachPageAndTheLastPageRemovesTheFooter) {
    auto list = openCategory("EDUCATION", "助学");  // 45 projects: 20 + 20 + 5
    ASSERT_TRUE(list);
    const auto firstPage = shownIds(*list);

    // With 45 projects, page 2 brings the rows to 40 and page 3 adds the last 5, which ends the
    // list.
    ASSERT_TRUE(loadMoreAndWait(*list));
    auto shown = shownIds(*list);
    ASSERT_EQ(shown.size(), 40u);
    // The first 20 rows stay first and in order, so a load-more appends rows and never replaces
    // them.
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 20), firstPage);
    EXPECT_EQ(list->page(), 2);
    EXPECT_TRUE(footerOffered(*list));

    ASSERT_TRUE(loadMoreAndWait(*list));
    EXPECT_EQ(shownIds(*list).size(), 45u);
    EXPECT_TRUE(list->isEnd());
    // Once isEnd is set, the footer is gone both from refreshFooter and from the view tree. A
    // further load-more is refused without a request, so only pages 1 to 3 were asked for.
    EXPECT_FALSE(refreshFooter(*list->tableView()));
    EXPECT_TRUE(TestHost::findViews<RefreshFooter>(list->tableView()).empty());
    EXPECT_FALSE(TestHost::loadMore(*list->tableView()));
    EXPECT_EQ(askedPages(), (Pages{"1", "2", "3"}));
}

TEST_F(ProjectListTest, AFirstPageThatIsTheEndOffersNoFooter) {
    auto list = openCategory("ANIMAL", "动物保护");  // 8 projects
    ASSERT_TRUE(list);
    EXPECT_EQ(shownIds(*list).size(), 8u);
    EXPECT_FALSE(refreshFooter(*list->tableView()));
}

TEST_F(ProjectListTest, AnEmptyCategoryShowsAnEmptyTableWithoutEmptyView) {
    // An empty data array with isEnd gives zero rows. There is no empty-view overlay and no
    // footer.
    server->script(listEndpoint, ScriptedAnswer::withBody(R"({"success":true,"isEnd":true,"data":[]})"));
    auto list = openCategory("EDUCATION", "助学");
    ASSERT_TRUE(list);
    EXPECT_TRUE(shownIds(*list).empty());
    EXPECT_FALSE(ScreenOverlays::emptyView(*list->tableView()));
    EXPECT_FALSE(refreshFooter(*list->tableView()));
}

TEST_F(ProjectListTest, AFailedLoadMoreKeepsTheRowsAndAsksForTheSamePageNextTime) {
    // Each case reopens the list, scripts a fault for page 2 and loads more. It checks that rows,
    // page and footer are unchanged, then clears the script and checks that the next load-more
    // asks for page 2 again.
    const struct {
        const char* name;
        ScriptedAnswer answer;
        std::vector<std::string> toasts;
        bool mayBeSentTwice;  // a read dropped on a kept-alive connection goes once more on a new one
    } cases[] = {
        {"dropped connection", ScriptedAnswer::dropped(), {}, true},
        {"not JSON", ScriptedAnswer::withBody("<html>busy</html>"), {}, false},
        {"success false", ScriptedAnswer::withBody(R"({"success":false,"error":"BUSY"})"), {parseErrorToast}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Scripts, recorded requests and toasts are cleared, and the stack is popped back to its
        // root. Each case then starts from a fresh list whose only recorded request is page 1.
        server->clearScripts();
        server->clearRequests();
        XPMessageManager::defaultManager()->resetForTesting();
        navigation->popToRootViewControllerAnimated(false);
        auto list = openCategory("EDUCATION", "助学");
        ASSERT_TRUE(list);
        const auto firstPage = shownIds(*list);

        server->script(listEndpoint, c.answer);
        ASSERT_TRUE(loadMoreAndWait(*list));
        EXPECT_EQ(shownIds(*list), firstPage);
        EXPECT_EQ(list->page(), 1);
        EXPECT_TRUE(footerOffered(*list));
        // The footer must stop refreshing after a failure; otherwise it could not start the retry
        // below.
        EXPECT_FALSE(refreshFooter(*list->tableView())->isRefreshing());
        EXPECT_EQ(XPMessageManager::requestedMessages(), c.toasts);

        server->clearScripts();
        ASSERT_TRUE(loadMoreAndWait(*list));
        EXPECT_EQ(shownIds(*list).size(), 40u);
        const Pages asked = askedPages();
        // Only the dropped-connection case may show the extra resend {"1","2","2","2"}. Every
        // other result must be exactly one retry of page 2.
        const bool sentTwice = c.mayBeSentTwice && asked == Pages{"1", "2", "2", "2"};
        if (!sentTwice) {
            EXPECT_EQ(asked, (Pages{"1", "2", "2"}));
        }
    }
}

TEST_F(ProjectListTest, ASecondPullWhileAPageLoadsAsksNothingMore) {
    auto list = openCategory("ALL", "全部");
    ASSERT_TRUE(list);
    // The slowed answer keeps page 2 in flight for 0.3 seconds. The second load-more lands during
    // that time and must send nothing, leaving page 2 and 40 rows.
    server->script(listEndpoint, ScriptedAnswer::slowed(0.3));
    ASSERT_TRUE(TestHost::loadMore(*list->tableView()));
    ASSERT_TRUE(TestHost::loadMore(*list->tableView()));
    ASSERT_TRUE(waitForNetworkIdle());
    host->settle();
    EXPECT_EQ(askedPages(), (Pages{"1", "2"}));
    EXPECT_EQ(list->page(), 2);
    EXPECT_EQ(shownIds(*list).size(), 40u);
}

TEST_F(ProjectListTest, AFailedRefreshKeepsWhatWasShown) {
    const struct {
        const char* name;
        ScriptedAnswer answer;
        std::vector<std::string> toasts;
    } cases[] = {
        {"dropped connection", ScriptedAnswer::dropped(), {}},
        {"success false", ScriptedAnswer::withBody(R"({"success":false})"), {parseErrorToast}},
    };
    // One list serves both cases in turn. Each failed pull must leave the original first page and
    // its footer in place.
    auto list = openCategory("EDUCATION", "助学");
    ASSERT_TRUE(list);
    const auto firstPage = shownIds(*list);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XPMessageManager::defaultManager()->resetForTesting();
        server->script(listEndpoint, c.answer);
        pullAndWait(*list);
        EXPECT_EQ(shownIds(*list), firstPage);
        EXPECT_TRUE(footerOffered(*list));
        EXPECT_EQ(XPMessageManager::requestedMessages(), c.toasts);
    }
}

TEST_F(ProjectListTest, ARefreshAfterThreeLoadMoresShowsOnlyTheNewFirstPage) {
    // 170 projects, so three load-mores reach page 4 and 80 rows. The pull resets to page 1 and
    // shows only that page's 20 rows. The next load-more asks for page 2, not page 5.
    auto list = openCategory("ALL", "全部");  // 170 projects
    ASSERT_TRUE(list);
    const auto firstPage = shownIds(*list);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(loadMoreAndWait(*list));
    EXPECT_EQ(shownIds(*list).size(), 80u);
    EXPECT_EQ(list->page(), 4);

    pullAndWait(*list);
    EXPECT_EQ(shownIds(*list), firstPage);
    EXPECT_EQ(list->page(), 1);
    EXPECT_EQ(askedPages(), (Pages{"1", "2", "3", "4", "1"}));

    ASSERT_TRUE(loadMoreAndWait(*list));
    EXPECT_EQ(askedPages().back(), "2");
}

TEST_F(ProjectListTest, ALoadMoreAnsweredAfterARefreshStartedIsDropped) {
    auto list = openCategory("EDUCATION", "助学");
    ASSERT_TRUE(list);
    const auto firstPage = shownIds(*list);

    // The load-more's answer waits until the refresh has ended.
    auto loadMoreAnswer = holdAnswers(listEndpoint);
    auto footer = refreshFooter(*list->tableView());
    ASSERT_TRUE(TestHost::loadMore(*list->tableView()));
    ASSERT_TRUE(waitFor([&] { return server->requestsTo(listEndpoint).size() == 2; }));
    server->clearScripts();

    pullAndWait(*list);
    EXPECT_EQ(shownIds(*list), firstPage);
    EXPECT_TRUE(footer->isRefreshing()) << "the load-more should still be waiting for its answer";

    // The held page 2 now arrives after the refresh reset the list. It is dropped: rows stay the
    // new first page and page stays 1, while the footer still stops refreshing. The next load-more
    // therefore asks for page 2 again.
    loadMoreAnswer->open();
    ASSERT_TRUE(waitFor([&] { return !footer->isRefreshing(); }));
    host->settle();
    EXPECT_EQ(shownIds(*list), firstPage);
    EXPECT_EQ(list->page(), 1);
    EXPECT_TRUE(footerOffered(*list));

    ASSERT_TRUE(loadMoreAndWait(*list));
    EXPECT_EQ(askedPages(), (Pages{"1", "2", "1", "2"}));
    EXPECT_EQ(shownIds(*list).size(), 40u);
}

TEST_F(ProjectListTest, AListPoppedWhileItsPageIsOnTheWayIgnoresTheAnswer) {
    // The held answer has success false. A list still alive when it arrives would request the
    // parse-error toast, so an empty toast list shows the answer was ignored.
    auto answer = holdAnswers(listEndpoint, ScriptedAnswer::withBody(R"({"success":false})"));
    PageJumpManager::goToProjectList(root.get(), ProjectCategoryItem::create("EDUCATION", "助学"));
    host->settle();
    std::weak_ptr<UIViewController> list = navigation->topViewController();
    ASSERT_TRUE(std::dynamic_pointer_cast<ProjectListViewController>(list.lock()));
    ASSERT_TRUE(waitFor([&] { return server->requestsTo(listEndpoint).size() == 1; }));

    navigation->popViewControllerAnimated(false);
    host->settle();
    // Only a weak pointer was kept, so expiry shows the pop released the list before its answer
    // was let through.
    EXPECT_TRUE(list.expired());
    answer->open();

    ASSERT_TRUE(waitForNetworkIdle());
    host->settle();
    EXPECT_TRUE(XPMessageManager::requestedMessages().empty());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

}  // namespace
