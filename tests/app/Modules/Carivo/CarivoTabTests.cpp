/*
 * Drives the Carivo tab, as the storyboard creates it, against a scripted server. openTab pushes
 * the tab onto the test navigation stack, and each test scripts whether the summary endpoint is
 * answered, left unanswered or dropped; pull to refresh sends the next request. shownSections and
 * headerTexts read the view model and header the way a user sees them, so whole screens can be
 * compared: category rows four to a row ahead of two menu sections, the guest-only join-us
 * section, the header figures and formats, toasts for unusable answers, and where each row leads.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/AppConst.h"
#include "Common/ProjectCategoryItem.h"
#include "Common/UserManager.h"
#include "Common/WebViewController.h"
#include "Common/XPMessageManager.h"
#include "MainStoryboard.h"
#include "Modules/Account/LoginViewController.h"
#include "Modules/Carivo/CarivoCategoryCell.h"
#include "Modules/Carivo/CarivoCategoryCellModel.h"
#include "Modules/Carivo/CarivoCommonCell.h"
#include "Modules/Carivo/CarivoCommonCellModel.h"
#include "Modules/Carivo/CarivoHeaderView.h"
#include "Modules/Carivo/CarivoViewController.h"
#include "Modules/Carivo/CarivoViewModel.h"
#include "Modules/Carivo/CooperateOrgViewController.h"
#include "Modules/Home/ProjectListViewController.h"
#include "Modules/Notice/NoticeList/NoticeListViewController.h"
#include "SDK/RefreshHeader.h"
#include "SDK/RefreshSlots.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIStoryboard.h"
#include "UIKit/UITableView.h"
#include "app/Modules/Carivo/CarivoScreenTestCase.h"

namespace {

// The path of the tab's summary request; both the server script and the request count are keyed by
// it.
const char* const kSummaryEndpoint = "app/getCharityProjectDonationSummaryWithCategories";

using Sections = std::vector<std::vector<std::string>>;

// Titles of the two menu sections and of the guest-only last section, in the form shownSections
// reports them.
const std::vector<std::string> kNoticesAndHandbook = {"信息公示", "爱心手册"};
const std::vector<std::string> kAboutAndPartners = {"关于我们", "合作组织"};
const std::vector<std::string> kJoinUs = {"加入我们"};

// Builds a summary answer with count categories C1 and onward plus fixed figures and date. The
// categories go under the key "catgories", which the tab reads, and success can be set false.
std::string summaryWithCategories(int count, bool success = true) {
    JSON categories = JSON::array();
    for (int index = 1; index <= count; ++index)
        categories.push_back({{"name", "C" + std::to_string(index)}, {"title", "类" + std::to_string(index)}});
    JSON answer = {{"success", success},     {"error", ""},           {"currentDate", "2016-10-01"},
                   {"projectCount", 128},    {"donationCount", 3456}, {"donationAmount", 98765.4},
                   {"catgories", categories}};
    return answer.dump();
}

class CarivoTabTest : public CarivoScreenTestCase {
protected:
    void SetUp() override {
        // The main storyboard is registered after the base setup, because openTab instantiates the
        // tab from it by identifier.
        ScreenTestCase::SetUp();
        registerMainStoryboard();
    }
    void TearDown() override {
        // Logs out so a token set by one test does not remove the join-us section in the next.
        UserManager::defaultManager()->logout();
        ScreenTestCase::TearDown();
    }

    // The tab as the storyboard makes it, pushed above the test's root; waits for its first answer when asked.
    std::shared_ptr<CarivoViewController> openTab(bool waitForAnswer = true) {
        auto tab = std::dynamic_pointer_cast<CarivoViewController>(
            UIStoryboard::storyboardWithName("Main")->instantiateViewControllerWithIdentifier("CarivoViewController"));
        // Returns null when the storyboard entry is not a CarivoViewController, so callers stop at
        // ASSERT_TRUE instead of pushing nothing.
        if (!tab) return nullptr;
        navigation->pushViewController(tab, false);
        return pushedScreen<CarivoViewController>(waitForAnswer);
    }
    // Any access token counts as logged in here, and the tab's sections depend on that.
    void logIn() { UserManager::defaultManager()->setAccessToken("token-1"); }

    // Each row as a person reads it: a menu row's title, or a category row's titles joined by "|".
    static Sections shownSections(CarivoViewController& tab) {
        Sections sections;
        for (const auto& section : tab.viewModel()->sections) {
            std::vector<std::string> rows;
            for (const auto& row : section) {
                // Rows of any other model type are skipped and so would not show in the
                // comparison.
                if (auto menu = std::dynamic_pointer_cast<CarivoCommonCellModel>(row)) {
                    rows.push_back(menu->title);
                } else if (auto categories = std::dynamic_pointer_cast<CarivoCategoryCellModel>(row)) {
                    std::string titles;
                    for (const auto& category : categories->categorys)
                        titles += (titles.empty() ? "" : "|") + category->title;
                    rows.push_back(titles);
                }
            }
            sections.push_back(rows);
        }
        return sections;
    }
    static std::vector<std::string> headerTexts(CarivoViewController& tab) {
        // headerView and tableView are weak references, locked only for the length of each helper
        // call.
        auto header = tab.headerView.lock();
        return {header->projectCountL->text(), header->totalPaymentCountL->text(), header->totalPriceL->text(),
                header->lastUpdateDateLL->text()};
    }
    static bool isRefreshing(CarivoViewController& tab) { return refreshHeader(*tab.tableView.lock())->isRefreshing(); }
    // A pull while the first request still waits for its answer: the indicator stops with the new answer.
    void pullAndWaitForTheNewAnswer(CarivoViewController& tab) {
        TestHost::pullToRefresh(*tab.tableView.lock());
        // waitFor polls until the indicator stops, which only happens once the newly scripted
        // answer arrives. settle then lets the table reload before the test reads it.
        EXPECT_TRUE(waitFor([&] { return !isRefreshing(tab); }));
        host->settle();
    }
};

}  // namespace

TEST_F(CarivoTabTest, AGuestSeesTheMenusAndJoinUsBeforeTheSummaryAndTheCategoriesAfterIt) {
    // The first request never gets an answer, so the screen can be checked before any summary.
    server->script(kSummaryEndpoint, ScriptedAnswer::unanswered());
    auto tab = openTab(false);
    ASSERT_TRUE(tab);
    EXPECT_TRUE(isRefreshing(*tab)) << "the first load starts at once";
    EXPECT_TRUE(waitFor([&] { return server->requestsTo(kSummaryEndpoint).size() == 1; }));
    // Before a summary there is no category section, which leaves three sections, and the header
    // shows placeholders.
    EXPECT_EQ(shownSections(*tab), (Sections{kNoticesAndHandbook, kAboutAndPartners, kJoinUs}));
    EXPECT_EQ(headerTexts(*tab), (std::vector<std::string>{"--", "--笔", "￥--", "截止：--"}));
    auto table = tab->tableView.lock();
    EXPECT_EQ(table->numberOfSections(), 3);

    server->script(kSummaryEndpoint, ScriptedAnswer::withBody(summaryWithCategories(9)));
    // Nine categories make rows of 4, 4 and 1, that is (9 + 3) / 4 = 3 rows, in a new first
    // section ahead of the menus.
    pullAndWaitForTheNewAnswer(*tab);
    EXPECT_EQ(
        shownSections(*tab),
        (Sections{{"类1|类2|类3|类4", "类5|类6|类7|类8", "类9"}, kNoticesAndHandbook, kAboutAndPartners, kJoinUs}));
    EXPECT_EQ(headerTexts(*tab), (std::vector<std::string>{"128", "3456笔", "￥98765.40", "截止：2016-10-01"}));
    ASSERT_EQ(table->numberOfSections(), 4);
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    // Category rows are 45 high and menu rows 50. Section 1 has a 10-point header and a 0.1-point
    // footer.
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).size.height, 45);
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 1)).size.height, 50);
    EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(1).size.height, 10);
    EXPECT_DOUBLE_EQ(table->rectForFooterInSection(1).size.height, 0.1);
}

TEST_F(CarivoTabTest, ALoggedInUserHasNoJoinUsSectionBeforeOrAfterTheSummary) {
    logIn();
    // The same unanswered first request, but logged in, so the join-us section never appears.
    server->script(kSummaryEndpoint, ScriptedAnswer::unanswered());
    auto tab = openTab(false);
    ASSERT_TRUE(tab);
    EXPECT_EQ(shownSections(*tab), (Sections{kNoticesAndHandbook, kAboutAndPartners}));

    // Zero categories still add the category section, but empty: section 0 has no rows and keeps
    // its 10-point header.
    server->script(kSummaryEndpoint, ScriptedAnswer::withBody(summaryWithCategories(0)));
    pullAndWaitForTheNewAnswer(*tab);
    EXPECT_EQ(shownSections(*tab), (Sections{{}, kNoticesAndHandbook, kAboutAndPartners}));
    auto table = tab->tableView.lock();
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(0).size.height, 10) << "an empty category section keeps its gap";
}

TEST_F(CarivoTabTest, TheRealSummaryShowsEveryCategoryFourToARow) {
    auto tab = openTab();
    ASSERT_TRUE(tab);
    // Unscripted, the server answers from its catalog. With n categories the tab shows (n + 3) / 4
    // rows, in catalog order, and the header's first label shows the catalog's project count.
    const auto& categories = server->catalog().categories();
    const auto& rows = tab->viewModel()->sections.front();
    ASSERT_EQ(rows.size(), (categories.size() + 3) / 4);
    auto first = std::dynamic_pointer_cast<CarivoCategoryCellModel>(rows.front());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->categorys.front()->name, categories.front().name);
    EXPECT_EQ(headerTexts(*tab)[0], std::to_string(server->catalog().projects().size()));
}

TEST_F(CarivoTabTest, HeaderTextsFollowTheFiguresOfTheAnswer) {
    struct Case {
        std::string figures;
        std::vector<std::string> texts;
    };
    // Each case's figures are placed in an answer with success true. Counts get their suffix, the
    // amount always gets two decimals and the currency prefix, and the date follows its prefix.
    const std::vector<Case> cases = {
        {R"("projectCount": 128, "donationCount": 3456, "donationAmount": 98765.4, "currentDate": "2016-10-01")",
         {"128", "3456笔", "￥98765.40", "截止：2016-10-01"}},
        // Missing or mistyped figures keep their defaults.
        {R"("projectCount": "many", "currentDate": 5)", {"0", "0笔", "￥0.00", "截止："}},
        // Counts beyond 32 bits saturate; the amount is shown to the cent, where single-precision floats
        // lie 2 and 8 apart.
        {R"("projectCount": 5000000000, "donationCount": -5000000000, "donationAmount": 123456789.12)",
         {"2147483647", "-2147483648笔", "￥123456789.12", "截止："}},
        {R"("donationAmount": 31140239)", {"0", "0笔", "￥31140239.00", "截止："}},
        {R"("donationAmount": 12345678.9)", {"0", "0笔", "￥12345678.90", "截止："}},
    };
    auto tab = openTab();
    ASSERT_TRUE(tab);
    for (const Case& entry : cases) {
        // Joins the opening brace and success flag to the case's figures, so each case is one JSON
        // object.
        server->script(kSummaryEndpoint, ScriptedAnswer::withBody(R"({"success": true, )" + entry.figures + "}"));
        TestHost::pullToRefresh(*tab->tableView.lock());
        // All cases run on one tab, so the defaults in later cases also show that no figure
        // carries over from the answer before.
        waitForAnswers();
        EXPECT_EQ(headerTexts(*tab), entry.texts) << entry.figures;
    }
}

TEST_F(CarivoTabTest, AnUnusableAnswerShowsOneToastAndKeepsTheRowsAFailureOnlyStopsTheIndicator) {
    server->script(kSummaryEndpoint, ScriptedAnswer::withBody(summaryWithCategories(4)));
    auto tab = openTab();
    ASSERT_TRUE(tab);
    const Sections good = shownSections(*tab);
    const auto goodHeader = headerTexts(*tab);

    // success false makes the answer unusable: one toast shows, and the rows and header stay as
    // they were.
    server->script(kSummaryEndpoint, ScriptedAnswer::withBody(R"({"success": false, "error": "ERROR"})"));
    TestHost::pullToRefresh(*tab->tableView.lock());
    waitForAnswers();
    EXPECT_EQ(XPMessageManager::requestedMessages(), std::vector<std::string>{"解析服务器数据结构失败"});
    EXPECT_EQ(shownSections(*tab), good);
    EXPECT_EQ(headerTexts(*tab), goodHeader);

    // A dropped request is a failure, not an unusable answer. It only stops the refresh indicator,
    // and the message count stays at one.
    server->script(kSummaryEndpoint, ScriptedAnswer::dropped());
    TestHost::pullToRefresh(*tab->tableView.lock());
    waitForAnswers();
    EXPECT_FALSE(isRefreshing(*tab));
    EXPECT_EQ(XPMessageManager::requestedMessages().size(), 1u) << "a failure shows nothing";
    EXPECT_EQ(shownSections(*tab), good);
}

TEST_F(CarivoTabTest, EachMenuRowOpensItsScreenAndIsDeselected) {
    auto tab = openTab();
    ASSERT_TRUE(tab);
    auto table = tab->tableView.lock();
    struct Row {
        int64_t section;
        int64_t row;
        std::function<bool(const std::shared_ptr<UIViewController>&)> opened;
    };
    // Each entry gives a row's section and index and a check on the screen the tap opened. These
    // are the notices list for project "0", the manual and about pages by URL, the partners grid,
    // and the login screen with backAnimated set.
    const std::vector<Row> rows = {
        {1, 0,
         [](const auto& top) {
             auto notices = std::dynamic_pointer_cast<NoticeListViewController>(top);
             return notices && notices->projectId() == "0";
         }},
        {1, 1,
         [](const auto& top) {
             auto web = std::dynamic_pointer_cast<WebViewController>(top);
             return web && web->urlString() == AppConst::CarivoManualURLString();
         }},
        {2, 0,
         [](const auto& top) {
             auto web = std::dynamic_pointer_cast<WebViewController>(top);
             return web && web->urlString() == AppConst::aboutMeURLString();
         }},
        {2, 1, [](const auto& top) { return std::dynamic_pointer_cast<CooperateOrgViewController>(top) != nullptr; }},
        {3, 0,
         [](const auto& top) {
             auto login = std::dynamic_pointer_cast<LoginViewController>(top);
             return login && login->backAnimated();
         }},
    };
    for (const Row& row : rows) {
        const auto indexPath = NSIndexPath::indexPathForRow(row.row, row.section);
        // selectRow goes through the table's selection, so the row's action runs and the tab has
        // to deselect it.
        host->selectRow(table, indexPath);
        host->settle();
        EXPECT_TRUE(row.opened(navigation->topViewController())) << indexPath.description();
        EXPECT_FALSE(table->indexPathForSelectedRow());
        // Returns to the tab and waits for any pending answers, so the next row is tapped on a
        // settled screen.
        navigation->popToViewController(tab, false);
        host->settle();
        waitForAnswers();
    }
}

TEST_F(CarivoTabTest, ACategoryButtonOpensItsProjectListAndTheRowItselfDoesNothing) {
    server->script(kSummaryEndpoint, ScriptedAnswer::withBody(summaryWithCategories(6)));
    auto tab = openTab();
    ASSERT_TRUE(tab);
    auto table = tab->tableView.lock();
    // Six categories give row 0 four buttons and row 1 two, so buttons[1] in row 1 is the sixth
    // category.
    auto row =
        std::dynamic_pointer_cast<CarivoCategoryCell>(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0)));
    ASSERT_TRUE(row);
    auto buttons = TestHost::findViews<UIButton>(row);
    ASSERT_EQ(buttons.size(), 2u);
    ASSERT_TRUE(host->tap(buttons[1]));
    host->settle();
    auto list = std::dynamic_pointer_cast<ProjectListViewController>(navigation->topViewController());
    ASSERT_TRUE(list);
    // The list opens for the tapped category's name and title, sorted by NEW_ARRIVAL.
    EXPECT_EQ(list->categoryName(), "C6");
    EXPECT_EQ(list->categoryTitle(), "类6");
    EXPECT_EQ(list->sortName(), "NEW_ARRIVAL");

    navigation->popToViewController(tab, false);
    host->settle();
    waitForAnswers();
    // Right of the two buttons the row is empty: a tap there only deselects.
    table->tapRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0));
    host->settle();
    EXPECT_EQ(navigation->topViewController(), tab);
    EXPECT_FALSE(table->indexPathForSelectedRow());
}

TEST_F(CarivoTabTest, TheJoinUsSectionFollowsLoggingInAndOutAtEachAppearance) {
    auto tab = openTab();
    ASSERT_TRUE(tab);
    // As a guest the last section is join-us, and its row opens the login screen.
    const size_t guestSections = tab->viewModel()->sections.size();
    host->selectRow(tab->tableView.lock(), NSIndexPath::indexPathForRow(0, static_cast<int64_t>(guestSections) - 1));
    host->settle();
    ASSERT_TRUE(std::dynamic_pointer_cast<LoginViewController>(navigation->topViewController()));

    // The user logs in while the login screen is on top. Popping back then makes the tab drop the
    // join-us section, in both the model and the table.
    logIn();
    navigation->popViewControllerAnimated(false);
    host->settle();
    EXPECT_EQ(tab->viewModel()->sections.size(), guestSections - 1);
    EXPECT_EQ(tab->tableView.lock()->numberOfSections(), static_cast<int64_t>(guestSections) - 1);

    UserManager::defaultManager()->logout();
    // Three appearances as a guest, each followed by refreshJoinUsSection, must bring the section
    // back exactly once, not once per call.
    for (int appearance = 0; appearance < 3; ++appearance) {
        tab->viewWillAppear(false);
        tab->viewModel()->refreshJoinUsSection();
    }
    const Sections shown = shownSections(*tab);
    EXPECT_EQ(shown.back(), kJoinUs);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), kJoinUs), 1) << "exactly one join-us section, always last";
    EXPECT_EQ(tab->tableView.lock()->numberOfSections(), static_cast<int64_t>(guestSections));
}

TEST_F(CarivoTabTest, MenuCellsShowIconTitleAndSubtitle) {
    auto tab = openTab();
    ASSERT_TRUE(tab);
    // Section 1, row 0 is the first menu row.
    auto cell = std::dynamic_pointer_cast<CarivoCommonCell>(
        tab->tableView.lock()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 1)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleL->text(), "信息公示");
    EXPECT_EQ(cell->subTitleL->text(), "公平、公开、公正");
    EXPECT_TRUE(cell->imageV->image());

    // A row whose picture is not in the bundle has none.
    CarivoCommonCellModel missing("no-such-picture.png", "标题", "", [] {});
    cell->configureCell(missing);
    EXPECT_FALSE(cell->imageV->image());
    EXPECT_EQ(cell->titleL->text(), "标题");
}

// A reused cell takes over another row's subtitle; each appearance reloads the table and hands the menu
// rows their cells in another order.
TEST_F(CarivoTabTest, TheSubtitlesShowAfterEveryReturnToTheTab) {
    auto tab = openTab();
    ASSERT_TRUE(tab);
    auto table = tab->tableView.lock();
    // The subtitles of the first menu section as a person sees them: a label off screen, or too narrow
    // for its text, shows nothing.
    auto shownSubtitles = [&] {
        std::vector<std::string> shown;
        for (int64_t row : {0, 1}) {
            auto cell = std::dynamic_pointer_cast<CarivoCommonCell>(
                table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 1)));
            if (!cell) continue;
            const UILabel& label = *cell->subTitleL;
            // A label counts as showing its text only when it is on screen and its width, with
            // 0.01 of slack for rounding, reaches the text's natural width.
            const bool whole = label.bounds().size.width + 0.01 >= label.intrinsicContentSize().width;
            shown.push_back(TestHost::isVisibleOnScreen(label) && whole ? label.text() : "");
        }
        return shown;
    };
    const std::vector<std::string> subtitles = {"公平、公开、公正", "引导您的爱心"};
    EXPECT_EQ(shownSubtitles(), subtitles);
    // Each visit pushes a plain controller and pops it, so the tab appears again and reloads.
    for (int visit = 1; visit <= 3; ++visit) {
        navigation->pushViewController(std::make_shared<UIViewController>(), false);
        host->settle();
        navigation->popViewControllerAnimated(false);
        host->settle();
        EXPECT_EQ(shownSubtitles(), subtitles) << "after return " << visit;
    }
}

TEST_F(CarivoTabTest, RowActionsDoNothingOnceTheTabIsGone) {
    auto tab = openTab();
    ASSERT_TRUE(tab);
    auto model = tab->viewModel();
    // The join-us row model is kept past the tab's lifetime, so its callback then runs with the
    // tab released.
    auto joinUs = std::dynamic_pointer_cast<CarivoCommonCellModel>(model->sections.back().front());
    ASSERT_TRUE(joinUs);
    navigation->popToRootViewControllerAnimated(false);
    tab.reset();
    host->settle();
    joinUs->clickCallBack();
    host->settle();
    // Only the root remains on the stack, so the callback pushed nothing.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}
