/*
 * Feeds the cooperating-organization table from CooperateOrgViewModel's list, one CooperateCell
 * per grid row, all at the same fixed height. Tile taps pass from the cell to itemClickBack as an
 * organization's list index.
 */
#include "Modules/Carivo/CooperateOrgAdaptor.h"

#include "Foundation/WeakBind.h"
#include "Modules/Carivo/CooperateCell.h"
#include "Modules/Carivo/CooperateCellModel.h"
#include "Modules/Carivo/CooperateOrgViewModel.h"
#include "Modules/Carivo/ListIndex.h"

void CooperateOrgAdaptor::prepareTable(UITableView& tableView) {
    tableView.registerClass(
        [](const std::string& identifier) {
            return std::make_shared<CooperateCell>(UITableViewCellStyle::Default, identifier);
        },
        CooperateCell::identifier);
    // The tiles' gaps already divide the rows, so the table draws no lines.
    tableView.setSeparatorStyle(UITableViewCellSeparatorStyle::None);
}

int64_t CooperateOrgAdaptor::numberOfRowsInSection(UITableView&, int64_t) {
    const auto& model = viewModel();
    // Each entry of the list is one grid row, so its size is the row count; with no view model the
    // table is empty.
    return model ? static_cast<int64_t>(model->list.size()) : 0;
}

std::shared_ptr<UITableViewCell> CooperateOrgAdaptor::cellForRowAtIndexPath(UITableView& tableView,
                                                                            const NSIndexPath& indexPath) {
    const auto& model = viewModel();
    auto row = model ? elementAtIndex(model->list, indexPath.row) : nullptr;
    auto cell = std::dynamic_pointer_cast<CooperateCell>(
        tableView.dequeueReusableCellWithIdentifier(CooperateCell::identifier, indexPath));
    // With no row model or no CooperateCell, a blank default cell is returned.
    if (!row || !cell) return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default);
    // The tiles are laid out for the row's width, so the cell takes it first.
    cell->setFrame(CGRectMake(0, 0, tableView.bounds().size.width, CooperateCell::cellHeight()));
    // Lays out the content view at the new width before configCell reads its bounds.
    cell->layoutIfNeeded();
    cell->configCell(*row, indexPath);
    // Set again on every dequeue, so a reused cell reports to this adaptor.
    cell->orgItemBack = weakBind(this, &CooperateOrgAdaptor::reportTap);
    return cell;
}

void CooperateOrgAdaptor::reportTap(int64_t index) {
    if (itemClickBack) itemClickBack(index);
}

// The same height for every row, matching the frame the cell was given above.
std::optional<double> CooperateOrgAdaptor::heightForRowAtIndexPath(UITableView&, const NSIndexPath&) {
    return CooperateCell::cellHeight();
}
