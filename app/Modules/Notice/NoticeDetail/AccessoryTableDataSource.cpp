/*
 * Answers the table's callbacks from the subclass's attachmentRows(): one section with one row per
 * entry, fixed row and header heights, the header title, and cells built by AccessoryRow::cell.
 * isAttachmentRow bounds-checks each index path. A row outside the list gets a cell built from an
 * empty object, and a tap on it is dropped before attachmentTapped.
 */
#include "Modules/Notice/NoticeDetail/AccessoryTableDataSource.h"

#include "Common/Logging.h"
#include "Modules/Notice/NoticeDetail/AccessoryCell.h"
#include "Modules/Notice/NoticeDetail/AccessoryRow.h"

bool AccessoryTableDataSource::isAttachmentRow(const NSIndexPath& indexPath) const {
    // Negative rows are rejected before the cast to unsigned, so -1 cannot wrap into a huge index.
    return indexPath.row >= 0 && static_cast<uint64_t>(indexPath.row) < attachmentRows().size();
}

int64_t AccessoryTableDataSource::numberOfRowsInSection(UITableView&, int64_t) {
    return static_cast<int64_t>(attachmentRows().size());
}

std::shared_ptr<UITableViewCell> AccessoryTableDataSource::cellForRowAtIndexPath(UITableView& tableView,
                                                                                 const NSIndexPath& indexPath) {
    const JSON attachment =
        isAttachmentRow(indexPath) ? attachmentRows()[static_cast<size_t>(indexPath.row)] : JSON::object();
    return AccessoryRow::cell(tableView, attachment, showsWidePictureTypes());
}

std::optional<double> AccessoryTableDataSource::heightForRowAtIndexPath(UITableView&, const NSIndexPath&) {
    return AccessoryRow::kRowHeight;
}

std::optional<std::string> AccessoryTableDataSource::titleForHeaderInSection(UITableView&, int64_t) {
    return std::string(AccessoryRow::kHeaderTitle);
}

std::optional<double> AccessoryTableDataSource::heightForHeaderInSection(UITableView&, int64_t) {
    return AccessoryRow::kHeaderHeight;
}

void AccessoryTableDataSource::didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    // Logs every tapped row, including rows that the next check drops.
    XPLog(indexPath.row);
    if (!isAttachmentRow(indexPath)) return;
    attachmentTapped(attachmentRows()[static_cast<size_t>(indexPath.row)]);
}
