#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Foundation/NSJSONSerialization.h"
#include "UIKit/UIDocumentInteractionController.h"
#include "UIKit/UITableView.h"

// A self-contained attachment table (its own data source and delegate, not scrolling): the rows of
// `accesDataArr`; a tap downloads the attachment and shows its preview, else its open-in menu. Only
// "JPG" attachments get the picture icon here.
class AccessoryTableView : public UITableView,
                           public UITableViewDataSource,
                           public UITableViewDelegate,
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

    int64_t numberOfSectionsInTableView(UITableView&) override { return 1; }
    int64_t numberOfRowsInSection(UITableView& tableView, int64_t section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override;
    std::optional<std::string> titleForHeaderInSection(UITableView&, int64_t) override;
    std::optional<double> heightForHeaderInSection(UITableView&, int64_t) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

private:
    bool isAttachmentRow(const NSIndexPath& indexPath) const;

    std::vector<JSON> accesDataArr_;
    std::string documentName_;
    std::shared_ptr<UIDocumentInteractionController> documentController_;
};
