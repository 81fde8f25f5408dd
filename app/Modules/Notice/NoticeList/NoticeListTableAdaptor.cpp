/*
 * Serves the notice list's one-section table from the view model's `list`. Rows are dequeued
 * already configured with their notice, heights are measured by laying out the one sizing cell
 * taken in `prepareTable`, and taps are passed on to the delegate. Every row access first goes
 * through `isListRow`, so a missing view model or an out-of-range index gives zero rows, a plain
 * cell or a height of 0 instead of indexing past `list`.
 */
#include "Modules/Notice/NoticeList/NoticeListTableAdaptor.h"

#include "Modules/Notice/NoticeList/NoticeListCell.h"
#include "Modules/Notice/NoticeList/NoticeListTableAdaptorDelegate.h"
#include "Modules/Notice/NoticeList/NoticeListViewModel.h"
#include "UIKit/LayoutResolver.h"

void NoticeListTableAdaptor::prepareTable(UITableView& tableView) {
    // The cast gives null when the dequeued cell is not a `NoticeListCell`; every height is then
    // 0.
    tmpCell_ = std::dynamic_pointer_cast<NoticeListCell>(
        tableView.dequeueReusableCellWithIdentifier(NoticeListCell::kReuseIdentifier));
}

size_t NoticeListTableAdaptor::rowCount() const {
    const auto& model = viewModel();
    return model ? model->list.size() : 0;
}

bool NoticeListTableAdaptor::isListRow(const NSIndexPath& indexPath) const {
    // Negative rows are rejected before the unsigned cast, so a row of -1 cannot wrap round to a
    // huge value.
    return indexPath.row >= 0 && static_cast<uint64_t>(indexPath.row) < rowCount();
}

int64_t NoticeListTableAdaptor::numberOfRowsInSection(UITableView&, int64_t) {
    return static_cast<int64_t>(rowCount());
}

std::shared_ptr<UITableViewCell> NoticeListTableAdaptor::cellForRowAtIndexPath(UITableView& tableView,
                                                                               const NSIndexPath& indexPath) {
    if (isListRow(indexPath)) {
        const auto& notice = viewModel()->list[static_cast<size_t>(indexPath.row)];
        if (auto cell = NoticeListCell::dequeueConfigured(tableView, indexPath, notice)) return cell;
    }
    // The table must always get a cell, so an out-of-range row or a failed dequeue still returns a
    // plain one.
    return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default);
}

std::optional<double> NoticeListTableAdaptor::heightForRowAtIndexPath(UITableView& tableView,
                                                                      const NSIndexPath& indexPath) {
    if (!isListRow(indexPath) || !tmpCell_) return 0.0;
    // The sizing cell takes this row's notice and the table's width while keeping its own height,
    // then lays out. The result is one point more than the content's fitted height, e.g. 79 gives
    // 80.
    tmpCell_->configureCell(viewModel()->list[static_cast<size_t>(indexPath.row)]);
    tmpCell_->setBounds(CGRectMake(0, 0, tableView.bounds().size.width, tmpCell_->bounds().size.height));
    tmpCell_->setNeedsLayout();
    tmpCell_->layoutIfNeeded();
    return systemLayoutSizeFittingSize(*tmpCell_->contentView()).height + 1;
}

void NoticeListTableAdaptor::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    // Deselection comes before the range check, so even a tap outside the list is unhighlighted.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (!isListRow(indexPath)) return;
    auto listener = delegate();
    // Nothing is sent when there is no delegate or it declines the callback.
    if (!listener || !listener->respondsToDidSelectModel()) return;
    listener->adaptor(*this, viewModel()->list[static_cast<size_t>(indexPath.row)]);
}
