#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Foundation/NSJSONSerialization.h"
#include "UIKit/UIDocumentInteractionController.h"
#include "UIKit/UITableView.h"
#include "UIKit/UIViewController.h"

// A screen with an attachment table like AccessoryTableView's, presenting previews itself. Its table is
// not added to its view, so on its own it shows an empty view.
class AccessoryViewController : public UIViewController,
                                public UITableViewDataSource,
                                public UITableViewDelegate,
                                public UIDocumentInteractionControllerDelegate {
public:
    AccessoryViewController();

    void viewDidLoad() override;

    std::shared_ptr<UITableView> accesTableView() const { return accesTableView_; }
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

    std::shared_ptr<UIViewController> documentInteractionControllerViewControllerForPreview(
        UIDocumentInteractionController&) override;

private:
    bool isAttachmentRow(const NSIndexPath& indexPath) const;

    std::shared_ptr<UITableView> accesTableView_;
    std::vector<JSON> accesDataArr_;
    std::string documentName_;
    std::shared_ptr<UIDocumentInteractionController> documentController_;
};
