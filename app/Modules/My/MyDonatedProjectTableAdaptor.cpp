/*
 * Supplies the supported-projects rows through projectAt. A row with a project gets a configured
 * MyDonatedProjectCell of fixed height, and a tap deselects the row and passes the project to the
 * delegate.
 */
#include "Modules/My/MyDonatedProjectTableAdaptor.h"

#include "Common/ProjectList/ProjectCellModel.h"
#include "Modules/My/MyDonatedProjectCell.h"
#include "Modules/My/MyDonatedProjectTableAdaptorDelegate.h"
#include "Modules/My/MyNibs.h"
#include "UIKit/UINib.h"

void MyDonatedProjectTableAdaptor::prepareTable(UITableView& tableView) {
    MyProjectRowsAdaptor::prepareTable(tableView);
    // The module's nibs are registered first, then this cell's nib under kCellIdentifier. If the
    // nib cannot be loaded, the registration is skipped.
    registerMyNibs();
    if (auto nib = UINib::nibWithName(MyDonatedProjectCell::kNibName)) tableView.registerNib(nib, kCellIdentifier);
}

std::shared_ptr<UITableViewCell> MyDonatedProjectTableAdaptor::cellForRowAtIndexPath(UITableView& tableView,
                                                                                     const NSIndexPath& indexPath) {
    // projectAt may yield nothing for the path.
    if (auto project = projectAt(indexPath)) {
        if (auto cell = std::dynamic_pointer_cast<MyDonatedProjectCell>(
                tableView.dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath))) {
            cell->configureCell(*project);
            return cell;
        }
    }
    // The table always gets a cell. A blank default one is returned when there is no project or
    // the dequeued cell is not a MyDonatedProjectCell.
    return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default);
}

std::optional<double> MyDonatedProjectTableAdaptor::heightForRowAtIndexPath(UITableView&,
                                                                            const NSIndexPath& indexPath) {
    // A row without a project collapses to height 0.
    return projectAt(indexPath) ? myDonatedProjectCellHeight : 0.0;
}

void MyDonatedProjectTableAdaptor::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    // Deselects first, even when no project or listener follows.
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto project = projectAt(indexPath);
    auto listener = delegate();
    // The weak delegate may be gone, and it is told only when it opts in.
    if (project && listener && listener->respondsToDidSelectProject())
        listener->adaptorDidSelectProject(*this, project);
}
