/*
 * Tests for the followed-projects screen, which adds an edit mode to paging. The "编辑"/"完成" bar
 * item switches editing. It shows a toolbar with select-all and delete, held off-screen by a
 * bottom constraint. Editing removes the refresh header and footer, and leaving restores them by
 * the end flag. In editing, taps select rows, and delete sends the selected follow ids to the
 * removal endpoint. Only a confirmed removal leaves editing and reloads page one. Answers can be
 * held to test requests that arrive while editing or while the loading box shows.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/ApplicationPaths.h"
#include "Common/BaseViewController.h"
#include "Common/PageJumpManager.h"
#include "Common/ProjectList/ProjectCell.h"
#include "Common/ProjectList/ProjectCellModel.h"
#include "Common/ProjectList/ProjectViewModel.h"
#include "Common/Request/ProjectItem.h"
#include "Common/UserManager.h"
#include "Common/Views/CustomLoadingView.h"
#include "Common/Views/XPTouchEdgeButton.h"
#include "Common/XPMessageManager.h"
#include "MainStoryboard.h"
#include "Modules/Detail/DetailToolBar.h"
#include "Modules/Detail/DetailViewController.h"
#include "Modules/My/MyFollowedProjectEditToolBar.h"
#include "Modules/My/MyFollowedProjectViewController.h"
#include "Modules/My/SelectAllButton.h"
#include "SDK/RefreshFooter.h"
#include "SDK/RefreshHeader.h"
#include "SDK/RefreshSlots.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINavigationItem.h"
#include "UIKit/UITableView.h"
#include "UIKit/UIWindow.h"
#include "UserStore.h"
#include "app/Modules/My/MyListTestCase.h"
#include "support/AppDelegateWithWindow.h"

namespace {

const char* const followedListEndpoint = "app/getMyFollowedCharityProjects";
const char* const removeEndpoint = "app/removeMyFollowedCharityProjects";

// A list answer with `count` projects "<prefix>-<n>" whose follows are "F-<prefix>-<n>".
std::string followedPageBody(int count, bool isEnd, const std::string& prefix = "P") {
    JSON data = JSON::array();
    for (int n = 1; n <= count; ++n) {
        const std::string id = prefix + "-" + std::to_string(n);
        data.push_back({{"id", id}, {"title", "项目" + id}, {"summary", "简介"}, {"followingId", "F-" + id}});
    }
    // totalCount is set to the size of this page alone.
    return JSON({{"success", true}, {"error", ""}, {"isEnd", isEnd}, {"totalCount", count}, {"data", data}}).dump();
}

class MyFollowedProjectTest : public MyListTestCase {
protected:
    void TearDown() override {
        // One test installs an app delegate with a window. It is cleared before the screen goes,
        // so no test inherits it.
        UIApplication::sharedApplication()->setDelegate(nullptr);
        screen.reset();
        ScreenTestCase::TearDown();
    }

    void follow(size_t count) {
        for (size_t index = 0; index < count; ++index)
            server->follows().follow(userId, server->catalog().projects().at(index).id);
    }
    void open() {
        screen = openList<MyFollowedProjectViewController>(&PageJumpManager::goToMyFollowedProject);
        ASSERT_TRUE(screen);
    }
    std::shared_ptr<UITableView> table() const { return screen->tableView(); }
    std::vector<std::string> shownIds() const {
        std::vector<std::string> ids;
        // Ids in the view model's row order.
        for (const auto& project : screen->viewModel()->projects()) ids.push_back(project->model->id);
        return ids;
    }
    std::vector<JSON> sentBodies(const char* endpoint) const {
        std::vector<JSON> bodies;
        // One parsed body per recorded request, in send order.
        for (const auto& request : server->requestsTo(endpoint)) bodies.push_back(JSON::parse(request.body));
        return bodies;
    }
    std::string lastPageAsked() const { return MyListTestCase::lastPageAsked(followedListEndpoint); }
    void loadMore() { MyListTestCase::loadMore(table()); }
    void pull() { MyListTestCase::pull(table()); }
    void tapBarItem() {
        screen->navigationItem()->rightBarButtonItem()->performAction();
        // settle() lets the switch's animation and layout finish before state is checked.
        host->settle();
    }
    std::string barItemTitle() const { return screen->navigationItem()->rightBarButtonItem()->title().value_or(""); }
    // The screen keeps the toolbar weakly, so this is null once the toolbar is released.
    std::shared_ptr<MyFollowedProjectEditToolBar> toolBar() const { return screen->toolBar.lock(); }
    bool selectAllChecked() const { return toolBar()->selectAllButton()->checked(); }
    void tapRow(int64_t row) { host->selectRow(table(), NSIndexPath::indexPathForRow(row, 0)); }
    std::vector<std::string> selectedIds() const {
        std::vector<std::string> ids;
        // Ids in the order the rows were selected, as the edit test shows, not row order.
        for (const auto& project : screen->selectedProject()) ids.push_back(project->model->id);
        return ids;
    }
    void tapDeleteAndWait() {
        // The delete tap is finished once a toast appears. Waiting for network idle then lets the
        // answer's handling complete.
        tapAndWaitForToast(toolBar()->deleteButton());
        waitForNetworkIdle();
    }

    std::shared_ptr<MyFollowedProjectViewController> screen;
};

}  // namespace

TEST_F(MyFollowedProjectTest, OpeningAsksForPageOneAndShowsTheFollowsWithoutAFooterAtTheEnd) {
    follow(3);
    open();
    EXPECT_EQ(screen->title(), "我关注的项目");
    EXPECT_EQ(barItemTitle(), "编辑");
    const auto bodies = sentBodies(followedListEndpoint);
    ASSERT_EQ(bodies.size(), 1u);
    // The body has exactly these four keys. deviceId has no fixed value, so it is copied from the
    // body and only its type is checked.
    EXPECT_EQ(bodies[0], JSON({{"accessToken", UserManager::defaultManager()->accessToken()},
                               {"deviceId", bodies[0]["deviceId"]},
                               {"pageStart", "1"},
                               {"pageSize", "20"}}));
    EXPECT_TRUE(bodies[0]["deviceId"].is_string());
    ASSERT_EQ(table()->numberOfRowsInSection(0), 3);
    EXPECT_TRUE(
        std::dynamic_pointer_cast<ProjectCell>(table()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0))));
    // Rows here are 80 high, against 140 on the donated list.
    EXPECT_DOUBLE_EQ(*table()->delegate()->heightForRowAtIndexPath(*table(), NSIndexPath::indexPathForRow(2, 0)), 80.0);
    EXPECT_FALSE(screen->viewModel()->projects()[0]->model->followingId.empty());
    EXPECT_TRUE(refreshHeader(*table()));
    EXPECT_FALSE(refreshHeader(*table())->isRefreshing());
    EXPECT_FALSE(refreshFooter(*table()));
    // The toolbar waits below the screen's bottom edge.
    EXPECT_DOUBLE_EQ(toolBar()->frame().origin.y, screen->view()->bounds().size.height);
}

TEST_F(MyFollowedProjectTest, PagesAppendAFailedLoadMoreGoesBackAndAPullStartsOver) {
    server->script(followedListEndpoint, ScriptedAnswer::withBody(followedPageBody(20, false)));
    open();
    ASSERT_TRUE(refreshFooter(*table()));
    server->script(followedListEndpoint, ScriptedAnswer::withBody(followedPageBody(2, false, "Q")));
    loadMore();
    EXPECT_EQ(lastPageAsked(), "2");
    EXPECT_EQ(table()->numberOfRowsInSection(0), 22);
    EXPECT_EQ(shownIds().back(), "Q-2");

    server->script(followedListEndpoint, ScriptedAnswer::dropped());
    // A dropped answer asks for "3" and stops the footer spinner, but leaves the page number
    // alone.
    loadMore();
    EXPECT_EQ(lastPageAsked(), "3");
    EXPECT_FALSE(refreshFooter(*table())->isRefreshing());
    server->script(followedListEndpoint, ScriptedAnswer::withBody(R"({"success":false,"error":""})"));
    loadMore();
    // After the refusal, the page number stays at 3 and the 22 rows are kept.
    EXPECT_EQ(lastPageAsked(), "3") << "a failed page is asked for again";
    EXPECT_EQ(lastToast(), "解析服务器数据结构失败");
    EXPECT_EQ(table()->numberOfRowsInSection(0), 22);

    const auto footer = refreshFooter(*table());
    server->script(followedListEndpoint, ScriptedAnswer::withBody(followedPageBody(1, true, "R")));
    loadMore();
    EXPECT_EQ(lastPageAsked(), "3");
    EXPECT_EQ(table()->numberOfRowsInSection(0), 23);
    EXPECT_TRUE(screen->isEnd());
    EXPECT_EQ(refreshFooter(*table()), footer) << "the last page through the footer leaves the footer";
    server->script(followedListEndpoint, ScriptedAnswer::withBody(followedPageBody(0, true)));
    loadMore();
    EXPECT_EQ(lastPageAsked(), "4") << "pulling it again asks for the following page";
    EXPECT_FALSE(refreshFooter(*table())->isRefreshing());

    // Editing removes the footer. Leaving it with isEnd set does not restore it.
    tapBarItem();
    tapBarItem();
    EXPECT_FALSE(refreshFooter(*table())) << "leaving editing at the end of the list takes the footer away";

    server->script(followedListEndpoint, ScriptedAnswer::withBody(followedPageBody(2, true, "S")));
    pull();
    EXPECT_EQ(lastPageAsked(), "1");
    // The pull reloads from page 1 and replaces every row.
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"S-1", "S-2"}));
}

TEST_F(MyFollowedProjectTest, ARefusedFirstPageKeepsTheRowsAndTakesTheEndFlagFromTheAnswer) {
    follow(2);
    open();
    // Two follows fit in one page that ends the list.
    ASSERT_FALSE(refreshFooter(*table())) << "the two follows are the whole list";
    server->script(followedListEndpoint, ScriptedAnswer::withBody(R"({"success":false,"error":"ERROR_X"})"));
    pull();
    EXPECT_EQ(lastToast(), "解析服务器数据结构失败");
    EXPECT_EQ(table()->numberOfRowsInSection(0), 2);
    // The refused answer has no isEnd, so the list reads as not ended and a footer appears under
    // the same two rows.
    EXPECT_FALSE(screen->isEnd()) << "an answer without the flag reads as not ended";
    EXPECT_TRUE(refreshFooter(*table()));

    server->script(followedListEndpoint, ScriptedAnswer::withBody(R"({"success":false,"error":"","isEnd":true})"));
    pull();
    EXPECT_FALSE(refreshFooter(*table()));
    EXPECT_EQ(table()->numberOfRowsInSection(0), 2);

    server->script(followedListEndpoint, ScriptedAnswer::dropped());
    const size_t toastCount = toasts().size();
    pull();
    // A transport failure shows no toast and keeps isEnd from the last answer, true.
    EXPECT_EQ(toasts().size(), toastCount) << "a transport failure only ends the pull";
    EXPECT_FALSE(refreshHeader(*table())->isRefreshing());
    EXPECT_EQ(table()->numberOfRowsInSection(0), 2);
    EXPECT_TRUE(screen->isEnd());
}

TEST_F(MyFollowedProjectTest, ATapOutsideEditingOpensTheProjectsDetail) {
    follow(2);
    open();
    const std::string id = shownIds()[1];
    tapRow(1);
    auto detail = std::dynamic_pointer_cast<DetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->detailId(), id);
    // The tapped row does not stay selected once the detail opens.
    EXPECT_TRUE(table()->indexPathsForSelectedRows().empty());
}

TEST_F(MyFollowedProjectTest, EditingModeShowsTheToolbarAndSelectionFollowsTheRows) {
    follow(3);
    open();
    tapBarItem();
    EXPECT_TRUE(screen->tableEditing());
    EXPECT_EQ(barItemTitle(), "完成");
    EXPECT_TRUE(table()->isEditing());
    // Both refresh controls are removed while editing, so no load can start.
    EXPECT_FALSE(refreshHeader(*table()));
    EXPECT_FALSE(refreshFooter(*table()));
    // The toolbar now sits fully inside the screen, its bottom on the screen's bottom.
    EXPECT_DOUBLE_EQ(CGRectGetMaxY(toolBar()->frame()), screen->view()->bounds().size.height);
    EXPECT_EQ(toolBar()->selectAllButton()->imageForState(UIControlStateNormal), UIImage::imageNamed("check_box.png"));

    tapRow(2);
    tapRow(0);
    EXPECT_FALSE(selectAllChecked());
    tapRow(1);
    // Selection order follows the taps: rows 2, 0, 1. All three selected checks select-all.
    EXPECT_EQ(selectedIds(), (std::vector<std::string>{shownIds()[2], shownIds()[0], shownIds()[1]}));
    EXPECT_TRUE(selectAllChecked());
    EXPECT_EQ(toolBar()->selectAllButton()->imageForState(UIControlStateHighlighted),
              UIImage::imageNamed("check_box_selected.png"));
    EXPECT_EQ(navigation->topViewController(), screen) << "no detail opens while editing";
    // Deselecting any row unchecks select-all.
    tapRow(0);  // a second tap deselects
    EXPECT_FALSE(selectAllChecked());
    EXPECT_EQ(selectedIds().size(), 2u);

    // Select-all picks every row in row order. A second tap clears every selection, both the view
    // model's and the table's.
    ASSERT_TRUE(host->tap(toolBar()->selectAllButton()));
    EXPECT_TRUE(selectAllChecked());
    EXPECT_EQ(selectedIds(), shownIds()) << "select-all picks in row order";
    EXPECT_EQ(table()->indexPathsForSelectedRows().size(), 3u);
    ASSERT_TRUE(host->tap(toolBar()->selectAllButton()));
    EXPECT_FALSE(selectAllChecked());
    EXPECT_TRUE(selectedIds().empty());
    EXPECT_TRUE(table()->indexPathsForSelectedRows().empty());

    tapRow(1);
    // Leaving editing drops a pending selection and brings the header back. The footer stays away
    // because the list ended.
    tapBarItem();
    EXPECT_FALSE(screen->tableEditing());
    EXPECT_EQ(barItemTitle(), "编辑");
    EXPECT_TRUE(selectedIds().empty());
    EXPECT_TRUE(table()->indexPathsForSelectedRows().empty());
    EXPECT_TRUE(refreshHeader(*table()));
    EXPECT_FALSE(refreshFooter(*table())) << "the list had ended";
    EXPECT_DOUBLE_EQ(toolBar()->frame().origin.y, screen->view()->bounds().size.height);
}

TEST_F(MyFollowedProjectTest, LeavingEditingRestoresTheFooterWhileMorePagesExist) {
    server->script(followedListEndpoint, ScriptedAnswer::withBody(followedPageBody(20, false)));
    open();
    tapBarItem();
    tapBarItem();
    // A first page of 20 without the end flag leaves more pages, so the footer returns.
    EXPECT_TRUE(refreshFooter(*table()));
}

TEST_F(MyFollowedProjectTest, TheToolbarWaitsBelowTheScreenOnItsBottomConstraint) {
    follow(1);
    open();
    auto bottom = screen->toolBarBottom.lock();
    ASSERT_TRUE(bottom);
    // The screen's bottom = the toolbar's bottom + constant.
    EXPECT_EQ(bottom->firstItem(), screen->view());
    EXPECT_EQ(bottom->firstAttribute(), NSLayoutAttribute::Bottom);
    EXPECT_EQ(bottom->secondItem(), toolBar());
    EXPECT_EQ(bottom->secondAttribute(), NSLayoutAttribute::Bottom);
    EXPECT_TRUE(screen->view()->translatesAutoresizingMaskIntoConstraints()) << "the screen keeps its own frame";
    const double screenBottom = screen->view()->bounds().size.height;
    // Normal mode, editing, normal again: each "编辑"/"完成" tap moves to the next.
    const std::pair<double, double> states[] = {{-44, screenBottom + 44}, {0, screenBottom}, {-44, screenBottom + 44}};
    for (const auto& [constant, toolBarBottom] : states) {
        EXPECT_DOUBLE_EQ(bottom->constant(), constant);
        EXPECT_DOUBLE_EQ(CGRectGetMaxY(toolBar()->frame()), toolBarBottom);
        tapBarItem();
        // Laying out after each tap makes the frame reflect the new constant before the next
        // check.
        screen->view()->layoutIfNeeded();
    }
}

TEST_F(MyFollowedProjectTest, TheSelectAllBoxMatchesTheRowsMarksAndItsTitleShowsWhole) {
    constexpr double kRowMarkDiameter = 22;  // the table's own multi-selection mark
    follow(1);
    open();
    tapBarItem();
    toolBar()->layoutIfNeeded();
    auto button = toolBar()->selectAllButton();
    button->layoutIfNeeded();
    // The opposite 5-point shifts move the box left and the title right, which puts 10 points
    // between them.
    EXPECT_EQ(button->titleEdgeInsets(), UIEdgeInsetsMake(0, 5, 0, 0));
    EXPECT_EQ(button->imageEdgeInsets(), UIEdgeInsetsMake(0, -5, 0, 0));

    const CGRect box = button->imageView()->frame();
    // The box is 18 to 22 points, at most the row mark's size, and square.
    EXPECT_GE(box.size.height, kRowMarkDiameter - 4);
    EXPECT_LE(box.size.height, kRowMarkDiameter);
    EXPECT_DOUBLE_EQ(box.size.width, box.size.height);
    EXPECT_DOUBLE_EQ(CGRectGetMidY(box), CGRectGetMidY(button->bounds())) << "centred in the 44-point bar";

    auto title = button->titleLabel();
    EXPECT_EQ(title->text(), "全选");
    EXPECT_GE(title->frame().size.width, title->intrinsicContentSize().width) << "the title is not cut";
    EXPECT_GE(CGRectGetMinX(title->frame()), CGRectGetMaxX(box)) << "the title stands beside the box";
}

TEST_F(MyFollowedProjectTest, SelectAllOnAnEmptyListSelectsNothingAndDeleteAsksForASelection) {
    open();
    tapBarItem();
    ASSERT_TRUE(host->tap(toolBar()->selectAllButton()));
    // Select-all is checked even with no rows to pick.
    EXPECT_TRUE(selectAllChecked());
    ASSERT_TRUE(host->tap(toolBar()->deleteButton()));
    // With nothing selected, delete only shows this toast and sends no request.
    EXPECT_EQ(lastToast(), "请选择要删除的项目");
    EXPECT_TRUE(server->requestsTo(removeEndpoint).empty());
}

TEST_F(MyFollowedProjectTest, AnswersArrivingWhileEditingAreDropped) {
    follow(2);
    open();
    auto answer = holdAnswers(followedListEndpoint, ScriptedAnswer::withBody(followedPageBody(5, true)));
    // The pull's request is held open. Editing starts before its answer is released.
    TestHost::pullToRefresh(*table());
    tapBarItem();
    answer->open();
    waitForNetworkIdle();
    // The late five-project answer is ignored. The two rows stay and no toast appears.
    EXPECT_EQ(table()->numberOfRowsInSection(0), 2);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(MyFollowedProjectTest, RemovalSendsTheFollowIdsAndHandlesEachAnswer) {
    server->script(followedListEndpoint, ScriptedAnswer::withBody(followedPageBody(3, true)));
    open();
    tapBarItem();
    tapRow(2);
    tapRow(0);
    struct Case {
        ScriptedAnswer answer;
        std::string toast;
    };
    // Each refusal gives its own toast. A false result and a dropped answer share one message.
    const Case refusals[] = {
        {ScriptedAnswer::withBody(R"({"success":true,"error":"","data":false})"), "删除关注失败，请重试"},
        {ScriptedAnswer::withBody(R"({"success":false,"error":"ERROR_USER_NOT_AUTHORIZED"})"), "接口状态失败"},
        {ScriptedAnswer::withBody("[1]"), "解析服务器数据结构失败"},
        {ScriptedAnswer::dropped(), "删除关注失败，请重试"},
    };
    const std::string token = UserManager::defaultManager()->accessToken();
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.toast);
        // Restores the token that ERROR_USER_NOT_AUTHORIZED clears, so every case sends with it.
        UserManager::defaultManager()->setAccessToken(token);  // a rejected token logs the user out
        server->script(removeEndpoint, c.answer);
        tapDeleteAndWait();
        host->settle();
        EXPECT_EQ(lastToast(), c.toast);
        EXPECT_TRUE(screen->tableEditing());
        // After each failure, editing, the selection order and the three rows all stay.
        EXPECT_EQ(selectedIds(), (std::vector<std::string>{"P-3", "P-1"}));
        EXPECT_EQ(table()->numberOfRowsInSection(0), 3) << "rows stay until the platform confirms";
    }
    // The request lists follow ids, not project ids, in selection order: P-3 before P-1.
    for (const auto& body : sentBodies(removeEndpoint)) EXPECT_EQ(body["idList"], JSON::parse(R"(["F-P-3","F-P-1"])"));

    server->script(removeEndpoint, ScriptedAnswer::withBody(R"({"success":true,"error":"","data":true})"));
    server->script(followedListEndpoint, ScriptedAnswer::withBody(followedPageBody(1, true, "K")));
    const size_t listCalls = server->requestsTo(followedListEndpoint).size();
    tapDeleteAndWait();
    EXPECT_EQ(lastToast(), "删除关注成功");
    EXPECT_FALSE(screen->tableEditing());
    EXPECT_FALSE(table()->isEditing());
    // Success reloads exactly once, from page 1, and the rows are replaced by K-1.
    EXPECT_EQ(server->requestsTo(followedListEndpoint).size(), listCalls + 1);
    EXPECT_EQ(lastPageAsked(), "1");
    EXPECT_EQ(shownIds(), std::vector<std::string>{"K-1"});
}

TEST_F(MyFollowedProjectTest, EmptyFollowIdsAreLeftOutAndTheLoadingBoxCoversTheWindow) {
    auto page = JSON::parse(followedPageBody(2, true));
    // Project P-1 gets an empty follow id.
    page["data"][0]["followingId"] = "";
    server->script(followedListEndpoint, ScriptedAnswer::withBody(page.dump()));
    // The delegate's window gives the loading box a place to cover the whole window.
    UIApplication::sharedApplication()->setDelegate(std::make_shared<AppDelegateWithWindow>(host->window()));
    open();
    tapBarItem();
    ASSERT_TRUE(host->tap(toolBar()->selectAllButton()));
    auto answer = holdAnswers(removeEndpoint, ScriptedAnswer::withBody(R"({"success":true,"error":"","data":false})"));
    ASSERT_TRUE(host->tap(toolBar()->deleteButton()));
    // The request is held, so the loading box is still up at this point.
    auto cover = navigation->view()->viewWithTag(CustomLoadingView::kHostedViewTag);
    EXPECT_TRUE(cover) << "the box lies over the whole window";
    answer->open();
    waitForNetworkIdle();
    EXPECT_FALSE(navigation->view()->viewWithTag(CustomLoadingView::kHostedViewTag));
    // P-1's empty id is left out, so only F-P-2 is sent.
    EXPECT_EQ(sentBodies(removeEndpoint).back()["idList"], JSON::parse(R"(["F-P-2"])"));

    // Only projects without a follow id: the request goes out with an empty list.
    tapRow(1);
    tapDeleteAndWait();
    // With only an empty follow id selected, the request still goes out, carrying an empty array.
    EXPECT_EQ(sentBodies(removeEndpoint).back()["idList"], JSON::array());
}
