/*
 * Feeds the fund screen's table from FundViewModel::contents. The organization row model is drawn
 * here with FundOrganizationCell at its fixed height; every other row falls through to the base
 * class's content rows. create registers the cell's nib, building it first if needed, before
 * prepareTable, so the table can dequeue the cell by its reuse identifier.
 */
#include "Modules/Carivo/FundTableAdaptor.h"

#include "Modules/Carivo/FundOrganizationCell.h"
#include "Modules/Carivo/FundOrganizationCellModel.h"
#include "Modules/Carivo/FundOrganizationCellNib.h"
#include "Modules/Carivo/FundViewModel.h"
#include "UIKit/NSBundle.h"
#include "UIKit/UINib.h"

FundTableAdaptor::FundTableAdaptor(const std::shared_ptr<UITableView>& tableView,
                                   const std::shared_ptr<FundViewModel>& viewModel)
    : DescriptionTableAdaptor(tableView), viewModel_(viewModel) {}

std::shared_ptr<FundTableAdaptor> FundTableAdaptor::create(const std::shared_ptr<UITableView>& tableView,
                                                           const std::shared_ptr<FundViewModel>& viewModel) {
    auto adaptor = std::make_shared<FundTableAdaptor>(tableView, viewModel);
    // Without a table, the adaptor is returned with no nib registered and serves no table, though
    // it still reads rows from the view model.
    if (!tableView) return adaptor;
    // The nib is built only when none of that name exists, so a later fund screen reuses the
    // registration made by the first.
    if (!UINib::hasNibNamed(FundOrganizationCell::kReuseIdentifier)) registerFundOrganizationCellNib();
    tableView->registerNib(UINib::nibWithName(FundOrganizationCell::kReuseIdentifier, NSBundle::mainBundle()),
                           FundOrganizationCell::kReuseIdentifier);
    adaptor->prepareTable(*tableView);
    return adaptor;
}

void FundTableAdaptor::reloadData() {
    if (auto table = tableView()) table->reloadData();
}

std::vector<std::shared_ptr<NSObject>> FundTableAdaptor::rows() const {
    const auto& model = viewModel_;
    // A null view model yields no rows, and the table shows nothing.
    return model ? model->contents : std::vector<std::shared_ptr<NSObject>>{};
}

std::shared_ptr<UITableViewCell> FundTableAdaptor::ownCell(UITableView& tableView, const std::shared_ptr<NSObject>& row,
                                                           const NSIndexPath& indexPath) {
    // The cast picks out the organization row. Any other model returns nullptr, so the base class
    // passes it to the content rows.
    auto organization = std::dynamic_pointer_cast<FundOrganizationCellModel>(row);
    if (!organization) return nullptr;
    return FundOrganizationCell::dequeueConfigured(tableView, indexPath, *organization);
}

std::optional<double> FundTableAdaptor::ownHeight(const std::shared_ptr<NSObject>& row) {
    // This matches the type test in ownCell. A row drawn here always gets the cell's 50-point
    // height, and every other row's height comes from the content rows.
    if (std::dynamic_pointer_cast<FundOrganizationCellModel>(row)) return FundOrganizationCell::cellHeight;
    return std::nullopt;
}
