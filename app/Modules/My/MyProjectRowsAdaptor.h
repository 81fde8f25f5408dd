#pragma once
#include <memory>

#include "Foundation/NSObject.h"
#include "UIKit/UITableView.h"

class ProjectCellModel;
class ProjectViewModel;

// What the user centre's two project tables share: one section with a row per project of the view
// model. The screen owns the table and the view model; the adaptor refers to both without owning them.
class MyProjectRowsAdaptor : public NSObject, public UITableViewDataSource, public UITableViewDelegate {
public:
    MyProjectRowsAdaptor(const std::shared_ptr<UITableView>& tableView,
                         const std::shared_ptr<ProjectViewModel>& viewModel)
        : tableView_(tableView), viewModel_(viewModel) {}

    // Reloads the table.
    void refreshTable();

    int64_t numberOfRowsInSection(UITableView& tableView, int64_t section) override;

protected:
    // The row's model; nothing for a row outside the list.
    std::shared_ptr<ProjectCellModel> projectAt(const NSIndexPath& indexPath) const;

private:
    std::weak_ptr<UITableView> tableView_;
    std::weak_ptr<ProjectViewModel> viewModel_;
};
