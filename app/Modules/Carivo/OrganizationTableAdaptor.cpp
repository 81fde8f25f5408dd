/*
 * Feeds the organization screen's table from OrganizationViewModel::contents through the base
 * class's content rows. Each reload also rebuilds the funds header from the view model's header
 * model. A fund tap travels from the header to reportFund, and on to the delegate if it answers
 * fund clicks.
 */
#include "Modules/Carivo/OrganizationTableAdaptor.h"

#include "Foundation/WeakBind.h"
#include "Modules/Carivo/OrganizationFundsHeaderView.h"
#include "Modules/Carivo/OrganizationTableAdaptorDelegate.h"
#include "Modules/Carivo/OrganizationViewModel.h"

OrganizationTableAdaptor::OrganizationTableAdaptor(const std::shared_ptr<UITableView>& tableView,
                                                   const std::shared_ptr<OrganizationViewModel>& viewModel)
    : DescriptionTableAdaptor(tableView), viewModel_(viewModel) {}

std::shared_ptr<OrganizationTableAdaptor> OrganizationTableAdaptor::create(
    const std::shared_ptr<UITableView>& tableView, const std::shared_ptr<OrganizationViewModel>& viewModel) {
    auto adaptor = std::make_shared<OrganizationTableAdaptor>(tableView, viewModel);
    // No nib of its own is registered here: without an ownCell override, every row goes to the
    // content rows.
    if (tableView) adaptor->prepareTable(*tableView);
    return adaptor;
}

std::vector<std::shared_ptr<NSObject>> OrganizationTableAdaptor::rows() const {
    const auto& model = viewModel_;
    return model ? model->contents : std::vector<std::shared_ptr<NSObject>>{};
}

void OrganizationTableAdaptor::reloadData() {
    auto table = tableView();
    if (!table) return;
    // Rows reload before the header is rebuilt, and the header is made at the table's current
    // width, so each reload lays the fund buttons out again for that width.
    table->reloadData();
    const auto& model = viewModel_;
    OrganizationFundsHeaderView::configureToTableView(*table, model ? model->headerViewModel : nullptr,
                                                      weakBind(this, &OrganizationTableAdaptor::reportFund));
}

void OrganizationTableAdaptor::reportFund(const std::string& fundId) {
    auto delegate = this->delegate();
    // Nothing is reported when the delegate is gone or does not answer fund clicks.
    if (!delegate || !delegate->respondsToFundClick()) return;
    delegate->adaptorFundClick(*this, fundId);
}
