/*
 * Runs the same tap, download and present flow as AccessoryTableView, but with the controller as
 * its table's delegate and data source. It presents from its own view. Through
 * documentInteractionControllerViewControllerForPreview it names itself as the controller the
 * preview is shown from.
 */
#include "Modules/Notice/NoticeDetail/AccessoryViewController.h"

#include "Common/Logging.h"
#include "Modules/Notice/NoticeDetail/AccessoryCell.h"
#include "Modules/Notice/NoticeDetail/AccessoryRow.h"

AccessoryViewController::AccessoryViewController() : accesTableView_(std::make_shared<UITableView>()) {}

void AccessoryViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    // Replaces the table made in the constructor. sharedAs requires that a shared_ptr already owns
    // the controller when the view loads.
    accesTableView_ = std::make_shared<UITableView>(CGRectZero, UITableViewStyle::Plain);
    accesTableView_->setDelegate(sharedAs<AccessoryViewController>());
    accesTableView_->setDataSource(sharedAs<AccessoryViewController>());
    accesTableView_->setScrollEnabled(false);
    accesTableView_->setBounces(false);
}

void AccessoryViewController::attachmentTapped(const JSON& attachment) {
    auto name = attachment.find("name");
    documentName_ = name != attachment.end() && name->is_string() ? name->get<std::string>() : "";
    auto self = sharedAs<AccessoryViewController>();
    // The captured strong pointer keeps the controller alive until the download finishes.
    AccessoryRow::download(attachment, [self](std::optional<std::string> path, std::optional<NSError> error) {
        if (error || !path) return;
        // The fallback open-in menu is anchored to the bounds of this controller's view.
        if (auto shown = AccessoryRow::present(*path, self, self->view().get())) self->documentController_ = shown;
    });
}

std::shared_ptr<UIViewController> AccessoryViewController::documentInteractionControllerViewControllerForPreview(
    UIDocumentInteractionController&) {
    // Previews are shown from this controller.
    return sharedAs<AccessoryViewController>();
}
