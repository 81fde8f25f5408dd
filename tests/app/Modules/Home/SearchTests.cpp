/*
 * Drives the search screen end to end against the scripted platform. Each test opens the screen
 * from the root controller through PageJumpManager, types into its bar and presses the search key,
 * then waits for the table's pull-down header to stop refreshing. It then reads the embedded
 * project list's view model, table rows and overlays. The fixture holds the open
 * SearchViewController in one shared pointer and drops it before the base teardown. The tests
 * cover the stored placeholder hint, keyboard focus, the query and its encoding, empty and failed
 * answers, late answers, keyboard dismissal and the layout below the navigation bar.
 */
#include <algorithm>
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
#include "Common/Request/XPNetworkManager.h"
#include "Common/ScreenOverlays.h"
#include "Common/Views/EmptyView.h"
#include "Common/XPMessageManager.h"
#include "Foundation/NSUserDefaults.h"
#include "Modules/Home/ProjectListViewController.h"
#include "Modules/Home/SearchViewController.h"
#include "SDK/RefreshHeader.h"
#include "SDK/RefreshSlots.h"
#include "Testing/TestHost.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIControl.h"
#include "UIKit/UIKeyboardInput.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINavigationBar.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UINavigationItem.h"
#include "UIKit/UISearchBar.h"
#include "UIKit/UITableView.h"
#include "UIKit/UIWindow.h"
#include "app/ScreenTestCase.h"

namespace {

// Path of every search-list request; tests count and inspect the platform's recorded requests by
// this path.
const char* const searchListEndpoint = "app/getCharityProjectsByCategory";

class SearchTest : public ScreenTestCase {
protected:
    void SetUp() override {
        ScreenTestCase::SetUp();
        // Both registrations run after the base setup and before any screen is opened, so the list
        // can build its cells in every test.
        registerArchivableClasses();
        registerProjectCellNib();
    }
    void TearDown() override {
        // Releases the fixture's hold on the screen before the base teardown runs.
        search.reset();
        ScreenTestCase::TearDown();
    }

    void openSearch() {
        // The push needs a settle before the new controller is on top. A failed ASSERT below
        // returns from this helper only, and the calling test goes on.
        PageJumpManager::goToSearchVC(root.get());
        host->settle();
        search = std::dynamic_pointer_cast<SearchViewController>(navigation->topViewController());
        ASSERT_TRUE(search);
    }
    // The results are the table of the list controller that the search screen embeds, not a table
    // of its own.
    std::shared_ptr<UITableView> results() const { return search->projectListVC()->tableView(); }
    // Types the words into the bar and presses the keyboard's search key; waits for the first page.
    void searchFor(const std::string& words) {
        auto bar = search->searchBar();
        // Clearing first makes the typed words replace the text of an earlier search instead of
        // being appended to it.
        bar->setText("");
        ASSERT_TRUE(bar->typeFromUser(words));
        bar->searchButtonFromUser();
        // The header is looked up only after the search key is pressed, because each search
        // attaches a new one (see the test that compares headers). waitFor is only EXPECTed, so a
        // timeout is reported and the test still goes on.
        auto header = refreshHeader(*results());
        ASSERT_TRUE(header);
        EXPECT_TRUE(waitFor([&] { return !header->isRefreshing(); }));
        host->settle();
    }
    std::vector<std::string> resultTitles() const {
        std::vector<std::string> titles;
        // Reads the view model's projects rather than the table cells, so it reflects the loaded
        // data whatever rows are laid out.
        for (const auto& row : search->projectListVC()->viewModel()->projects()) titles.push_back(row->title);
        return titles;
    }
    std::string emptyMessage() const {
        auto empty = ScreenOverlays::emptyView(*results());
        // Gives "" both when there is no empty view and when it has no message label, so "" means
        // that no empty-state text is shown.
        return empty && empty->messageL() ? empty->messageL()->text() : "";
    }

    std::shared_ptr<SearchViewController> search;
};

// The stored "searchBarText" becomes the placeholder. Before any search the table has no header,
// footer, empty view or rows, and a further second of host time sends no request.
TEST_F(SearchTest, OpeningAsksNothingAndWaitsForTheFirstSearch) {
    NSUserDefaults::standardUserDefaults().setString("山区小学营养午餐计划二期工程", "searchBarText");
    openSearch();
    auto bar = search->searchBar();
    EXPECT_EQ(search->navigationItem()->titleView(), bar);
    EXPECT_EQ(bar->placeholder(), "山区小学营养午餐计划二期工程") << "shown whole here";

    auto list = search->projectListVC();
    EXPECT_TRUE(list->isSearchVC());
    EXPECT_EQ(list->parentViewController(), search);
    EXPECT_FALSE(refreshHeader(*results()));
    EXPECT_FALSE(refreshFooter(*results()));
    EXPECT_FALSE(ScreenOverlays::emptyView(*results()));
    EXPECT_EQ(results()->numberOfRowsInSection(0), 0);
    host->advance(1);
    EXPECT_TRUE(server->requestsTo(searchListEndpoint).empty());
}

// No settle happens before the focus check, so the bar is already first responder as the push
// returns, and keystrokes sent at once land in it.
TEST_F(SearchTest, TypingRightAfterOpeningLandsInTheSearchBar) {
    PageJumpManager::goToSearchVC(root.get());
    search = std::dynamic_pointer_cast<SearchViewController>(navigation->topViewController());
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->searchBar()->isFirstResponder());
    ASSERT_TRUE(UIKeyboardInput::insertText("儿"));
    host->settle();
    EXPECT_TRUE(search->searchBar()->isFirstResponder()) << "the bar keeps the focus once the screen has settled";
    ASSERT_TRUE(UIKeyboardInput::insertText("童"));
    EXPECT_EQ(search->searchBar()->text(), "儿童");
}

