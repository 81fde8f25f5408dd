#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Foundation/NSJSONSerialization.h"
#include "Modules/Notice/NoticeDetail/AccessoryTableDataSource.h"
#include "UIKit/UIDocumentInteractionController.h"
#include "UIKit/UITableView.h"
#include "UIKit/UIViewController.h"

// A screen with an attachment table like AccessoryTableView's, presenting previews itself. Its table is
// not added to its view, so on its own it shows an empty view.
class AccessoryViewController : public UIViewController,
                                public AccessoryTableDataSource,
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

    std::shared_ptr<UIViewController> documentInteractionControllerViewControllerForPreview(
        UIDocumentInteractionController&) override;

private:
    const std::vector<JSON>& attachmentRows() const override { return accesDataArr_; }
    void attachmentTapped(const JSON& attachment) override;

    std::shared_ptr<UITableView> accesTableView_;
    std::vector<JSON> accesDataArr_;
    std::string documentName_;
    std::shared_ptr<UIDocumentInteractionController> documentController_;
};
