#include "Modules/Notice/NoticeDetail/AccessoryViewController.h"

#include "Common/Logging.h"
#include "Modules/Notice/NoticeDetail/AccessoryCell.h"
#include "Modules/Notice/NoticeDetail/AccessoryRow.h"

AccessoryViewController::AccessoryViewController() : accesTableView_(std::make_shared<UITableView>()) {}

void AccessoryViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    accesTableView_ = std::make_shared<UITableView>(CGRectZero, UITableViewStyle::Plain);
    accesTableView_->setDelegate(sharedAs<AccessoryViewController>());
    accesTableView_->setDataSource(sharedAs<AccessoryViewController>());
    accesTableView_->setScrollEnabled(false);
    accesTableView_->setBounces(false);
}

bool AccessoryViewController::isAttachmentRow(const NSIndexPath& indexPath) const {
    return indexPath.row >= 0 && static_cast<uint64_t>(indexPath.row) < accesDataArr_.size();
}

int64_t AccessoryViewController::numberOfRowsInSection(UITableView&, int64_t) {
    return static_cast<int64_t>(accesDataArr_.size());
}

std::shared_ptr<UITableViewCell> AccessoryViewController::cellForRowAtIndexPath(UITableView& tableView,
                                                                                const NSIndexPath& indexPath) {
    const JSON attachment = isAttachmentRow(indexPath) ? accesDataArr_[static_cast<size_t>(indexPath.row)] : JSON::object();
    return AccessoryRow::cell(tableView, attachment, false);
}

std::optional<double> AccessoryViewController::heightForRowAtIndexPath(UITableView&, const NSIndexPath&) {
    return AccessoryRow::kRowHeight;
}

std::optional<std::string> AccessoryViewController::titleForHeaderInSection(UITableView&, int64_t) {
    return std::string(AccessoryRow::kHeaderTitle);
}

std::optional<double> AccessoryViewController::heightForHeaderInSection(UITableView&, int64_t) {
    return AccessoryRow::kHeaderHeight;
}

void AccessoryViewController::didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    XPLog(indexPath.row);
    if (!isAttachmentRow(indexPath)) return;
    const JSON& attachment = accesDataArr_[static_cast<size_t>(indexPath.row)];
    auto name = attachment.find("name");
    documentName_ = name != attachment.end() && name->is_string() ? name->get<std::string>() : "";
    auto self = sharedAs<AccessoryViewController>();
    AccessoryRow::download(attachment, [self](std::optional<std::string> path, std::optional<NSError> error) {
        if (error || !path) return;
        if (auto shown = AccessoryRow::present(*path, self, self->view().get())) self->documentController_ = shown;
    });
}

std::shared_ptr<UIViewController> AccessoryViewController::documentInteractionControllerViewControllerForPreview(
    UIDocumentInteractionController&) {
    return sharedAs<AccessoryViewController>();
}
