/*
 * Tests for the project tab: ProjectViewController sits at the root of a navigation controller,
 * with a search bar as its title view, a sort bar and an embedded ProjectListViewController. The
 * sort bar's two buttons open combo boxes of categories and of sort orders. SetUp supplies three
 * categories and resets the category and sort managers, so each tab starts from the first category
 * and the first sort. Tests choose rows, tap overlays or touch the search bar, then wait on the
 * embedded list's header before checking bar titles, rows, overlays and the last request. Held and
 * scripted answers set the order and failure of responses, to show that older answers are dropped
 * and failed choices replace rows with the error overlay.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Common/AppTheme.h"
#include "Common/ProjectCategoryItem.h"
#include "Common/ProjectCategoryManager.h"
#include "Common/ProjectList/ProjectCellModel.h"
#include "Common/ProjectList/ProjectCellNib.h"
#include "Common/ProjectList/ProjectViewModel.h"
#include "Common/ProjectSortTypeManager.h"
#include "Common/Request/ProjectCategoryListModel.h"
#include "Common/Request/ProjectItem.h"
#include "Common/Request/XPNetworkManager.h"
#include "Common/ScreenOverlays.h"
#include "Common/Views/ComboBox.h"
#include "Common/Views/ComboBoxCell.h"
#include "Common/Views/SortButton.h"
#include "Common/Views/SortView.h"
#include "Common/XPMessageManager.h"
#include "Foundation/NSUserDefaults.h"
#include "Modules/Home/ProjectListViewController.h"
#include "Modules/Home/ProjectViewController.h"
#include "Modules/Home/SearchViewController.h"
#include "SDK/RefreshHeader.h"
#include "SDK/RefreshSlots.h"
#include "Testing/TestHost.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIControl.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UINavigationItem.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UISearchBar.h"
#include "UIKit/UITabBarController.h"
#include "UIKit/UITableView.h"
#include "UIKit/UIWindow.h"
#include "app/ScreenTestCase.h"
#include "support/AppDelegateWithWindow.h"

namespace {

// The embedded list loads from this endpoint too; lastListRequest reads the newest request sent to
// it.
const char* const tabListEndpoint = "app/getCharityProjectsByCategory";

class ProjectTabTest : public ScreenTestCase {
protected:
    // The tab itself is the root of the navigation controller that openTab() builds.
    bool wantsNavigationRoot() const override { return false; }

    void SetUp() override {
        ScreenTestCase::SetUp();
        registerArchivableClasses();
        registerProjectCellNib();
        // The order fixes combo rows 0, 1 and 2 as EDUCATION, MEDICAL and ANIMAL. Row 0 is also
        // the category a new tab starts with.
        archiveCategories(R"({"success":true,"data":[{"name":"EDUCATION","title":"助学"},
                              {"name":"MEDICAL","title":"医疗救助"},{"name":"ANIMAL","title":"动物保护"}]})");
    }
    void TearDown() override {
        // Only the tab-bar layout test sets appWindow. Its root is cleared and the window hidden
        // before release, and the application delegate is cleared after the base tear-down, so no
        // controller from it outlives the test.
        if (appWindow) {
            appWindow->setRootViewController(nullptr);
            appWindow->setHidden(true);
        }
        appWindow.reset();
        tab.reset();
        ScreenTestCase::TearDown();
        UIApplication::sharedApplication()->setDelegate(nullptr);
        // Resetting the managers makes the next test's SetUp categories apply, instead of anything
        // cached from this one.
        ProjectCategoryManager::resetForTesting();
        ProjectSortTypeManager::resetForTesting();
    }

    // The category archive as start-up writes it; the tab's manager reads it afresh.
    static void archiveCategories(const char* answer) {
        ProjectCategoryListModel model;
        // A failed parse is only recorded; the managers are reset either way.
        EXPECT_TRUE(model.parseWithJsonObject(JSON::parse(answer)));
        ProjectCategoryManager::resetForTesting();
        ProjectSortTypeManager::resetForTesting();
    }

    // The tab at the root of a navigation controller in the key window, its first page read.
    void openTab() {
        // Because wantsNavigationRoot is false, openTab builds the fixture's navigation controller
        // itself. Showing it in the key window loads the tab, which sends the first request. Loops
        // call openTab again, which replaces both tab and navigation.
        tab = std::make_shared<ProjectViewController>();
        navigation = UINavigationController::initWithRootViewController(tab);
        host->makeKeyWindow(navigation);
        waitForList();
    }
    void waitForList() {
        // The embedded list's header refreshes for the first page, for each new choice and for a
        // tap on the error view. The ASSERT only leaves this helper.
        auto header = refreshHeader(*tab->projectListVC()->tableView());
        ASSERT_TRUE(header);
        EXPECT_TRUE(waitFor([&] { return !header->isRefreshing(); }));
        host->settle();
    }
    std::shared_ptr<UISearchBar> searchBar() const {
        // Null when the title view is not a search bar.
        return std::dynamic_pointer_cast<UISearchBar>(tab->navigationItem()->titleView());
    }
    std::vector<std::string> sortBarTitles() const {
        std::vector<std::string> titles;
        // A button without a title contributes "", as in the test with no categories.
        for (const auto& button : tab->sortBar()->buttons()) titles.push_back(button->currentTitle().value_or(""));
        return titles;
    }
    bool tapSortButton(size_t index) {
        const auto& buttons = tab->sortBar()->buttons();
        // An index past the buttons returns false without tapping anything.
        return index < buttons.size() && host->tap(buttons[index]);
    }
    std::vector<std::shared_ptr<ComboBox>> boxesOnScreen() const { return TestHost::findViews<ComboBox>(tab->view()); }
    void chooseCategory(int64_t row) {
        ASSERT_TRUE(tapSortButton(0));
        // The 0.3-second advance lets the box finish opening before a row is selected. Selecting a
        // row closes the box and starts the reload.
        host->advance(0.3);
        host->selectRow(tab->currentComboBox()->tableView(), NSIndexPath::indexPathForRow(row, 0));
    }
    // The categories of the projects listed, as the platform files them.
    std::set<std::string> listedCategories() {
        std::set<std::string> names;
        // Each listed id is looked up in the fake server's catalogue. Ids it does not know add no
        // category.
        for (const auto& row : tab->projectListVC()->viewModel()->projects())
            if (auto project = server->catalog().project(row->model->id)) names.insert(project->categoryName);
        return names;
    }
    void chooseSort(int64_t row) {
        // Button 1 opens the sort box, whose rows hold the four sort titles in their shown order.
        ASSERT_TRUE(tapSortButton(1));
        host->advance(0.3);
        host->selectRow(tab->currentComboBox()->tableView(), NSIndexPath::indexPathForRow(row, 0));
    }
    // What the list shows while no first page of the choice arrived: the error overlay, and no rows.
    bool showsFailureWithoutRows() {
        // Every condition must hold: the error overlay shown with its message, no rows in the view
        // model or the table, and no footer.
        auto list = tab->projectListVC();
        const auto texts = TestHost::visibleTexts(list->view());
        return ScreenOverlays::requestErrorView(*list) && list->viewModel()->projects().empty() &&
               list->tableView()->numberOfRowsInSection(0) == 0 && !refreshFooter(*list->tableView()) &&
               std::find(texts.begin(), texts.end(), "网络请求失败\n点击屏幕重新加载") != texts.end();
    }
    // The list after a first page arrived: no overlay, and rows.
    bool showsRows() {
        auto list = tab->projectListVC();
        // Rows present with neither the error nor the loading overlay, so a later successful load
        // has replaced the failure.
        return !ScreenOverlays::requestErrorView(*list) && !ScreenOverlays::loadingView(*list) &&
               !list->viewModel()->projects().empty();
    }
    RecordedRequest lastListRequest() const {
        const auto requests = server->requestsTo(tabListEndpoint);
        // Returns an empty RecordedRequest when nothing was sent, so param() calls still work.
        return requests.empty() ? RecordedRequest{} : requests.back();
    }

    std::shared_ptr<ProjectViewController> tab;
    std::shared_ptr<UIWindow> appWindow;
};

TEST_F(ProjectTabTest, SearchHintShowsTenCharactersAndAnEllipsisForLongerTexts) {
    const struct {
        std::string stored;
        std::string shown;
    } cases[] = {
        {"", ""},
        {"一二三四五六七八九十", "一二三四五六七八九十"},
        {"一二三四五六七八九十一", "一二三四五六七八九十..."},
        {"abcdefghij", "abcdefghij"},
        // Clusters of several code points count as one character each.
        {"👨‍👩‍👧é👍🏽abcdefg", "👨‍👩‍👧é👍🏽abcdefg"},
        {"👨‍👩‍👧é👍🏽abcdefgh", "👨‍👩‍👧é👍🏽abcdefg..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // At most ten user-perceived characters are kept, and "..." is added only when more were
        // stored. Eleven characters give the first ten plus "...". In the cluster cases, the
        // family, é and the toned thumb count as three, so seven letters fit and an eighth is cut.
        EXPECT_EQ(ProjectViewController::placeholderForStoredText(c.stored), c.shown);
    }
}

TEST_F(ProjectTabTest, OpeningShowsTheFirstChoicesAndListsTheirFirstPage) {
    // Stored before the tab loads, so the placeholder is built from it. The text has twelve
    // characters, so the first ten plus "..." are shown.
    NSUserDefaults::standardUserDefaults().setString("山区小学营养午餐计划二期", "searchBarText");
    openTab();
    ASSERT_TRUE(searchBar());
    EXPECT_EQ(searchBar()->placeholder(), "山区小学营养午餐计划...");
    // The bar starts on the first category and the first sort order, with neither button selected.
    EXPECT_EQ(sortBarTitles(), (std::vector<std::string>{"助学", "最新上线"}));
    for (const auto& button : tab->sortBar()->buttons()) EXPECT_FALSE(button->isSelected());

    const auto request = lastListRequest();
    EXPECT_EQ(server->requestsTo(tabListEndpoint).size(), 1u);
    EXPECT_EQ(request.param("categoryName"), "EDUCATION");
    EXPECT_EQ(request.param("orderType"), "NEW_ARRIVAL");
    EXPECT_EQ(request.param("pageStart"), "1");
    EXPECT_EQ(request.param("searchText"), "");
    EXPECT_EQ(tab->projectListVC()->viewModel()->projects().size(), 20u);
    // The list is a child controller of the tab, not a separate screen.
    EXPECT_EQ(tab->projectListVC()->parentViewController(), tab);
}

TEST_F(ProjectTabTest, WithoutStoredHintOrCategoriesTheTabStillLists) {
    // With no categories, the category title and the category name sent are both empty. The sort
    // still works, and the category box opens with no rows.
    archiveCategories(R"({"success":true,"data":[]})");
    openTab();
    EXPECT_EQ(searchBar()->placeholder(), "");
    EXPECT_EQ(sortBarTitles(), (std::vector<std::string>{"", "最新上线"}));
    EXPECT_EQ(lastListRequest().param("categoryName"), "");

    ASSERT_TRUE(tapSortButton(0));
    ASSERT_TRUE(tab->currentComboBox());
    EXPECT_TRUE(tab->currentComboBox()->titles().empty());
}

TEST_F(ProjectTabTest, EachSortButtonTogglesItsOwnListAndClosesTheOther) {
    openTab();
    ASSERT_TRUE(tapSortButton(0));
    auto categoryBox = tab->currentComboBox();
    ASSERT_TRUE(categoryBox);
    // The tag tells which box is open; comboBox uses it to choose what a selected row changes.
    EXPECT_EQ(categoryBox->tag(), ProjectViewController::kCategoryBoxTag);
    EXPECT_EQ(categoryBox->titles(), (std::vector<std::string>{"助学", "医疗救助", "动物保护"}));
    host->advance(0.3);

    // A second tap on the category button only closes its list.
    ASSERT_TRUE(tapSortButton(0));
    EXPECT_FALSE(tab->currentComboBox());
    host->advance(0.3);
    // Once the close animation has run, no box is left in the tab's view.
    EXPECT_TRUE(boxesOnScreen().empty());

    // The sort button while the category list is open: that list closes and the sort list opens.
    ASSERT_TRUE(tapSortButton(0));
    host->advance(0.3);
    ASSERT_TRUE(tapSortButton(1));
    auto sortBox = tab->currentComboBox();
    ASSERT_TRUE(sortBox);
    EXPECT_EQ(sortBox->tag(), ProjectViewController::kSortBoxTag);
    EXPECT_EQ(sortBox->titles(), (std::vector<std::string>{"最新上线", "爱心最多", "筹款最多", "即将完成"}));
    host->advance(0.3);
    // Only the sort box remains on screen, so opening one box removed the other.
    EXPECT_EQ(boxesOnScreen(), (std::vector<std::shared_ptr<ComboBox>>{sortBox}));

    EXPECT_EQ(server->requestsTo(tabListEndpoint).size(), 1u) << "opening lists reloads nothing";
}

TEST_F(ProjectTabTest, ChoosingASortOrCategoryUpdatesTheBarAndReloadsFromPageOne) {
    openTab();
    auto list = tab->projectListVC();
    // Page 2 is loaded first, so the drop back to page 1 after a choice can be seen.
    ASSERT_TRUE(TestHost::loadMore(*list->tableView()));
    ASSERT_TRUE(waitFor([&] { return list->viewModel()->projects().size() == 40; }));
    ASSERT_EQ(list->page(), 2);

    ASSERT_TRUE(tapSortButton(1));
    host->advance(0.3);
    host->selectRow(tab->currentComboBox()->tableView(), NSIndexPath::indexPathForRow(2, 0));
    EXPECT_FALSE(tab->currentComboBox());
    EXPECT_EQ(sortBarTitles(), (std::vector<std::string>{"助学", "筹款最多"}));
    // The page resets to 1 as soon as the row is chosen, before any answer arrives. The new
    // request keeps the category and changes only the sort order.
    EXPECT_EQ(list->page(), 1);
    waitForList();
    auto request = lastListRequest();
    EXPECT_EQ(request.param("categoryName"), "EDUCATION");
    EXPECT_EQ(request.param("orderType"), "MOST_RAISED");
    EXPECT_EQ(request.param("pageStart"), "1");
    EXPECT_EQ(request.param("searchText"), "");
    EXPECT_EQ(list->viewModel()->projects().size(), 20u);

    ASSERT_TRUE(tapSortButton(0));
    host->advance(0.3);
    host->selectRow(tab->currentComboBox()->tableView(), NSIndexPath::indexPathForRow(2, 0));
    EXPECT_EQ(sortBarTitles(), (std::vector<std::string>{"动物保护", "筹款最多"}));
    waitForList();
    request = lastListRequest();
    EXPECT_EQ(request.param("categoryName"), "ANIMAL");
    EXPECT_EQ(request.param("orderType"), "MOST_RAISED");
    // Choosing row 2 of the categories sends ANIMAL with the current sort order, and its eight
    // projects fill the list.
    EXPECT_EQ(list->viewModel()->projects().size(), 8u);

    // The current choice chosen again reloads all the same.
    const size_t asked = server->requestsTo(tabListEndpoint).size();
    ASSERT_TRUE(tapSortButton(0));
    host->advance(0.3);
    host->selectRow(tab->currentComboBox()->tableView(), NSIndexPath::indexPathForRow(2, 0));
    waitForList();
    // Choosing the current row again sends exactly one more request instead of being skipped.
    EXPECT_EQ(server->requestsTo(tabListEndpoint).size(), asked + 1);
}

TEST_F(ProjectTabTest, EachListMarksTheCurrentChoiceInTheThemeColour) {
    openTab();
    // Rows of the open list shown in the theme colour, and whether every other row is in the text colour.
    auto markedRows = [&] {
        // Returns the rows shown in the theme colour and checks that isMarked agrees with the
        // colour for every visible row. Null when no box is open.
        std::vector<int64_t> marked;
        auto box = tab->currentComboBox();
        if (!box) return marked;
        for (const auto& cell : box->tableView()->visibleCells()) {
            auto row = std::dynamic_pointer_cast<ComboBoxCell>(cell);
            auto indexPath = box->tableView()->indexPathForCell(*cell);
            if (!row || !indexPath) continue;
            const bool themed = row->textLabel()->textColor()->isEqual(*AppTheme::themeColor());
            EXPECT_EQ(row->isMarked(), themed) << row->title();
            if (themed) marked.push_back(indexPath->row);
        }
        return marked;
    };
    ASSERT_TRUE(tapSortButton(0));
    host->advance(0.3);
    EXPECT_EQ(markedRows(), std::vector<int64_t>{0});
    host->selectRow(tab->currentComboBox()->tableView(), NSIndexPath::indexPathForRow(2, 0));
    waitForList();
    ASSERT_TRUE(tapSortButton(0));
    host->advance(0.3);
    // After ANIMAL, row 2, was chosen, the category box marks that row. The sort box still marks
    // its row 0 because the sort was never changed.
    EXPECT_EQ(markedRows(), std::vector<int64_t>{2});

    ASSERT_TRUE(tapSortButton(1));
    host->advance(0.3);
    EXPECT_EQ(markedRows(), std::vector<int64_t>{0});
}

// "医疗救助" answers only once "动物保护", chosen after it, has answered or failed: what the newer choice
// showed stays.
TEST_F(ProjectTabTest, AnOlderCategorysAnswerArrivingLastIsDropped) {
    // Each pass opens a fresh tab. The MEDICAL answer is held, then the ANIMAL choice is answered
    // normally or with a 502 page before the held answer is released.
    for (const bool newerFails : {false, true}) {
        SCOPED_TRACE(newerFails ? "the newer choice failed" : "the newer choice answered");
        server->clearScripts();
        openTab();
        auto list = tab->projectListVC();
        const size_t asked = server->requestsTo(tabListEndpoint).size();

        auto olderAnswer = holdAnswers(tabListEndpoint);
        chooseCategory(1);
        ASSERT_TRUE(waitFor([&] { return server->requestsTo(tabListEndpoint).size() == asked + 1; }));
        // Clearing the scripts after the MEDICAL request was sent leaves only that request held.
        // The ANIMAL request is answered at once.
        server->clearScripts();
        if (newerFails) server->script(tabListEndpoint, ScriptedAnswer::withBody("<html>Bad Gateway</html>", 502));
        chooseCategory(2);
        waitForList();
        ASSERT_EQ(XPNetworkManager::requestCount(), 1) << "the older answer must still be on its way";
        const auto showsNewerChoice = [&] {
            return newerFails ? showsFailureWithoutRows() : listedCategories() == std::set<std::string>{"ANIMAL"};
        };
        EXPECT_TRUE(showsNewerChoice());

        olderAnswer->open();
        // After the older answer arrives, neither the bar nor the list may switch back to MEDICAL.
        ASSERT_TRUE(waitFor([] { return XPNetworkManager::requestCount() == 0; }));
        host->settle();
        EXPECT_EQ(sortBarTitles().front(), "动物保护");
        EXPECT_TRUE(showsNewerChoice());

        if (newerFails) {
            server->clearScripts();
            // In the failing pass, a tap on the error view reloads ANIMAL, not the older MEDICAL.
            ASSERT_TRUE(host->tap(ScreenOverlays::requestErrorView(*list)));
            waitForList();
            EXPECT_TRUE(showsRows());
        }
        EXPECT_EQ(listedCategories(), std::set<std::string>{"ANIMAL"});
        EXPECT_EQ(list->viewModel()->projects().size(), 8u);
        EXPECT_EQ(list->page(), 1);
    }
}

// The platform out of reach, or answering nothing usable, when another category or sort is chosen: the
// rows of the one before must not stay under the new title.
TEST_F(ProjectTabTest, AChoiceWhoseFirstPageFailsShowsTheFailureAndALaterRefreshLoadsIt) {
    // The faults are a stopped server, a dropped connection, a 502 error page, and success false,
    // which alone requests the parse-error toast. Each case is then recovered by tapping the
    // failure or by making the same choice again.
    enum class Fault { Stopped, Dropped, ServerError, Refused };
    enum class Choice { Category, Sort };
    enum class Again { TapFailure, ChooseAgain };
    const struct {
        const char* name;
        Fault fault;
        Choice choice;
        Again again;
        std::vector<std::string> toasts;
    } cases[] = {
        {"platform stopped, category, tap", Fault::Stopped, Choice::Category, Again::TapFailure, {}},
        {"dropped connection, category, chosen again", Fault::Dropped, Choice::Category, Again::ChooseAgain, {}},
        {"server error page, category, tap", Fault::ServerError, Choice::Category, Again::TapFailure, {}},
        {"success false, category, tap",
         Fault::Refused,
         Choice::Category,
         Again::TapFailure,
         {"解析服务器数据结构失败"}},
        {"platform stopped, sort, chosen again", Fault::Stopped, Choice::Sort, Again::ChooseAgain, {}},
        {"dropped connection, sort, tap", Fault::Dropped, Choice::Sort, Again::TapFailure, {}},
    };
    // The port is read before any case stops the server, so it can be restarted on the same port
    // the app already uses.
    const int port = server->port();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->clearScripts();
        openTab();
        ASSERT_EQ(listedCategories(), std::set<std::string>{"EDUCATION"});
        XPMessageManager::defaultManager()->resetForTesting();

        switch (c.fault) {
            case Fault::Stopped: server->stop(); break;
            case Fault::Dropped: server->script(tabListEndpoint, ScriptedAnswer::dropped()); break;
            case Fault::ServerError:
                server->script(tabListEndpoint, ScriptedAnswer::withBody("<html>Bad Gateway</html>", 502));
                break;
            case Fault::Refused:
                server->script(tabListEndpoint, ScriptedAnswer::withBody(R"({"success":false,"error":"BUSY"})"));
                break;
        }
        // Category row 1 is MEDICAL; sort row 2 is MOST_RAISED.
        auto choose = [&] { c.choice == Choice::Category ? chooseCategory(1) : chooseSort(2); };
        choose();
        waitForList();
        // The bar shows the new choice even though its first page failed.
        const auto titles = c.choice == Choice::Category ? std::vector<std::string>{"医疗救助", "最新上线"}
                                                         : std::vector<std::string>{"助学", "筹款最多"};
        EXPECT_EQ(sortBarTitles(), titles);
        EXPECT_TRUE(showsFailureWithoutRows());
        EXPECT_EQ(XPMessageManager::requestedMessages(), c.toasts);

        // The platform back: the failure's tap, or the same choice again, loads what the bar shows.
        if (c.fault == Fault::Stopped)
            ASSERT_EQ(server->start(port), port);
        else
            server->clearScripts();
        auto list = tab->projectListVC();
        if (c.again == Again::TapFailure) {
            // Holding the answer keeps the loading overlay on screen long enough for the check
            // below.
            auto answer = holdAnswers(tabListEndpoint);  // until the loading view was looked at
            ASSERT_TRUE(host->tap(ScreenOverlays::requestErrorView(*list)));
            EXPECT_TRUE(ScreenOverlays::loadingView(*list)) << "the tap shows that it asks again";
            answer->open();
        } else {
            choose();
        }
        waitForList();
        EXPECT_TRUE(showsRows());
        EXPECT_EQ(sortBarTitles(), titles);
        const auto request = lastListRequest();
        // The retry sends the choice the bar shows, from page 1. A category retry must list only
        // MEDICAL projects.
        EXPECT_EQ(request.param("categoryName"), c.choice == Choice::Category ? "MEDICAL" : "EDUCATION");
        EXPECT_EQ(request.param("orderType"), c.choice == Choice::Category ? "NEW_ARRIVAL" : "MOST_RAISED");
        EXPECT_EQ(request.param("pageStart"), "1");
        if (c.choice == Choice::Category) {
            EXPECT_EQ(listedCategories(), std::set<std::string>{"MEDICAL"});
        }
    }
}

TEST_F(ProjectTabTest, TheShownChoiceChosenAgainWhileThePlatformFailsKeepsItsRows) {
    openTab();
    const auto shown = tab->projectListVC()->viewModel()->projects();
    server->script(tabListEndpoint, ScriptedAnswer::dropped());
    // Row 0 is the category already shown. When reloading it fails, the old rows stay and no error
    // overlay appears, unlike a failed change of choice.
    chooseCategory(0);
    waitForList();
    EXPECT_EQ(tab->projectListVC()->viewModel()->projects(), shown);
    EXPECT_FALSE(ScreenOverlays::requestErrorView(*tab->projectListVC()));
}

TEST_F(ProjectTabTest, AChoiceOutsideTheListChangesNothing) {
    openTab();
    ASSERT_TRUE(tapSortButton(0));
    auto box = tab->currentComboBox();
    ASSERT_TRUE(box);
    // The delegate is called directly with indexes before, one past and far past the three rows.
    // Then a tag matching neither box is used. None of these calls changes a title or sends a
    // request.
    for (int64_t index : {int64_t{-1}, int64_t{3}, int64_t{1000}}) tab->comboBox(*box, index);
    box->setTag(4242);
    tab->comboBox(*box, 0);
    host->settle();
    EXPECT_EQ(sortBarTitles(), (std::vector<std::string>{"助学", "最新上线"}));
    EXPECT_EQ(server->requestsTo(tabListEndpoint).size(), 1u);
}

TEST_F(ProjectTabTest, TouchingTheSearchBarOpensTheSearchScreenWithoutAKeyboardHere) {
    openTab();
    // tapFromUser returns false, so the bar does not start editing here. The touch pushes
    // SearchViewController instead.
    EXPECT_FALSE(searchBar()->tapFromUser());
    host->settle();
    EXPECT_FALSE(searchBar()->isFirstResponder());
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<SearchViewController>(navigation->topViewController()));

    searchBar()->setText("儿童");
    // Cancel clears any text put into the bar.
    searchBar()->cancelButtonFromUser();
    EXPECT_EQ(searchBar()->text(), "");
}

TEST_F(ProjectTabTest, TheListEndsAboveTheRootTabBarOrAtTheBottomWithoutOne) {
    // Without a tab bar controller at the app's root.
    openTab();
    const double viewHeight = tab->view()->bounds().size.height;
    auto sortFrame = tab->sortBar()->frame();
    auto listFrame = tab->projectListVC()->view()->frame();
    // The sort bar is 40 points tall under the top layout guide. The list starts right below it
    // and reaches the bottom of the view.
    EXPECT_EQ(sortFrame.size.height, 40);
    EXPECT_EQ(sortFrame.origin.y, tab->topLayoutGuideLength());
    EXPECT_EQ(listFrame.origin.y, sortFrame.origin.y + 40);
    EXPECT_EQ(listFrame.origin.y + listFrame.size.height, viewHeight);
    // The sort bar is the last subview, so it sits above the list.
    EXPECT_EQ(tab->view()->subviews().back(), tab->sortBar());

    // With the app's tab bar controller at the root; as in the app, the tab loads when it is chosen.
    auto tabs = std::make_shared<UITabBarController>();
    // The delegate is given this window, and the tab is the second tab, so it loads only when
    // index 1 is selected.
    appWindow = UIWindow::create(UIScreen::mainScreen()->bounds());
    UIApplication::sharedApplication()->setDelegate(std::make_shared<AppDelegateWithWindow>(appWindow));
    tab = std::make_shared<ProjectViewController>();
    tabs->setViewControllers(
        {std::make_shared<UIViewController>(), UINavigationController::initWithRootViewController(tab)});
    appWindow->setRootViewController(tabs);
    appWindow->makeKeyAndVisible();
    tabs->setSelectedIndex(1);
    host->settle();
    tab->view()->layoutIfNeeded();
    listFrame = tab->projectListVC()->view()->frame();
    // Under the tab bar controller, the list stops 49 points above the bottom of the tab's view.
    EXPECT_EQ(listFrame.origin.y + listFrame.size.height, tab->view()->bounds().size.height - 49);
    // Waiting here lets this tab's first page finish before TearDown.
    waitForList();
}

}  // namespace
