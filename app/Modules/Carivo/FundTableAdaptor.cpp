#include "Modules/Carivo/FundTableAdaptor.h"

#include "Modules/Carivo/FundOrganizationCell.h"
#include "Modules/Carivo/FundOrganizationCellModel.h"
#include "Modules/Carivo/FundViewModel.h"
#include "Modules/Carivo/ListIndex.h"
#include "Modules/Detail/DetailContentRows.h"
#include "Resources/Nibs/FundOrganizationCellNib.h"
#include "UIKit/NSBundle.h"
#include "UIKit/UINib.h"

FundTableAdaptor::FundTableAdaptor(const std::shared_ptr<UITableView>& tableView,
                                   const std::shared_ptr<FundViewModel>& viewModel)
    : tableView_(tableView), viewModel_(viewModel) {}

FundTableAdaptor::~FundTableAdaptor() = default;

std::shared_ptr<FundTableAdaptor> FundTableAdaptor::create(const std::shared_ptr<UITableView>& tableView,
                                                           const std::shared_ptr<FundViewModel>& viewModel) {
    auto adaptor = std::make_shared<FundTableAdaptor>(tableView, viewModel);
    if (tableView) adaptor->prepareTable(*tableView);
    return adaptor;
}

void FundTableAdaptor::prepareTable(UITableView& tableView) {
    if (!UINib::hasNibNamed(FundOrganizationCell::identifier)) registerFundOrganizationCellNib();
    tableView.registerNib(UINib::nibWithName(FundOrganizationCell::identifier, NSBundle::mainBundle()),
                          FundOrganizationCell::identifier);
    contentRows_ = std::make_unique<DetailContentRows>(tableView);
    auto self = sharedAs<FundTableAdaptor>();
    tableView.setDataSource(self);
    tableView.setDelegate(self);
}

void FundTableAdaptor::reloadData() {
    if (auto table = tableView_.lock()) table->reloadData();
}

std::shared_ptr<NSObject> FundTableAdaptor::contentAt(const NSIndexPath& indexPath) const {
    auto model = viewModel_.lock();
    return model ? elementAtIndex(model->contents, indexPath.row) : nullptr;
}

int64_t FundTableAdaptor::numberOfRowsInSection(UITableView&, int64_t) {
    auto model = viewModel_.lock();
    return model ? static_cast<int64_t>(model->contents.size()) : 0;
}

std::shared_ptr<UITableViewCell> FundTableAdaptor::cellForRowAtIndexPath(UITableView& tableView,
                                                                         const NSIndexPath& indexPath) {
    auto content = contentAt(indexPath);
    if (auto organization = std::dynamic_pointer_cast<FundOrganizationCellModel>(content)) {
        if (auto cell = std::dynamic_pointer_cast<FundOrganizationCell>(
                tableView.dequeueReusableCellWithIdentifier(FundOrganizationCell::identifier, indexPath))) {
            cell->configureCell(*organization);
            return cell;
        }
    } else if (auto cell = contentRows_ ? contentRows_->cell(tableView, content, indexPath) : nullptr) {
        return cell;
    }
    return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default);
}

std::optional<double> FundTableAdaptor::heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    auto content = contentAt(indexPath);
    if (std::dynamic_pointer_cast<FundOrganizationCellModel>(content)) return FundOrganizationCell::cellHeight;
    if (!contentRows_) return 0.0;
    return contentRows_->height(content).value_or(0.0);
}
