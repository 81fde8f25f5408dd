/*
 * Runs the followed-projects screen and its editing mode. tableEditing_ is the one switch, and
 * refreshEditState makes the bar button, the toolbar position, the paged list and the table follow
 * it. selectedProject_ mirrors the rows picked while editing. It is fed by the adaptor's select
 * and deselect reports and by select-all, and compared by pointer. Delete sends the selection's
 * followingIds under a loading box, and only a confirmed success leaves editing and refreshes the
 * list.
 */
#include "Modules/My/MyFollowedProjectViewController.h"

#include <algorithm>

#include "Common/AppConst.h"
#include "Common/ApplicationPaths.h"
#include "Common/CommonParamManager.h"
#include "Common/PageJumpManager.h"
#include "Common/PagedList.h"
#include "Common/ProjectList/ProjectCellModel.h"
#include "Common/ProjectList/ProjectViewModel.h"
#include "Common/Request/MyFollowedProjectRequest.h"
#include "Common/Request/ProjectItem.h"
#include "Common/Request/RemoveMyFollowedProjectRequest.h"
#include "Common/Request/RemoveMyFollowedProjectResponse.h"
#include "Common/ScreenOverlays.h"
#include "Common/UserManager.h"
#include "Common/Views/CustomLoadingView.h"
#include "Foundation/WeakBind.h"
#include "Modules/My/MyFollowedProjectEditToolBar.h"
#include "Modules/My/MyFollowedProjectTableAdaptor.h"
#include "Modules/My/SelectAllButton.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UINavigationItem.h"
#include "UIKit/UITableView.h"

namespace {

// The root view of the app's window, which the removal's loading box covers whole.
std::shared_ptr<UIView> appRootView() {
    auto root = ApplicationPaths::appRootController();
    // Gives null when there is no root controller; the loading box is then neither shown nor
    // hidden.
    return root ? root->view() : nullptr;
}

}  // namespace

void MyFollowedProjectViewController::viewDidLoad() {
    MyProjectListViewController::viewDidLoad();
    setTitle("我关注的项目");
    // The toolbar outlet is weak and gets the screen only as a weak delegate.
    if (auto bar = toolBar.lock()) bar->setEditToolBarDelegate(weakAs<MyFollowedProjectViewController>());
    adaptor_ = MyFollowedProjectTableAdaptor::create(tableView(), viewModel());
    adaptor_->setDelegate(sharedAs<MyFollowedProjectViewController>());
    // Applied once before the first page, so the screen opens with "编辑", the bar at its hidden
    // constant and the table not editing.
    refreshEditState();
    pagedList()->start();
}

std::shared_ptr<BaseRequest> MyFollowedProjectViewController::makePageRequest(int64_t pageStart) const {
    return std::make_shared<MyFollowedProjectRequest>(UserManager::defaultManager()->accessToken(),
                                                      CommonParamManager::defaultManager()->deviceId(), pageStart,
                                                      pageSize());
}

void MyFollowedProjectViewController::refreshTable() {
    if (adaptor_) adaptor_->refreshTable();
}

// --- Editing mode --------------------------------------------------------------------------------------

void MyFollowedProjectViewController::edit() {
    // Each tap on the right bar button flips the mode: "编辑" enters editing and "完成" leaves it.
    tableEditing_ = !tableEditing_;
    refreshEditState();
}

void MyFollowedProjectViewController::refreshEditState() {
    // The item is rebuilt on every change so its title follows the mode.
    navigationItem()->setRightBarButtonItem(UIBarButtonItem::itemWithTitle(
        tableEditing_ ? "完成" : "编辑", UIBarButtonItemStyle::Plain,
        weakBind(this, [](MyFollowedProjectViewController& self, UIBarButtonItem&) { self.edit(); })));
    // A constant of 0 shows the toolbar; kToolBarHiddenConstant is used outside editing.
    if (auto bottom = toolBarBottom.lock()) bottom->setConstant(tableEditing_ ? 0 : kToolBarHiddenConstant);
    if (const auto& list = pagedList()) list->setEditing(tableEditing_);
    if (!tableEditing_) {
        // Leaving editing drops the selection and unchecks select-all, so the next session starts
        // empty.
        selectedProject_.clear();
        setSelectAllChecked(false);
    }
    // The table's editing state changes last, animated.
    if (auto table = tableView()) table->setEditing(tableEditing_, true);
}

void MyFollowedProjectViewController::setSelectAllChecked(bool checked) {
    if (auto bar = toolBar.lock())
        if (auto button = bar->selectAllButton()) button->setChecked(checked);
}

