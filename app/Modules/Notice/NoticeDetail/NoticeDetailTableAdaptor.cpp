/*
 * Feeds the detail table its two fixed rows from the view model and sizes them with two off-screen
 * sizing cells taken from the table's own registrations. Each height call configures the matching
 * sizing cell with the current row model, lays it out at the table's width and measures its
 * content view. refreshTable reloads the table and then stores the summed section height, which
 * the controller uses to place the attachment table.
 */
#include "Modules/Notice/NoticeDetail/NoticeDetailTableAdaptor.h"

#include "Modules/Notice/NoticeDetail/NoticeDetailContentCell.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailTitleCell.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailViewModel.h"
#include "UIKit/LayoutResolver.h"

namespace {

enum Row : int64_t { TitleRow = 0, ContentRow = 1, RowCount = 2 };

}  // namespace

void NoticeDetailTableAdaptor::prepareTable(UITableView& tableView) {
    // Without a registered factory the cast yields null, and the fitting heights below then return
    // 0.
    titleTmpCell_ = std::dynamic_pointer_cast<NoticeDetailTitleCell>(
        tableView.dequeueReusableCellWithIdentifier(NoticeDetailTitleCell::kReuseIdentifier));
    contentTmpCell_ = std::dynamic_pointer_cast<NoticeDetailContentCell>(
        tableView.dequeueReusableCellWithIdentifier(NoticeDetailContentCell::kReuseIdentifier));
    tableView.setScrollEnabled(true);
}

void NoticeDetailTableAdaptor::refreshTable() {
    auto table = tableView();
    if (!table) return;
    table->reloadData();
    const double width = table->bounds().size.width;
    // The 2 matches the +1 added to each row's height; for example, a title of 60 and a text of
    // 100 give 60 + 100 + 2 + 10 + 10 = 182.
    sectionHeight_ =
        titleFittingHeight(width) + contentFittingHeight(width) + 2 + kSectionHeaderHeight + kSectionFooterHeight;
}

int64_t NoticeDetailTableAdaptor::numberOfRowsInSection(UITableView&, int64_t) { return RowCount; }

std::shared_ptr<UITableViewCell> NoticeDetailTableAdaptor::cellForRowAtIndexPath(UITableView& tableView,
                                                                                 const NSIndexPath& indexPath) {
    const auto& model = viewModel();
    std::shared_ptr<UITableViewCell> cell;
    if (model && indexPath.row == TitleRow)
        cell = NoticeDetailTitleCell::dequeueConfigured(tableView, indexPath, model->titleModel);
    if (model && indexPath.row == ContentRow)
        cell = NoticeDetailContentCell::dequeueConfigured(tableView, indexPath, model->contentModel);
    // Rows past the two, or a missing view model, get a blank cell.
    return cell ? cell : std::make_shared<UITableViewCell>(UITableViewCellStyle::Default);
}

std::optional<double> NoticeDetailTableAdaptor::heightForRowAtIndexPath(UITableView& tableView,
                                                                        const NSIndexPath& indexPath) {
    const double width = tableView.bounds().size.width;
    if (indexPath.row == TitleRow) return titleFittingHeight(width) + 1;
    if (indexPath.row == ContentRow) return contentFittingHeight(width) + 1;
    return 0.0;
}

double NoticeDetailTableAdaptor::titleFittingHeight(double width) {
    const auto& model = viewModel();
    if (!model || !titleTmpCell_) return 0;
    titleTmpCell_->configureCell(model->titleModel);
    return fittingHeight(*titleTmpCell_, width);
}

double NoticeDetailTableAdaptor::contentFittingHeight(double width) {
    const auto& model = viewModel();
    if (!model || !contentTmpCell_) return 0;
    contentTmpCell_->configureCell(model->contentModel);
    return fittingHeight(*contentTmpCell_, width);
}

double NoticeDetailTableAdaptor::fittingHeight(UITableViewCell& cell, double width) {
    // Only the width changes here. Laying out runs layoutSubviews, which sets the label's wrap
    // width before the content view is measured.
    cell.setBounds(CGRectMake(0, 0, width, cell.bounds().size.height));
    cell.setNeedsLayout();
    cell.layoutIfNeeded();
    return systemLayoutSizeFittingSize(*cell.contentView()).height;
}
