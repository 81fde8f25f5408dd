#include "Modules/Notice/NoticeList/NoticeListTableAdaptor.h"

#include "Modules/Notice/NoticeList/NoticeListCell.h"
#include "Modules/Notice/NoticeList/NoticeListTableAdaptorDelegate.h"
#include "Modules/Notice/NoticeList/NoticeListViewModel.h"
#include "UIKit/LayoutResolver.h"

NoticeListTableAdaptor::NoticeListTableAdaptor(const std::shared_ptr<UITableView>& tableView,
                                               const std::shared_ptr<NoticeListViewModel>& viewModel)
    : tableView_(tableView), viewModel_(viewModel) {}

std::shared_ptr<NoticeListTableAdaptor> NoticeListTableAdaptor::create(
    const std::shared_ptr<UITableView>& tableView, const std::shared_ptr<NoticeListViewModel>& viewModel) {
    auto adaptor = std::make_shared<NoticeListTableAdaptor>(tableView, viewModel);
    if (tableView) {
        adaptor->tmpCell_ = std::dynamic_pointer_cast<NoticeListCell>(
            tableView->dequeueReusableCellWithIdentifier(NoticeListCell::kReuseIdentifier));
        tableView->setDataSource(adaptor);
        tableView->setDelegate(adaptor);
    }
    return adaptor;
}

void NoticeListTableAdaptor::refreshTable() {
    if (auto table = tableView_.lock()) table->reloadData();
}

size_t NoticeListTableAdaptor::rowCount() const {
    auto model = viewModel_.lock();
    return model ? model->list.size() : 0;
}

bool NoticeListTableAdaptor::isListRow(const NSIndexPath& indexPath) const {
    return indexPath.row >= 0 && static_cast<uint64_t>(indexPath.row) < rowCount();
}

int64_t NoticeListTableAdaptor::numberOfRowsInSection(UITableView&, int64_t) {
    return static_cast<int64_t>(rowCount());
}

std::shared_ptr<UITableViewCell> NoticeListTableAdaptor::cellForRowAtIndexPath(UITableView& tableView,
                                                                               const NSIndexPath& indexPath) {
    if (isListRow(indexPath)) {
        auto cell = std::dynamic_pointer_cast<NoticeListCell>(
            tableView.dequeueReusableCellWithIdentifier(NoticeListCell::kReuseIdentifier, indexPath));
        if (cell) {
            cell->configureCell(viewModel_.lock()->list[static_cast<size_t>(indexPath.row)]);
            return cell;
        }
    }
    return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default);
}

std::optional<double> NoticeListTableAdaptor::heightForRowAtIndexPath(UITableView& tableView,
                                                                      const NSIndexPath& indexPath) {
    if (!isListRow(indexPath) || !tmpCell_) return 0.0;
    tmpCell_->configureCell(viewModel_.lock()->list[static_cast<size_t>(indexPath.row)]);
    tmpCell_->setBounds(CGRectMake(0, 0, tableView.bounds().size.width, tmpCell_->bounds().size.height));
    tmpCell_->setNeedsLayout();
    tmpCell_->layoutIfNeeded();
    return systemLayoutSizeFittingSize(*tmpCell_->contentView()).height + 1;
}

void NoticeListTableAdaptor::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (!isListRow(indexPath)) return;
    auto listener = delegate();
    if (!listener || !listener->respondsToDidSelectModel()) return;
    listener->adaptor(*this, viewModel_.lock()->list[static_cast<size_t>(indexPath.row)]);
}
