#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Foundation/NSJSONSerialization.h"
#include "Modules/Notice/NoticeDetail/AccessoryTableDataSource.h"
#include "UIKit/UIDocumentInteractionController.h"
#include "UIKit/UITableView.h"

// A self-contained attachment table (its own data source and delegate, not scrolling): the rows of
// `accesDataArr`; a tap downloads the attachment and shows its preview, else its open-in menu. Only
// "JPG" attachments get the picture icon here.
class AccessoryTableView : public UITableView,
                           public AccessoryTableDataSource,
                           public UIDocumentInteractionControllerDelegate {
public:
    // Must be owned by a shared_ptr before it is used as a table: create() wires it up.
    static std::shared_ptr<AccessoryTableView> create(CGRect frame = CGRectZero,
                                                      UITableViewStyle style = UITableViewStyle::Plain);
    AccessoryTableView(CGRect frame = CGRectZero, UITableViewStyle style = UITableViewStyle::Plain);

    // Setting them does not reload the table.
    const std::vector<JSON>& accesDataArr() const { return accesDataArr_; }
    void setAccesDataArr(std::vector<JSON> attachments) { accesDataArr_ = std::move(attachments); }
    const std::string& documentName() const { return documentName_; }
    std::shared_ptr<UIDocumentInteractionController> documentController() const { return documentController_; }

    // The data source's answers, not the table's own queries of the same names.
    using AccessoryTableDataSource::cellForRowAtIndexPath;
    using AccessoryTableDataSource::numberOfRowsInSection;

private:
    const std::vector<JSON>& attachmentRows() const override { return accesDataArr_; }
    void attachmentTapped(const JSON& attachment) override;

    std::vector<JSON> accesDataArr_;
    std::string documentName_;
    std::shared_ptr<UIDocumentInteractionController> documentController_;
};
