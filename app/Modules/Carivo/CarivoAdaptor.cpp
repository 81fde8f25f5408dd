/*
 * Maps the view model's sections onto the table through SectionedTableSource. For each row model
 * it builds a category cell or a menu cell, and gives each kind its fixed height. It forwards
 * category taps to the delegate and runs a menu row's own action on selection. Use create so the
 * adaptor is shared-owned before it registers itself with the table.
 */
#include "Modules/Carivo/CarivoAdaptor.h"

#include "Common/ProjectCategoryItem.h"
#include "Foundation/WeakBind.h"
#include "Modules/Carivo/CarivoAdaptorDelegate.h"
#include "Modules/Carivo/CarivoCategoryCell.h"
#include "Modules/Carivo/CarivoCategoryCellModel.h"
#include "Modules/Carivo/CarivoCommonCell.h"
#include "Modules/Carivo/CarivoCommonCellModel.h"
#include "Modules/Carivo/CarivoViewModel.h"

namespace {

std::shared_ptr<UITableViewCell> plainCell() {
    return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default);
}

}  // namespace

CarivoAdaptor::CarivoAdaptor(const std::shared_ptr<UITableView>& tableView,
                             const std::shared_ptr<CarivoViewModel>& viewModel)
    : SectionedTableSource(kSectionHeaderHeight, kSectionFooterHeight), tableView_(tableView), viewModel_(viewModel) {}

std::shared_ptr<CarivoAdaptor> CarivoAdaptor::create(const std::shared_ptr<UITableView>& tableView,
                                                     const std::shared_ptr<CarivoViewModel>& viewModel) {
    auto adaptor = std::make_shared<CarivoAdaptor>(tableView, viewModel);
    // prepareTable hands the table a shared pointer to this adaptor. That is only possible once
    // make_shared has finished, so it cannot run in the constructor.
    if (tableView) adaptor->prepareTable(*tableView);
    return adaptor;
}

void CarivoAdaptor::prepareTable(UITableView& tableView) {
    tableView.registerClass(
        [](const std::string& identifier) {
            return std::make_shared<CarivoCategoryCell>(UITableViewCellStyle::Default, identifier);
        },
        CarivoCategoryCell::kReuseIdentifier);
    auto self = sharedAs<CarivoAdaptor>();
    tableView.setDataSource(self);
    tableView.setDelegate(self);
}

void CarivoAdaptor::refreshTable() {
    if (auto table = tableView_.lock()) table->reloadData();
}

const std::vector<SectionedTableSource::Section>& CarivoAdaptor::tableSections() const {
    // A static empty list lets the method return a reference even when there is no view model.
    static const std::vector<Section> none;
    return viewModel_ ? viewModel_->sections : none;
}

std::shared_ptr<UITableViewCell> CarivoAdaptor::cellForRowAtIndexPath(UITableView& tableView,
                                                                      const NSIndexPath& indexPath) {
    auto row = rowAt(indexPath);
    if (auto categories = std::dynamic_pointer_cast<CarivoCategoryCellModel>(row)) {
        if (auto cell = std::dynamic_pointer_cast<CarivoCategoryCell>(
                tableView.dequeueReusableCellWithIdentifier(CarivoCategoryCell::kReuseIdentifier, indexPath))) {
            cell->configure(*categories, tableView.bounds().size.width);
            // Set on every configure, so a dequeued cell always reports to this adaptor.
            cell->categoryButtonClickCallBack = weakBind(this, &CarivoAdaptor::reportCategory);
            return cell;
        }
    } else if (auto menu = std::dynamic_pointer_cast<CarivoCommonCellModel>(row)) {
        if (auto cell = CarivoCommonCell::dequeueConfigured(tableView, indexPath, *menu)) return cell;
    }
    // Rows of another type, or a dequeue that gives no matching cell, fall back to an empty
    // default cell instead of returning null.
    return plainCell();
}

void CarivoAdaptor::reportCategory(const std::shared_ptr<ProjectCategoryItem>& category) {
    auto delegate = this->delegate();
    // A delegate that is gone, or that does not answer true from respondsToDidClickCategory, gets
    // no call.
    if (!delegate || !delegate->respondsToDidClickCategory()) return;
    delegate->adaptorDidClickCategory(*this, category);
}

std::optional<double> CarivoAdaptor::heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    auto row = rowAt(indexPath);
    if (std::dynamic_pointer_cast<CarivoCategoryCellModel>(row)) return CarivoCategoryCell::cellHeight;
    if (std::dynamic_pointer_cast<CarivoCommonCellModel>(row)) return CarivoCommonCell::cellHeight;
    // Any other row gets a zero height, matching the plain cell returned for it.
    return 0.0;
}

void CarivoAdaptor::rowWasSelected(const std::shared_ptr<NSObject>& row) {
    auto menu = std::dynamic_pointer_cast<CarivoCommonCellModel>(row);
    // Selecting a category row does nothing; only menu rows that have an action respond to
    // selection.
    if (menu && menu->clickCallBack) menu->clickCallBack();
}
