/*
 * Implements the project table's data source and delegate over the view model's projects list. Row
 * count, cells, heights and taps all read that list. isProjectRow checks every index against it,
 * so a row outside the list, or a missing model, gets a plain cell, zero height or no tap instead
 * of an out-of-range read. Taps reach the weak delegate only when it opts in, and drag starts
 * reach scrollBack.
 */
#include "Modules/Home/ProjectTableAdaptor.h"

#include "Common/ProjectList/ProjectCell.h"
#include "Common/ProjectList/ProjectCellModel.h"
#include "Common/ProjectList/ProjectCellNib.h"
#include "Common/ProjectList/ProjectViewModel.h"
#include "Modules/Home/ProjectTableAdaptorDelegate.h"
#include "UIKit/NSBundle.h"
#include "UIKit/UINib.h"

void ProjectTableAdaptor::prepareTable(UITableView& tableView) {
    registerProjectCellNibOnTable(tableView, ProjectCell::kReuseIdentifier);
}

size_t ProjectTableAdaptor::projectCount() const {
    auto model = viewModel();
    return model ? model->projects().size() : 0;
}

bool ProjectTableAdaptor::isProjectRow(const NSIndexPath& indexPath) const {
    // A negative row fails the first test, so the cast to unsigned never turns it into a huge
    // index that could pass the second.
    return indexPath.row >= 0 && static_cast<uint64_t>(indexPath.row) < projectCount();
}

int64_t ProjectTableAdaptor::numberOfRowsInSection(UITableView&, int64_t) {
    return static_cast<int64_t>(projectCount());
}

std::shared_ptr<UITableViewCell> ProjectTableAdaptor::cellForRowAtIndexPath(UITableView& tableView,
                                                                            const NSIndexPath& indexPath) {
    if (isProjectRow(indexPath)) {
        const auto& project = viewModel()->projects()[static_cast<size_t>(indexPath.row)];
        if (auto cell = ProjectCell::dequeueConfigured(tableView, indexPath, project)) return cell;
    }
    return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default);
}

std::optional<double> ProjectTableAdaptor::heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    return isProjectRow(indexPath) ? projectCellHeight : 0.0;
}

void ProjectTableAdaptor::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    // Deselection comes before the bounds check, so even a tap on a row outside the list leaves no
    // highlight.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (!isProjectRow(indexPath)) return;
    auto listener = delegate();
    if (!listener || !listener->respondsToDidClickProject()) return;
    auto project = viewModel()->projects()[static_cast<size_t>(indexPath.row)]->model;
    listener->adaptor(*this, project);
}

void ProjectTableAdaptor::scrollViewWillBeginDragging(UIScrollView&) {
    // A copy: the closure may replace itself or release the screen that owns this adaptor.
    if (auto callback = scrollBack_) callback();
}