// A null controller and one outside any navigation stack both open nothing, so the stack still
// holds only the root. With no hint stored, the placeholder is empty.
TEST_F(SearchTest, WithoutAStoredHintTheBarHasNoPlaceholderAndWithoutNavigationNothingOpens) {
    PageJumpManager::goToSearchVC(nullptr);
    auto loose = std::make_shared<BaseViewController>();
    PageJumpManager::goToSearchVC(loose.get());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    openSearch();
    EXPECT_EQ(search->searchBar()->placeholder(), "");
}

// Every search asks for category ALL, NEW_ARRIVAL order, page 1 of 20. The decoded searchText
// equals the words as typed, surrounding spaces included. In the raw query, spaces appear as %20
// and & = + ? / # are percent-encoded.
TEST_F(SearchTest, ASearchAsksAllCategoriesNewestFirstWithTheWordsAsTypedAndEncoded) {
    const struct {
        std::string words;
        std::string encoded;  // as it must appear in the query
    } cases[] = {
        {"儿童", "searchText=%E5%84%BF%E7%AB%A5"},
        {" 儿童 ", "searchText=%20%E5%84%BF%E7%AB%A5%20"},
        {"a&b=c+d?/#", "searchText=a%26b%3Dc%2Bd%3F%2F%23"},
    };
    openSearch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        // Clearing per case makes the count of 1 below refer to this search only.
        server->clearRequests();
        searchFor(c.words);
        const auto requests = server->requestsTo(searchListEndpoint);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].param("categoryName"), "ALL");
        EXPECT_EQ(requests[0].param("orderType"), "NEW_ARRIVAL");
        EXPECT_EQ(requests[0].param("pageStart"), "1");
        EXPECT_EQ(requests[0].param("pageSize"), "20");
        EXPECT_EQ(requests[0].param("searchText"), c.words);
        EXPECT_NE(requests[0].query.find(c.encoded), std::string::npos) << requests[0].query;
        EXPECT_FALSE(search->searchBar()->isFirstResponder());
    }
}

// An empty answer shows a message quoting the words and no footer. The next search with results
// removes the empty view, attaches a new header and resets the page to 1.
TEST_F(SearchTest, ASearchWithoutResultsSaysSoAndTheNextSearchClearsIt) {
    openSearch();
    searchFor("火星基地");
    EXPECT_TRUE(resultTitles().empty());
    EXPECT_EQ(emptyMessage(), "没有找到“火星基地”的相关结果");
    EXPECT_FALSE(refreshFooter(*results()));
    auto firstHeader = refreshHeader(*results());
    const auto texts = TestHost::visibleTexts(results());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "没有找到“火星基地”的相关结果"), texts.end());

    searchFor("儿童");
    EXPECT_FALSE(ScreenOverlays::emptyView(*results()));
    ASSERT_FALSE(resultTitles().empty());
    EXPECT_NE(refreshHeader(*results()), firstHeader) << "each search attaches a fresh header";
    EXPECT_EQ(search->projectListVC()->page(), 1);

    // Pulling the results reloads the last search.
    server->clearRequests();
    // A pull on the results repeats the last search, so the one new request carries the last words
    // typed.
    TestHost::pullToRefresh(*results());
    ASSERT_TRUE(waitFor([&] { return !refreshHeader(*results())->isRefreshing(); }));
    const auto requests = server->requestsTo(searchListEndpoint);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("searchText"), "儿童");
}

// The earlier results are cleared, and the list shows its request-error view instead of the empty
// message. Once the scripts are cleared, a tap on that view repeats the failed words, and the real
// answer then shows the empty message.
TEST_F(SearchTest, AFailedSearchShowsTheFailureNotTheEarlierResultsAndATapSearchesAgain) {
    openSearch();
    searchFor("儿童");
    ASSERT_FALSE(resultTitles().empty());
    auto list = search->projectListVC();

    server->script(searchListEndpoint, ScriptedAnswer::dropped());
    searchFor("火星基地");
    EXPECT_TRUE(resultTitles().empty());
    EXPECT_EQ(results()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(emptyMessage(), "") << "nothing was found out yet";
    auto failure = ScreenOverlays::requestErrorView(*list);
    ASSERT_TRUE(failure);
    const auto texts = TestHost::visibleTexts(list->view());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "网络请求失败\n点击屏幕重新加载"), texts.end());

    server->clearScripts();
    ASSERT_TRUE(host->tap(failure));
    ASSERT_TRUE(waitFor([&] { return !refreshHeader(*results())->isRefreshing(); }));
    host->settle();
    EXPECT_FALSE(ScreenOverlays::requestErrorView(*list));
    EXPECT_FALSE(ScreenOverlays::loadingView(*list));
    EXPECT_EQ(server->requestsTo(searchListEndpoint).back().param("searchText"), "火星基地");
    EXPECT_EQ(emptyMessage(), "没有找到“火星基地”的相关结果");
}

