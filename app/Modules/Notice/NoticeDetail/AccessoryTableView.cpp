#include "Modules/Notice/NoticeDetail/AccessoryTableView.h"

#include "Common/Logging.h"
#include "Modules/Notice/NoticeDetail/AccessoryCell.h"
#include "Modules/Notice/NoticeDetail/AccessoryRow.h"

AccessoryTableView::AccessoryTableView(CGRect frame, UITableViewStyle style) : UITableView(frame, style) {
    setScrollEnabled(false);
    setBounces(false);
}

std::shared_ptr<AccessoryTableView> AccessoryTableView::create(CGRect frame, UITableViewStyle style) {
    auto table = std::make_shared<AccessoryTableView>(frame, style);
    table->setDelegate(table);
    table->setDataSource(table);
    return table;
}

bool AccessoryTableView::isAttachmentRow(const NSIndexPath& indexPath) const {
    return indexPath.row >= 0 && static_cast<uint64_t>(indexPath.row) < accesDataArr_.size();
}

int64_t AccessoryTableView::numberOfRowsInSection(UITableView&, int64_t) {
    return static_cast<int64_t>(accesDataArr_.size());
}

std::shared_ptr<UITableViewCell> AccessoryTableView::cellForRowAtIndexPath(UITableView& tableView,
                                                                           const NSIndexPath& indexPath) {
    const JSON attachment = isAttachmentRow(indexPath) ? accesDataArr_[static_cast<size_t>(indexPath.row)] : JSON::object();
    return AccessoryRow::cell(tableView, attachment, false);
}

std::optional<double> AccessoryTableView::heightForRowAtIndexPath(UITableView&, const NSIndexPath&) {
    return AccessoryRow::kRowHeight;
}

std::optional<std::string> AccessoryTableView::titleForHeaderInSection(UITableView&, int64_t) {
    return std::string(AccessoryRow::kHeaderTitle);
}

std::optional<double> AccessoryTableView::heightForHeaderInSection(UITableView&, int64_t) {
    return AccessoryRow::kHeaderHeight;
}

void AccessoryTableView::didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    XPLog(indexPath.row);
    if (!isAttachmentRow(indexPath)) return;
    const JSON& attachment = accesDataArr_[static_cast<size_t>(indexPath.row)];
    auto name = attachment.find("name");
    documentName_ = name != attachment.end() && name->is_string() ? name->get<std::string>() : "";
    auto self = sharedAs<AccessoryTableView>();
    AccessoryRow::download(attachment, [self](std::optional<std::string> path, std::optional<NSError> error) {
        if (error || !path) return;
        if (auto shown = AccessoryRow::present(*path, self, self.get())) self->documentController_ = shown;
    });
}
