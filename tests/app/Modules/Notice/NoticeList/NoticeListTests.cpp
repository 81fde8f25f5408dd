/*
 * Tests for the notice list screen, run against a scripted server and a test host. Each test may
 * script the notices endpoint first, then opens the list through PageJumpManager, waits for the
 * answers and settles the host. It then checks the request parameters, the table rows, the cell
 * labels, the navigation stack or the posted notifications. The fixture's helpers work on the
 * navigation, host and server inherited from ScreenTestCase. A script must be set before openList,
 * because openList already waits for the list's first load.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/BaseNavigationController.h"
#include "Common/PageJumpManager.h"
#include "Common/Request/NoticeModel.h"
#include "Common/XPMessageManager.h"
#include "Foundation/NSNotificationCenter.h"
#include "LongDemoNames.h"
#include "MainStoryboard.h"
#include "Modules/Detail/DetailViewController.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailViewController.h"
#include "Modules/Notice/NoticeList/NoticeListCell.h"
#include "Modules/Notice/NoticeList/NoticeListCellModel.h"
#include "Modules/Notice/NoticeList/NoticeListViewController.h"
#include "Modules/Notice/NoticeList/NoticeListViewModel.h"
#include "SDK/RefreshHeader.h"
#include "SDK/RefreshSlots.h"
#include "Testing/TestHost.h"
#include "UIKit/UIGestureRecognizer.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UITableView.h"
#include "app/ScreenTestCase.h"
#include "support/CutLabel.h"

namespace {

const std::string kNoticesEndpoint = "app/getCharityProjectNotices";

// Builds a response body in the endpoint's shape, one row per title, with ids derived from the
// title: {"甲"} gives id "id-甲" and projectId "p-甲". All rows share the same date and account.
JSON noticeAnswer(const std::vector<std::string>& titles, bool success = true, const std::string& account = "基金会") {
    JSON data = JSON::array();
    for (const auto& title : titles)
        data.push_back({{"id", "id-" + title},
                        {"title", title},
                        {"dateCreated", "2016-05-06 07:08:09"},
                        {"project", "项目" + title},
                        {"account", account},
                        {"projectId", "p-" + title}});
    // totalCount is the number of titles and isEnd is always true. An empty vector yields an empty
    // data array with totalCount 0, which the "empty page" case uses to clear the rows.
    return {{"success", success}, {"totalCount", titles.size()}, {"isEnd", true}, {"data", data}};
}

class NoticeListTest : public ScreenTestCase {
protected:
    void SetUp() override {
        ScreenTestCase::SetUp();
        registerMainStoryboard();
    }
    void TearDown() override {
        // Waits for pending answers before the base teardown runs, so every request a test started
        // is answered while its screens still exist.
        waitForAnswers();
        ScreenTestCase::TearDown();
    }
    // Makes the test stack use BaseNavigationController, so pushes go through the app's navigation
    // subclass.
    std::shared_ptr<UINavigationController> makeNavigation(
        const std::shared_ptr<UIViewController>& rootScreen) override {
        return UINavigationController::createWithRootViewController<BaseNavigationController>(rootScreen);
    }

    // Settles once so the push completes before the top controller is read. It then waits and
    // settles again so the first page has reached the table. EXPECT is used rather than ASSERT
    // because gtest's ASSERT macros need a void function. A null result is returned to the caller,
    // which asserts on it.
    std::shared_ptr<NoticeListViewController> openList(UIViewController* from, const std::string& projectId) {
        PageJumpManager::goToNoticeList(from, projectId);
        host->settle();
        auto list = std::dynamic_pointer_cast<NoticeListViewController>(navigation->topViewController());
        EXPECT_TRUE(list);
        waitForAnswers();
        host->settle();
        return list;
    }

    static std::vector<std::string> shownTitles(NoticeListViewController& list) {
        std::vector<std::string> titles;
        // Reads titles from the view model rather than the table, so tests compare the row count
        // against numberOfRowsInSection separately.
        for (const auto& row : list.viewModel()->list) titles.push_back(row->title);
        return titles;
    }

    static std::shared_ptr<NoticeListCell> cellAt(NoticeListViewController& list, int64_t row) {
        // Section 0 only. The result is null when no cell exists at that row or it is not a
        // NoticeListCell.
        return std::dynamic_pointer_cast<NoticeListCell>(
            list.tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
    }
};

TEST_F(NoticeListTest, OpensWithPageOneOfTheProjectsNoticesInCells) {
    auto list = openList(root.get(), "0");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "信息公示");

    // Opening the screen must send exactly one request, for page 1 with a page size of 20.
    auto asked = server->requestsTo(kNoticesEndpoint);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].param("projectId"), "0");
    EXPECT_EQ(asked[0].param("pageStart"), "1");
    EXPECT_EQ(asked[0].param("pageSize"), "20");

    // The platform holds more than a page of notices: the list shows exactly the first 20.
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 20);
    EXPECT_FALSE(list->isEnd());
    EXPECT_FALSE(refreshHeader(*list->tableView())->isRefreshing());
    // The footer is absent even though isEnd is false, so the list never loads beyond page 1.
    EXPECT_FALSE(refreshFooter(*list->tableView())) << "the notices offer page 1 only, though more exist";

    auto cell = cellAt(*list, 0);
    ASSERT_TRUE(cell);
    const auto& first = list->viewModel()->list[0];
    EXPECT_EQ(cell->titleL->text(), first->title);
    EXPECT_EQ(cell->dateL->text(), first->model->dateCreated);
    EXPECT_EQ(cell->acountL->text(), first->acount);
    EXPECT_EQ(cell->projectL->text(), first->project);
    // Rows are measured from their content: all fit their text, none is empty.
    EXPECT_GT(list->tableView()->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).size.height, 40);
}

TEST_F(NoticeListTest, ALongOrganizationEndsWithAnEllipsisAfterTheDateInsideTheRow) {
    // LongDemoNames stretches the account name so that it cannot fit beside the date.
    server->script(kNoticesEndpoint,
                   ScriptedAnswer::withBody(noticeAnswer({"甲"}, true, LongDemoNames::lengthened("基金会", 0)).dump()));
    auto list = openList(root.get(), "p-1");
    ASSERT_TRUE(list);
    auto cell = cellAt(*list, 0);
    ASSERT_TRUE(cell);
    cell->layoutIfNeeded();
    auto& content = *cell->contentView();
    EXPECT_EQ(cell->dateL->displayedText(), "2016-05-06 07:08:09");
    // The date must show in full and end before the account label starts; only the account label
    // is cut.
    EXPECT_TRUE(endsBefore(*cell->dateL, *cell->acountL, content));
    EXPECT_TRUE(endsWithEllipsisInside(*cell->acountL));
    // Keeps at least 15 points between the account label's right edge and the content view's right
    // edge.
    EXPECT_LE(CGRectGetMaxX(cell->acountL->frame()), content.bounds().size.width - 15);
}

TEST_F(NoticeListTest, EveryReloadAsksPageOneAndOnlySuccessfulAnswersReplaceTheRows) {
    server->script(kNoticesEndpoint, ScriptedAnswer::withBody(noticeAnswer({"甲", "乙"}).dump()));
    auto list = openList(root.get(), "p-7");
    ASSERT_EQ(shownTitles(*list), (std::vector<std::string>{"甲", "乙"}));

    struct Case {
        const char* label;
        ScriptedAnswer answer;
        std::vector<std::string> rows;
        std::vector<std::string> toasts;
    };
    // A failed success flag keeps the old rows and shows one toast. A non-JSON or dropped answer
    // keeps the rows silently. An empty page clears them and a new page replaces them. "new page"
    // follows "empty page" to show that rows return after a list has been emptied.
    const std::vector<Case> cases = {
        {"success false",
         ScriptedAnswer::withBody(noticeAnswer({"丙"}, false).dump()),
         {"甲", "乙"},
         {"解析服务器数据结构失败"}},
        {"not JSON", ScriptedAnswer::withBody("<html>"), {"甲", "乙"}, {}},
        {"dropped", ScriptedAnswer::dropped(), {"甲", "乙"}, {}},
        {"empty page", ScriptedAnswer::withBody(noticeAnswer({}).dump()), {}, {}},
        {"new page", ScriptedAnswer::withBody(noticeAnswer({"丁"}).dump()), {"丁"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears the recorded toasts and requests so each case checks only what its own refresh
        // caused.
        XPMessageManager::defaultManager()->resetForTesting();
        server->clearRequests();
        server->script(kNoticesEndpoint, c.answer);
        TestHost::pullToRefresh(*list->tableView());
        waitForAnswers();
        EXPECT_FALSE(refreshHeader(*list->tableView())->isRefreshing());
        EXPECT_EQ(shownTitles(*list), c.rows);
        EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), static_cast<int64_t>(c.rows.size()));
        EXPECT_EQ(XPMessageManager::requestedMessages(), c.toasts);
        // A dropped connection may be retried by the transport; every try asks page 1.
        auto asked = server->requestsTo(kNoticesEndpoint);
        ASSERT_FALSE(asked.empty());
        for (const auto& request : asked) {
            EXPECT_EQ(request.param("projectId"), "p-7");
            EXPECT_EQ(request.param("pageStart"), "1");
        }
        // The page stays 1 after every reload, whatever the answer was.
        EXPECT_EQ(list->page(), 1);
    }
}

TEST_F(NoticeListTest, TappingARowOpensThatNoticesDetail) {
    server->script(kNoticesEndpoint, ScriptedAnswer::withBody(noticeAnswer({"甲", "乙"}).dump()));
    auto list = openList(root.get(), "0");
    // Row 1 holds "乙", so the detail's id is "id-乙" from noticeAnswer's "id-" prefix. The
    // selection must be cleared once the detail is pushed.
    host->selectRow(list->tableView(), NSIndexPath::indexPathForRow(1, 0));
    auto detail = std::dynamic_pointer_cast<NoticeDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->noticeId(), "id-乙");
    EXPECT_FALSE(list->tableView()->indexPathForSelectedRow());
}

TEST_F(NoticeListTest, AReusedCellPostsOneNotificationForTheRowItShowsNow) {
    auto list = openList(root.get(), "0");
    auto cell = cellAt(*list, 0);
    ASSERT_TRUE(cell);
    auto other = std::make_shared<NoticeModel>();
    other->projectId = "";
    // Reconfigures the already configured cell with a different model, then lays it out three
    // times. This checks that reuse and repeated layout leave exactly one tap recognizer on the
    // project label.
    cell->configureCell(std::make_shared<NoticeListCellModel>(other));
    for (int pass = 0; pass < 3; ++pass) {
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
    }

    std::vector<std::string> posted;
    auto token = NSNotificationCenter::defaultCenter().addObserverForName(
        "toProjectDetail", nullptr, [&](const NSNotification& notification) {
            EXPECT_FALSE(notification.object);
            posted.push_back(std::any_cast<std::string>(notification.userInfo.at("projectId")));
        });
    ASSERT_EQ(cell->projectL->gestureRecognizers().size(), 1u);
    cell->projectL->gestureRecognizers()[0]->recognizeAtPoint({1, 1});
    // One tap posts exactly one notification, and it carries the projectId of the model the cell
    // shows now.
    EXPECT_EQ(posted, std::vector<std::string>{""});
    NSNotificationCenter::defaultCenter().removeObserver(token.get());
}

// Two stacked lists both sit in the stack below the detail, yet a tap in the upper one must push
// exactly one DetailViewController.
TEST_F(NoticeListTest, OnlyTheListOnTopOfItsStackOpensTheTappedProject) {
    server->script(kNoticesEndpoint, ScriptedAnswer::withBody(noticeAnswer({"甲"}).dump()));
    auto lower = openList(root.get(), "0");
    auto upper = openList(lower.get(), "p-甲");
    ASSERT_EQ(navigation->viewControllers().size(), 3u);

    auto cell = cellAt(*upper, 0);
    ASSERT_TRUE(cell);
    cell->layoutIfNeeded();
    // The aliasing shared_ptr constructor shares ownership with the window but points at projectL,
    // so the label is passed without an owner of its own.
    ASSERT_TRUE(host->tap(std::shared_ptr<UIView>(host->window(), cell->projectL)));
    host->settle();

    const auto stack = navigation->viewControllers();
    ASSERT_EQ(stack.size(), 4u);
    EXPECT_EQ(stack[2], upper);
    auto detail = std::dynamic_pointer_cast<DetailViewController>(stack[3]);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->detailId(), "p-甲");

    // Notifications without a project identifier open nothing.
    NSNotificationCenter::defaultCenter().postNotificationName("toProjectDetail");
    EXPECT_EQ(navigation->viewControllers().size(), 4u);
}

}  // namespace
