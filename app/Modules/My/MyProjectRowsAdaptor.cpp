/*
 * Gives the rows of one section from a view model and a table held by weak_ptr. Once either is
 * gone, the methods give no rows, no project or no reload.
 */
#include "Modules/My/MyProjectRowsAdaptor.h"

#include "Common/ProjectList/ProjectViewModel.h"

void MyProjectRowsAdaptor::refreshTable() {
    if (auto table = tableView_.lock()) table->reloadData();
}

std::shared_ptr<ProjectCellModel> MyProjectRowsAdaptor::projectAt(const NSIndexPath& indexPath) const {
    auto model = viewModel_.lock();
    // Rows outside 0 to size - 1 give null. For example, with 3 projects, both row 3 and row -1
    // return nullptr.
    if (!model || indexPath.row < 0 || static_cast<uint64_t>(indexPath.row) >= model->projects().size()) return nullptr;
    return model->projects()[static_cast<size_t>(indexPath.row)];
}

int64_t MyProjectRowsAdaptor::numberOfRowsInSection(UITableView&, int64_t) {
    auto model = viewModel_.lock();
    return model ? static_cast<int64_t>(model->projects().size()) : 0;
}
