#include "Modules/Carivo/OrganizationTableAdaptor.h"

#include "Foundation/WeakBind.h"
#include "Modules/Carivo/ListIndex.h"
#include "Modules/Carivo/OrganizationFundsHeaderView.h"
#include "Modules/Carivo/OrganizationTableAdaptorDelegate.h"
#include "Modules/Carivo/OrganizationViewModel.h"
#include "Modules/Detail/DetailContentRows.h"

OrganizationTableAdaptor::OrganizationTableAdaptor(const std::shared_ptr<UITableView>& tableView,
                                                   const std::shared_ptr<OrganizationViewModel>& viewModel)
    : tableView_(tableView), viewModel_(viewModel) {}

OrganizationTableAdaptor::~OrganizationTableAdaptor() = default;

std::shared_ptr<OrganizationTableAdaptor> OrganizationTableAdaptor::create(
    const std::shared_ptr<UITableView>& tableView, const std::shared_ptr<OrganizationViewModel>& viewModel) {
    auto adaptor = std::make_shared<OrganizationTableAdaptor>(tableView, viewModel);
    if (tableView) adaptor->prepareTable(*tableView);
    return adaptor;
}

void OrganizationTableAdaptor::prepareTable(UITableView& tableView) {
    contentRows_ = std::make_unique<DetailContentRows>(tableView);
    auto self = sharedAs<OrganizationTableAdaptor>();
    tableView.setDataSource(self);
    tableView.setDelegate(self);
}

void OrganizationTableAdaptor::reloadData() {
    auto table = tableView_.lock();
    if (!table) return;
    table->reloadData();
    auto model = viewModel_.lock();
    OrganizationFundsHeaderView::configureToTableView(*table, model ? model->headerViewModel : nullptr,
                                                      weakBind(this, &OrganizationTableAdaptor::reportFund));
}

void OrganizationTableAdaptor::reportFund(const std::string& fundId) {
    auto delegate = delegate_.lock();
    if (!delegate || !delegate->respondsToFundClick()) return;
    delegate->adaptorFundClick(*this, fundId);
}

std::shared_ptr<NSObject> OrganizationTableAdaptor::contentAt(const NSIndexPath& indexPath) const {
    auto model = viewModel_.lock();
    return model ? elementAtIndex(model->contents, indexPath.row) : nullptr;
}

int64_t OrganizationTableAdaptor::numberOfRowsInSection(UITableView&, int64_t) {
    auto model = viewModel_.lock();
    return model ? static_cast<int64_t>(model->contents.size()) : 0;
}

std::shared_ptr<UITableViewCell> OrganizationTableAdaptor::cellForRowAtIndexPath(UITableView& tableView,
                                                                                 const NSIndexPath& indexPath) {
    auto cell = contentRows_ ? contentRows_->cell(tableView, contentAt(indexPath), indexPath) : nullptr;
    return cell ? cell : std::make_shared<UITableViewCell>(UITableViewCellStyle::Default);
}

std::optional<double> OrganizationTableAdaptor::heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    if (!contentRows_) return 0.0;
    return contentRows_->height(contentAt(indexPath)).value_or(0.0);
}
