/*
 * Runs the notice detail screen: it loads the notice by its identifier, refreshes the view model
 * and the table adaptor from the answer, and hangs an attachment table under the rows. Loading
 * goes through startLoading, then the request's success or failure callback, then stopLoading with
 * requestSuccess or requestError. After each success callback, the adaptor's section height
 * becomes the attachment table's origin, and the attachment table, made once, is set as the main
 * table's footer. An attachment tap downloads the file and hands the path to AccessoryRow to
 * present, and the controller keeps the result.
 */
#include "Modules/Notice/NoticeDetail/NoticeDetailViewController.h"

#include <utility>

#include "Common/AppConst.h"
#include "Common/Logging.h"
#include "Common/Request/NoticeDetailModel.h"
#include "Common/Request/NoticeDetailRequest.h"
#include "Common/ScreenOverlays.h"
#include "Foundation/WeakBind.h"
#include "Modules/Notice/NoticeDetail/AccessoryCell.h"
#include "Modules/Notice/NoticeDetail/AccessoryRow.h"
#include "Modules/Notice/NoticeDetail/AccessoryTableView.h"
#include "Modules/Notice/NoticeDetail/AccessoryViewController.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailTableAdaptor.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailViewModel.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIScreen.h"

// The view model starts with empty rows, so the table can be sized and drawn before any answer
// arrives.
NoticeDetailViewController::NoticeDetailViewController()
    : viewModel_(std::make_shared<NoticeDetailViewModel>()), currentAccessoryTabView_(std::make_shared<UITableView>()),
      accessoryView_(AccessoryTableView::create()), accesViewController_(std::make_shared<AccessoryViewController>()) {}

NoticeDetailViewController::~NoticeDetailViewController() = default;

void NoticeDetailViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("公示详情");
    if (auto superview = view()->superview()) superview->setBackgroundColor(UIColor::whiteColor());
    view()->setBackgroundColor(UIColor::whiteColor());
    // tableView() is set only once the scene's view builder has run; if it is empty, refreshTable
    // does nothing.
    adaptor_ = NoticeDetailTableAdaptor::create(tableView(), viewModel_);
    adaptor_->refreshTable();
    loadNotice();
}

void NoticeDetailViewController::retryRequest() { loadNotice(); }

void NoticeDetailViewController::loadNotice() {
    startLoading();
    auto request = std::make_shared<NoticeDetailRequest>(noticeId_);
    request->setSuccessCallBack(weakBind(this, &NoticeDetailViewController::refreshSuccess));
    request->setFailureCallBack(
        weakBind(this, [](NoticeDetailViewController& self, const NSError&) { self.refreshFailure(); }));
    request->sendRequest();
}

void NoticeDetailViewController::refreshSuccess(JSON& answer) {
    stopLoading();
    requestSuccess();
    NoticeDetailModel model;
    // Both a parsed answer and a true success flag are needed; otherwise only a message is shown,
    // and the earlier rows and attachments stay as they were.
    if (model.parseTakingAttachments(answer) && model.success.boolValue()) {
        XPLog(answer.dump(-1, ' ', false, JSON::error_handler_t::replace));
        viewModel_->refreshModel(model);
        accessoryDataArr_ = std::move(model.attachmentsData);
    } else {
        ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
    }
    // This runs on both branches, so the footer is rebuilt from whatever attachments are held.
    adaptor_->refreshTable();
    accessoryViewOriginY_ = adaptor_->sectionHeight();
    accessoryData(accessoryDataArr_);
}

void NoticeDetailViewController::refreshFailure() {
    stopLoading();
    requestError();
}

// --- Attachment table -----------------------------------------------------------------------------------

std::shared_ptr<UITableView> NoticeDetailViewController::accessoryVView() {
    if (accessoryVView_) return accessoryVView_;
    // The height is fixed when the table is first made; for example, 3 attachments give 3 ×
    // kRowHeight + 50, and later answers do not resize it.
    const double height =
        static_cast<double>(accessoryDataArr_.size()) * AccessoryRow::kRowHeight + kAttachmentTableExtraHeight;
    const double width = UIScreen::mainScreen()->bounds().size.width;
    accessoryVView_ = std::make_shared<UITableView>(CGRectMake(0, 0, width, height), UITableViewStyle::Plain);
    accessoryVView_->setDataSource(sharedAs<NoticeDetailViewController>());
    accessoryVView_->setDelegate(sharedAs<NoticeDetailViewController>());
    // The table shows all its rows at once and moves with the main table when it is that table's
    // footer.
    accessoryVView_->setScrollEnabled(false);
    accessoryVView_->setBounces(false);
    return accessoryVView_;
}

void NoticeDetailViewController::accessoryData(const std::vector<JSON>&) {
    currentAccessoryTabView_ = accessoryVView();
    auto table = tableView();
    // With no attachments the footer is left as it was, but the attachment table is still
    // reloaded.
    if (table && !accessoryDataArr_.empty()) table->setTableFooterView(currentAccessoryTabView_);
    currentAccessoryTabView_->reloadData();
}

void NoticeDetailViewController::attachmentTapped(const JSON& attachment) {
    // The download holds the screen until it ends, so its result is always shown.
    auto self = sharedAs<NoticeDetailViewController>();
    AccessoryRow::download(attachment, [self](std::optional<std::string> path, std::optional<NSError> error) {
        self->documentDidDownload(path, error);
    });
}

void NoticeDetailViewController::documentDidDownload(const std::optional<std::string>& path,
                                                     const std::optional<NSError>& error) {
    if (error || !path) {
        ScreenOverlays::showMessage(AccessoryRow::failureMessage(error));
        return;
    }
    // documentController_ keeps the shown preview or menu alive; a null result leaves the earlier
    // one in place.
    if (auto shown = AccessoryRow::present(*path, sharedAs<NoticeDetailViewController>(), view().get()))
        documentController_ = shown;
}

std::shared_ptr<UIViewController> NoticeDetailViewController::documentInteractionControllerViewControllerForPreview(
    UIDocumentInteractionController&) {
    return sharedAs<NoticeDetailViewController>();
}
