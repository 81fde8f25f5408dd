#include "Modules/Notice/NoticeDetail/NoticeDetailTableAdaptor.h"

#include "Modules/Notice/NoticeDetail/NoticeDetailContentCell.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailTitleCell.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailViewModel.h"
#include "UIKit/LayoutResolver.h"

namespace {

enum Row : int64_t { TitleRow = 0, ContentRow = 1, RowCount = 2 };

}  // namespace

NoticeDetailTableAdaptor::NoticeDetailTableAdaptor(const std::shared_ptr<UITableView>& tableView,
                                                   const std::shared_ptr<NoticeDetailViewModel>& viewModel)
    : tableView_(tableView), viewModel_(viewModel) {}

std::shared_ptr<NoticeDetailTableAdaptor> NoticeDetailTableAdaptor::create(
    const std::shared_ptr<UITableView>& tableView, const std::shared_ptr<NoticeDetailViewModel>& viewModel) {
    auto adaptor = std::make_shared<NoticeDetailTableAdaptor>(tableView, viewModel);
    if (!tableView) return adaptor;
    adaptor->titleTmpCell_ = std::dynamic_pointer_cast<NoticeDetailTitleCell>(
        tableView->dequeueReusableCellWithIdentifier(NoticeDetailTitleCell::kReuseIdentifier));
    adaptor->contentTmpCell_ = std::dynamic_pointer_cast<NoticeDetailContentCell>(
        tableView->dequeueReusableCellWithIdentifier(NoticeDetailContentCell::kReuseIdentifier));
    tableView->setDataSource(adaptor);
    tableView->setDelegate(adaptor);
    tableView->setScrollEnabled(true);
    return adaptor;
}

void NoticeDetailTableAdaptor::refreshTable() {
    auto table = tableView_.lock();
    if (!table) return;
    table->reloadData();
    const double width = table->bounds().size.width;
    sectionHeight_ =
        titleFittingHeight(width) + contentFittingHeight(width) + 2 + kSectionHeaderHeight + kSectionFooterHeight;
}

int64_t NoticeDetailTableAdaptor::numberOfRowsInSection(UITableView&, int64_t) { return RowCount; }

std::shared_ptr<UITableViewCell> NoticeDetailTableAdaptor::cellForRowAtIndexPath(UITableView& tableView,
                                                                                 const NSIndexPath& indexPath) {
    const auto& model = viewModel_;
    if (model && indexPath.row == TitleRow) {
        if (auto cell = std::dynamic_pointer_cast<NoticeDetailTitleCell>(
                tableView.dequeueReusableCellWithIdentifier(NoticeDetailTitleCell::kReuseIdentifier, indexPath))) {
            cell->configureCell(model->titleModel);
            return cell;
        }
    }
    if (model && indexPath.row == ContentRow) {
        if (auto cell = std::dynamic_pointer_cast<NoticeDetailContentCell>(
                tableView.dequeueReusableCellWithIdentifier(NoticeDetailContentCell::kReuseIdentifier, indexPath))) {
            cell->configureCell(model->contentModel);
            return cell;
        }
    }
    return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default);
}

std::optional<double> NoticeDetailTableAdaptor::heightForRowAtIndexPath(UITableView& tableView,
                                                                        const NSIndexPath& indexPath) {
    const double width = tableView.bounds().size.width;
    if (indexPath.row == TitleRow) return titleFittingHeight(width) + 1;
    if (indexPath.row == ContentRow) return contentFittingHeight(width) + 1;
    return 0.0;
}

double NoticeDetailTableAdaptor::titleFittingHeight(double width) {
    const auto& model = viewModel_;
    if (!model || !titleTmpCell_) return 0;
    titleTmpCell_->configureCell(model->titleModel);
    return fittingHeight(*titleTmpCell_, width);
}

double NoticeDetailTableAdaptor::contentFittingHeight(double width) {
    const auto& model = viewModel_;
    if (!model || !contentTmpCell_) return 0;
    contentTmpCell_->configureCell(model->contentModel);
    return fittingHeight(*contentTmpCell_, width);
}

double NoticeDetailTableAdaptor::fittingHeight(UITableViewCell& cell, double width) {
    cell.setBounds(CGRectMake(0, 0, width, cell.bounds().size.height));
    cell.setNeedsLayout();
    cell.layoutIfNeeded();
    return systemLayoutSizeFittingSize(*cell.contentView()).height;
}
