#pragma once
#include <memory>
#include <vector>

#include "Modules/My/MyFollowedProjectEditToolBarDelegate.h"
#include "Modules/My/MyFollowedProjectTableAdaptorDelegate.h"
#include "Modules/My/MyProjectListViewController.h"

class MyFollowedProjectEditToolBar;
class MyFollowedProjectTableAdaptor;
class NSLayoutConstraint;
class ProjectCellModel;

// "我关注的项目": the projects the session user follows, paged. "编辑" switches to editing mode: rows are
// picked (or all of them with "全选") and "删除" removes those follows in one request; the rows go only
// after the platform confirmed, by a refresh from page 1. Made from the nib
// "MyFollowedProjectViewController", which connects `tableView`, `toolBar` and `toolBarBottom`.
class MyFollowedProjectViewController : public MyProjectListViewController,
                                        public MyFollowedProjectTableAdaptorDelegate,
                                        public MyFollowedProjectEditToolBarDelegate {
public:
    static constexpr const char* kNibName = "MyFollowedProjectViewController";
    // The constant of `toolBarBottom` (the screen's bottom = the toolbar's bottom + constant) outside
    // editing mode: the toolbar waits its own height below the screen's bottom edge.
    static constexpr double kToolBarHiddenConstant = -44;

    MyFollowedProjectViewController() : MyProjectListViewController(kNibName) {}

    void viewDidLoad() override;

    // The right bar button's action: toggles editing mode.
    void edit();
    // Applies `tableEditing` to the bar button, the toolbar, the refresh controls, the selection and the table.
    void refreshEditState();

    bool tableEditing() const { return tableEditing_; }
    const std::vector<std::shared_ptr<ProjectCellModel>>& selectedProject() const { return selectedProject_; }
    std::shared_ptr<MyFollowedProjectTableAdaptor> adaptor() const { return adaptor_; }

    // Outlets.
    std::weak_ptr<MyFollowedProjectEditToolBar> toolBar;
    std::weak_ptr<NSLayoutConstraint> toolBarBottom;

    bool respondsToDidSelectProject() const override { return true; }
    void adaptorDidSelectProject(MyFollowedProjectTableAdaptor& adaptor,
                                 const std::shared_ptr<ProjectCellModel>& project) override;
    bool respondsToDidDeselectProject() const override { return true; }
    void adaptorDidDeselectProject(MyFollowedProjectTableAdaptor& adaptor,
                                   const std::shared_ptr<ProjectCellModel>& project) override;
    bool respondsToSelectAllButtonClick() const override { return true; }
    void toolBarSelectAllButtonClick(MyFollowedProjectEditToolBar& toolBar, bool checked) override;
    bool respondsToDidClickDeleteButton() const override { return true; }
    void toolBarDidClickDeleteButton(MyFollowedProjectEditToolBar& toolBar) override;

protected:
    std::shared_ptr<BaseRequest> makePageRequest(int64_t pageStart) const override;
    void refreshTable() override;

private:
    void setSelectAllChecked(bool checked);
    void removalAnswered(const JSON& answer);
    void removalFailed();

    std::shared_ptr<MyFollowedProjectTableAdaptor> adaptor_;
    bool tableEditing_ = false;
    std::vector<std::shared_ptr<ProjectCellModel>> selectedProject_;
};
