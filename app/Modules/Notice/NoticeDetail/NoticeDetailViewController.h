#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Common/BaseViewController.h"
#include "Foundation/NSError.h"
#include "Foundation/NSJSONSerialization.h"
#include "Modules/Notice/NoticeDetail/AccessoryTableDataSource.h"
#include "UIKit/UIDocumentInteractionController.h"
#include "UIKit/UITableView.h"

class AccessoryTableView;
class AccessoryViewController;
class NoticeDetailTableAdaptor;
class NoticeDetailViewModel;

// "公示详情": one notice (title, date, publisher, text) with its attachments in a table under it (the
// main table's footer view). A tap on an attachment downloads it into the documents folder and shows
// its preview, or its open-in menu when no preview can be shown; a failed download shows a toast.
// Made from the "Main" storyboard scene "NoticeDetailViewController", whose view builder connects
// `tableView` and registers the two row prototypes.
class NoticeDetailViewController : public BaseViewController,
                                   public AccessoryTableDataSource,
                                   public UIDocumentInteractionControllerDelegate {
public:
    static constexpr const char* kSceneIdentifier = "NoticeDetailViewController";
    static constexpr double kAttachmentTableExtraHeight = 50;

    NoticeDetailViewController();
    ~NoticeDetailViewController() override;

    void viewDidLoad() override;
    // Loads the notice again (the error overlay's tap).
    void retryRequest() override;

    const std::string& noticeId() const { return noticeId_; }
    void setNoticeId(const std::string& noticeId) { noticeId_ = noticeId; }
    std::shared_ptr<UITableView> tableView() const { return tableView_.lock(); }
    void setTableView(const std::shared_ptr<UITableView>& tableView) { tableView_ = tableView; }
    std::shared_ptr<NoticeDetailViewModel> viewModel() const { return viewModel_; }
    std::shared_ptr<NoticeDetailTableAdaptor> adaptor() const { return adaptor_; }
    double accessoryViewOriginY() const { return accessoryViewOriginY_; }
    const std::vector<JSON>& accessoryDataArr() const { return accessoryDataArr_; }
    std::shared_ptr<UITableView> currentAccessoryTabView() const { return currentAccessoryTabView_; }
    std::shared_ptr<AccessoryTableView> accessoryView() const { return accessoryView_; }
    std::shared_ptr<AccessoryViewController> accesViewController() const { return accesViewController_; }
    // The attachment table, made on first use: width of the screen, attachments x 60 + 50 high.
    std::shared_ptr<UITableView> accessoryVView();
    // The preview or menu shown for the last download, kept while shown.
    std::shared_ptr<UIDocumentInteractionController> documentController() const { return documentController_; }

    // Installs the attachment table as the main table's footer when there are attachments, and reloads it.
    void accessoryData(const std::vector<JSON>& attachments);

    // The attachment table.

    std::shared_ptr<UIViewController> documentInteractionControllerViewControllerForPreview(
        UIDocumentInteractionController&) override;

private:
    void loadNotice();
    void refreshSuccess(JSON& answer);
    void refreshFailure();
    void documentDidDownload(const std::optional<std::string>& path, const std::optional<NSError>& error);
    const std::vector<JSON>& attachmentRows() const override { return accessoryDataArr_; }
    bool showsWidePictureTypes() const override { return true; }
    void attachmentTapped(const JSON& attachment) override;

    std::string noticeId_;
    double accessoryViewOriginY_ = 0;
    std::weak_ptr<UITableView> tableView_;
    std::shared_ptr<NoticeDetailViewModel> viewModel_;
    std::shared_ptr<NoticeDetailTableAdaptor> adaptor_;
    std::vector<JSON> accessoryDataArr_;
    std::shared_ptr<UITableView> currentAccessoryTabView_;
    std::shared_ptr<AccessoryTableView> accessoryView_;
    std::shared_ptr<AccessoryViewController> accesViewController_;
    std::shared_ptr<UITableView> accessoryVView_;
    std::shared_ptr<UIDocumentInteractionController> documentController_;
};
