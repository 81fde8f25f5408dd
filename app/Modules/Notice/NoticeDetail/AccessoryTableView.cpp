/*
 * A table that is its own data source and delegate, which is why create() must wire it through a
 * shared_ptr. A tap records the attachment's name and starts its download. When a path arrives,
 * the file is presented from the table's bounds, and the controller is kept in
 * documentController_.
 */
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
    // Delegate and data source both point at the table itself.
    table->setDelegate(table);
    table->setDataSource(table);
    return table;
}

void AccessoryTableView::attachmentTapped(const JSON& attachment) {
    auto name = attachment.find("name");
    // A missing or non-string "name" leaves documentName_ empty. download then refuses such an
    // attachment.
    documentName_ = name != attachment.end() && name->is_string() ? name->get<std::string>() : "";
    auto self = sharedAs<AccessoryTableView>();
    // The captured strong pointer keeps the table alive until the download finishes.
    AccessoryRow::download(attachment, [self](std::optional<std::string> path, std::optional<NSError> error) {
        // A failed download is dropped here without a message.
        if (error || !path) return;
        if (auto shown = AccessoryRow::present(*path, self, self.get())) self->documentController_ = shown;
    });
}