void MyFollowedProjectViewController::adaptorDidSelectProject(MyFollowedProjectTableAdaptor&,
                                                              const std::shared_ptr<ProjectCellModel>& project) {
    auto table = tableView();
    // Without a table, or outside editing, a tap opens the project's detail instead of selecting
    // it.
    if (!table || !table->isEditing()) {
        if (project && project->model) PageJumpManager::goToProjectDetail(this, project->model->id);
        return;
    }
    // A repeat selection is ignored so the count below stays a count of distinct projects.
    if (std::find(selectedProject_.begin(), selectedProject_.end(), project) != selectedProject_.end()) return;
    selectedProject_.push_back(project);
    // With 3 projects, picking the third distinct one makes 3 == 3 and checks select-all.
    if (selectedProject_.size() == viewModel()->projects().size()) setSelectAllChecked(true);
}

void MyFollowedProjectViewController::adaptorDidDeselectProject(MyFollowedProjectTableAdaptor&,
                                                                const std::shared_ptr<ProjectCellModel>& project) {
    auto table = tableView();
    // Deselections outside editing do not touch the selection.
    if (!table || !table->isEditing()) return;
    auto found = std::find(selectedProject_.begin(), selectedProject_.end(), project);
    if (found == selectedProject_.end()) return;
    selectedProject_.erase(found);
    // Dropping one of 3 leaves 2 != 3, which unchecks select-all.
    if (selectedProject_.size() != viewModel()->projects().size()) setSelectAllChecked(false);
}

void MyFollowedProjectViewController::toolBarSelectAllButtonClick(MyFollowedProjectEditToolBar&, bool checked) {
    // The selection is rebuilt whole: every project when checked, none otherwise.
    selectedProject_.clear();
    const auto& projects = viewModel()->projects();
    if (checked) selectedProject_ = projects;
    auto table = tableView();
    if (!table) return;
    const int64_t rows = table->numberOfRowsInSection(0);
    // The loop is bounded by both counts. For example, 20 projects with 15 rows loaded changes
    // only rows 0 to 14 of section 0.
    for (int64_t row = 0; row < static_cast<int64_t>(projects.size()) && row < rows; ++row) {
        const NSIndexPath indexPath = NSIndexPath::indexPathForRow(row, 0);
        if (checked)
            table->selectRowAtIndexPath(indexPath, true, UITableViewScrollPosition::None);
        else
            table->deselectRowAtIndexPath(indexPath, true);
    }
}

// --- Removal -------------------------------------------------------------------------------------------

void MyFollowedProjectViewController::toolBarDidClickDeleteButton(MyFollowedProjectEditToolBar&) {
    // An empty selection shows a prompt and sends nothing.
    if (selectedProject_.empty()) return ScreenOverlays::showMessage("请选择要删除的项目");
    std::vector<std::string> idList;
    // Entries with no model or an empty followingId are left out of the request.
    for (const auto& project : selectedProject_)
        if (project && project->model && !project->model->followingId.empty())
            idList.push_back(project->model->followingId);

    // The loading box covers the app's root view until an answer arrives.
    if (auto cover = appRootView()) CustomLoadingView::showLoadingViewAddToView(cover, true);
    auto request = std::make_shared<RemoveMyFollowedProjectRequest>(
        UserManager::defaultManager()->accessToken(), CommonParamManager::defaultManager()->deviceId(), idList);
    // Success and failure both come back bound to this screen through weakBind.
    request->setSuccessCallBack(weakBind(this, &MyFollowedProjectViewController::removalAnswered));
    request->setFailureCallBack(
        weakBind(this, [](MyFollowedProjectViewController& self, const NSError&) { self.removalFailed(); }));
    request->sendRequest();
}

void MyFollowedProjectViewController::removalAnswered(const JSON& answer) {
    // The box is hidden first, whatever the answer says.
    if (auto cover = appRootView()) CustomLoadingView::hideLoadingViewForView(cover);
    RemoveMyFollowedProjectResponse response;
    // The answer is checked in order: parsing, then success, then data. Each failure shows its own
    // message and keeps editing and the selection.
    if (!response.parseWithJsonObject(answer))
        return ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
    if (!response.success.boolValue()) return ScreenOverlays::showMessage(AppConst::serverDataFailureString());
    if (!response.data.boolValue()) return ScreenOverlays::showMessage("删除关注失败，请重试");
    ScreenOverlays::showMessage("删除关注成功");
    // Only a confirmed removal leaves editing, which also clears the selection, and then the list
    // starts refreshing.
    tableEditing_ = false;
    refreshEditState();
    pagedList()->beginRefreshing();
}

void MyFollowedProjectViewController::removalFailed() {
    // A transport failure hides the box and shows the retry message, but stays in editing with the
    // selection kept.
    if (auto cover = appRootView()) CustomLoadingView::hideLoadingViewForView(cover);
    ScreenOverlays::showMessage("删除关注失败，请重试");
}
