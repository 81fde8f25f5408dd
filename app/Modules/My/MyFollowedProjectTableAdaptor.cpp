/*
 * Supplies the followed-projects rows through projectAt and reports selections to the delegate.
 * Rows with a project are ProjectCells of projectCellHeight; the rest are blank and 0 tall. Row
 * taps behave differently depending on whether the table is in editing mode.
 */
#include "Modules/My/MyFollowedProjectTableAdaptor.h"

#include "Common/ProjectList/ProjectCell.h"
#include "Common/ProjectList/ProjectCellModel.h"
#include "Common/ProjectList/ProjectCellNib.h"
#include "Modules/My/MyFollowedProjectTableAdaptorDelegate.h"

void MyFollowedProjectTableAdaptor::prepareTable(UITableView& tableView) {
    MyProjectRowsAdaptor::prepareTable(tableView);
    // Registers the shared project cell nib under ProjectCell's reuse identifier after the base
    // preparation.
    registerProjectCellNibOnTable(tableView, ProjectCell::kReuseIdentifier);
}

std::shared_ptr<UITableViewCell> MyFollowedProjectTableAdaptor::cellForRowAtIndexPath(UITableView& tableView,
                                                                                      const NSIndexPath& indexPath) {
    if (auto project = projectAt(indexPath)) {
        // A blank default cell is returned when there is no project or dequeueConfigured gives no
        // cell.
        if (auto cell = ProjectCell::dequeueConfigured(tableView, indexPath, project)) return cell;
    }
    return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default);
}

std::optional<double> MyFollowedProjectTableAdaptor::heightForRowAtIndexPath(UITableView&,
                                                                             const NSIndexPath& indexPath) {
    // A row without a project collapses to height 0.
    return projectAt(indexPath) ? projectCellHeight : 0.0;
}

void MyFollowedProjectTableAdaptor::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    auto project = projectAt(indexPath);
    // A path with no project is not deselected or reported.
    if (!project) return;
    // While editing, the row stays selected so several can be marked, and a second tap then comes
    // back through didDeselectRowAtIndexPath.
    if (!tableView.isEditing()) tableView.deselectRowAtIndexPath(indexPath, true);
    // The delegate is told in both modes; the screen decides what a tap means.
    auto listener = delegate();
    if (listener && listener->respondsToDidSelectProject()) listener->adaptorDidSelectProject(*this, project);
}

void MyFollowedProjectTableAdaptor::didDeselectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    auto project = projectAt(indexPath);
    if (!project) return;
    auto listener = delegate();
    // Only deselections of rows that have a project are reported.
    if (listener && listener->respondsToDidDeselectProject()) listener->adaptorDidDeselectProject(*this, project);
}
