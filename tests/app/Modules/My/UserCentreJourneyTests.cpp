/*
 * Runs a whole user-centre journey against the test server. followFromDetail opens a project's
 * detail screen, waits for its load, taps subscribe, checks the button now reads as followed, and
 * returns to the root. The test follows two catalogue projects this way. It then opens the
 * followed-projects list through the shared MyListTestCase helper, checks the newest follow is
 * listed first, and deletes it in editing mode. At the end it checks the remaining row, that
 * editing mode has ended, and the success toast.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "Common/PageJumpManager.h"
#include "Common/ProjectList/ProjectCellModel.h"
#include "Common/ProjectList/ProjectViewModel.h"
#include "Common/Request/ProjectItem.h"
#include "Common/UserManager.h"
#include "Common/Views/XPTouchEdgeButton.h"
#include "Common/XPMessageManager.h"
#include "MainStoryboard.h"
#include "Modules/Detail/DetailToolBar.h"
#include "Modules/Detail/DetailViewController.h"
#include "Modules/My/MyFollowedProjectEditToolBar.h"
#include "Modules/My/MyFollowedProjectViewController.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UIButton.h"
#include "UIKit/UINavigationItem.h"
#include "UIKit/UITableView.h"
#include "UserStore.h"
#include "app/Modules/My/MyListTestCase.h"

namespace {

class UserCentreJourneyTest : public MyListTestCase {
protected:
    void followFromDetail(const std::string& projectId) {
        PageJumpManager::goToProjectDetail(root.get(), projectId);
        host->settle();
        auto detail = std::dynamic_pointer_cast<DetailViewController>(navigation->topViewController());
        ASSERT_TRUE(detail);
        // Waits for the detail load to finish first, so the subscribe tap acts on a screen that
        // knows its project.
        waitForNetworkIdle();
        ASSERT_TRUE(host->tap(detail->toolBar.lock()->subscribeButton()));
        // The second wait lets the follow request answer before the button title is read.
        waitForNetworkIdle();
        EXPECT_EQ(detail->toolBar.lock()->subscribeButton()->currentTitle(), "已关注");
        navigation->popToRootViewControllerAnimated(false);
        host->settle();
    }
};

}  // namespace

TEST_F(UserCentreJourneyTest, FollowTwoProjectsThenRemoveOneInEditingMode) {
    const auto& projects = server->catalog().projects();
    // Follows projects[0] first and projects[1] second. That order makes projects[1] the expected
    // first row below.
    followFromDetail(projects[0].id);
    followFromDetail(projects[1].id);

    auto list = openList<MyFollowedProjectViewController>(&PageJumpManager::goToMyFollowedProject);
    ASSERT_TRUE(list);
    auto table = list->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(list->viewModel()->projects()[0]->title, projects[1].title) << "the latest follow comes first";

    // The right bar button switches the list into editing mode. Settling lets the edit toolbar
    // appear before a row is selected.
    list->navigationItem()->rightBarButtonItem()->performAction();
    host->settle();
    // Row 0 is projects[1], the latest follow, so deleting it should leave only projects[0].
    host->selectRow(table, NSIndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(host->tap(list->toolBar.lock()->deleteButton()));
    waitForNetworkIdle();
    // Rows go only when the delete answer is applied, so the row count is polled rather than read
    // once.
    ASSERT_TRUE(waitFor([&] { return table->numberOfRowsInSection(0) == 1; }));
    EXPECT_EQ(list->viewModel()->projects()[0]->model->id, projects[0].id);
    EXPECT_FALSE(list->tableEditing());
    EXPECT_EQ(XPMessageManager::requestedMessages().back(), "删除关注成功");
}