TEST_F(SearchTest, AnEarlierSearchAnsweringLastIsDropped) {
    openSearch();
    // "火星基地" finds nothing and answers only once "儿童", searched after it, has answered.
    auto earlierAnswer = holdAnswers(searchListEndpoint);
    search->searchBar()->typeFromUser("火星基地");
    search->searchBar()->searchButtonFromUser();
    ASSERT_TRUE(waitFor([&] { return server->requestsTo(searchListEndpoint).size() == 1; }));
    server->clearScripts();
    searchFor("儿童");
    const auto found = resultTitles();
    ASSERT_FALSE(found.empty());
    // A request count of 1 shows that the first search is still pending while the second has
    // already filled the list.
    ASSERT_EQ(XPNetworkManager::requestCount(), 1) << "the earlier search must still be on its way";

    // Releasing the held answer lets the older, empty reply arrive last. The results, the absent
    // empty view and the remembered searchText must stay those of the second search.
    earlierAnswer->open();
    ASSERT_TRUE(waitFor([] { return XPNetworkManager::requestCount() == 0; }));
    host->settle();
    EXPECT_EQ(resultTitles(), found);
    EXPECT_FALSE(ScreenOverlays::emptyView(*results()));
    EXPECT_EQ(search->projectListVC()->searchText(), "儿童");
}

TEST_F(SearchTest, DraggingTheResultsOrLeavingTheScreenClosesTheKeyboard) {
    openSearch();
    searchFor("学");
    // More than five rows are needed so that the table can actually scroll by 120 points.
    ASSERT_GT(resultTitles().size(), 5u);

    // Each tap on the bar gives it the focus again. First a drag on the results, then a pop of the
    // screen, must take the focus away.
    ASSERT_TRUE(search->searchBar()->tapFromUser());
    host->scrollTo(results(), CGPointMake(0, 120));
    EXPECT_FALSE(search->searchBar()->isFirstResponder());

    ASSERT_TRUE(search->searchBar()->tapFromUser());
    navigation->popViewControllerAnimated(false);
    host->settle();
    EXPECT_FALSE(search->searchBar()->isFirstResponder());
}

TEST_F(SearchTest, TheFirstResultLiesWhollyBelowTheNavigationBar) {
    openSearch();
    searchFor("学");
    ASSERT_FALSE(resultTitles().empty());
    const double barBottom =
        navigation->navigationBar()->frame().origin.y + navigation->navigationBar()->frame().size.height;
    auto firstRow = results()->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
    CGRect inWindow = results()->convertRectToView(firstRow, host->window());
    // The first row starts exactly at the bar's bottom edge in window coordinates, so the table's
    // inset places content below the bar and not under it.
    EXPECT_EQ(inWindow.origin.y, barBottom);
    EXPECT_GT(inWindow.size.height, 0);
    // At rest after the refresh: nothing is scrolled away.
    EXPECT_EQ(results()->contentOffset().y, -results()->contentInset().top);
    auto cell = results()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(TestHost::isVisibleOnScreen(*cell));
}

TEST_F(SearchTest, AScreenLeftWhileItsSearchRunsIgnoresTheAnswer) {
    openSearch();
    // The held answer reports success false, which would normally lead to a message if the screen
    // were still there.
    auto answer = holdAnswers(searchListEndpoint, ScriptedAnswer::withBody(R"({"success":false})"));
    search->searchBar()->typeFromUser("儿童");
    search->searchBar()->searchButtonFromUser();
    ASSERT_TRUE(waitFor([&] { return server->requestsTo(searchListEndpoint).size() == 1; }));

    // The weak pointers show that, once the fixture lets go and the screen is popped, nothing else
    // keeps the screen or its list alive while the request is still pending.
    std::weak_ptr<SearchViewController> gone = search;
    std::weak_ptr<ProjectListViewController> goneList = search->projectListVC();
    search.reset();
    navigation->popViewControllerAnimated(false);
    host->settle();
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(goneList.expired());
    answer->open();

    // The network indicator turning off marks the end of the request. No message may have been
    // asked for on behalf of the gone screen.
    ASSERT_TRUE(waitFor([] { return !UIApplication::sharedApplication()->isNetworkActivityIndicatorVisible(); }));
    host->settle();
    EXPECT_TRUE(XPMessageManager::requestedMessages().empty());
}

}  // namespace
