#include "Modules/Notice/NoticeDetail/NoticeDetailViewController.h"

#include "Common/AppConst.h"
#include "Common/Logging.h"
#include "Common/Request/NoticeDetailModel.h"
#include "Common/Request/NoticeDetailRequest.h"
#include "Common/ScreenOverlays.h"
#include "Modules/Notice/NoticeDetail/AccessoryCell.h"
#include "Modules/Notice/NoticeDetail/AccessoryRow.h"
#include "Modules/Notice/NoticeDetail/AccessoryTableView.h"
#include "Modules/Notice/NoticeDetail/AccessoryViewController.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailTableAdaptor.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailViewModel.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIScreen.h"

NoticeDetailViewController::NoticeDetailViewController()
    : viewModel_(std::make_shared<NoticeDetailViewModel>()),
      currentAccessoryTabView_(std::make_shared<UITableView>()),
      accessoryView_(AccessoryTableView::create()),
      accesViewController_(std::make_shared<AccessoryViewController>()) {}

NoticeDetailViewController::~NoticeDetailViewController() = default;

void NoticeDetailViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("公示详情");
    if (auto superview = view()->superview()) superview->setBackgroundColor(UIColor::whiteColor());
    view()->setBackgroundColor(UIColor::whiteColor());
    adaptor_ = NoticeDetailTableAdaptor::create(tableView(), viewModel_);
    adaptor_->refreshTable();
    loadNotice();
}

void NoticeDetailViewController::retryRequest() { loadNotice(); }

void NoticeDetailViewController::loadNotice() {
    startLoading();
    auto request = std::make_shared<NoticeDetailRequest>(noticeId_);
    std::weak_ptr<NoticeDetailViewController> weakSelf = sharedAs<NoticeDetailViewController>();
    request->setSuccessCallBack([weakSelf](const JSON& answer) {
        if (auto self = weakSelf.lock()) self->refreshSuccess(answer);
    });
    request->setFailureCallBack([weakSelf](const NSError&) {
        if (auto self = weakSelf.lock()) self->refreshFailure();
    });
    request->sendRequest();
}

void NoticeDetailViewController::refreshSuccess(const JSON& answer) {
    stopLoading();
    requestSuccess();
    NoticeDetailModel model;
    if (model.parseWithJsonObject(answer) && model.success.boolValue()) {
        XPLog(answer.dump(-1, ' ', false, JSON::error_handler_t::replace));
        viewModel_->refreshModel(model);
        accessoryDataArr_ = model.attachmentsData;
    } else {
        ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
    }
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
    const double height = static_cast<double>(accessoryDataArr_.size()) * AccessoryRow::kRowHeight +
                          kAttachmentTableExtraHeight;
    const double width = UIScreen::mainScreen()->bounds().size.width;
    accessoryVView_ = std::make_shared<UITableView>(CGRectMake(0, 0, width, height), UITableViewStyle::Plain);
    accessoryVView_->setDataSource(sharedAs<NoticeDetailViewController>());
    accessoryVView_->setDelegate(sharedAs<NoticeDetailViewController>());
    accessoryVView_->setScrollEnabled(false);
    accessoryVView_->setBounces(false);
    return accessoryVView_;
}

void NoticeDetailViewController::accessoryData(const std::vector<JSON>&) {
    currentAccessoryTabView_ = accessoryVView();
    auto table = tableView();
    if (table && !accessoryDataArr_.empty()) table->setTableFooterView(currentAccessoryTabView_);
    currentAccessoryTabView_->reloadData();
}

bool NoticeDetailViewController::isAttachmentRow(const NSIndexPath& indexPath) const {
    return indexPath.row >= 0 && static_cast<uint64_t>(indexPath.row) < accessoryDataArr_.size();
}

int64_t NoticeDetailViewController::numberOfRowsInSection(UITableView&, int64_t) {
    return static_cast<int64_t>(accessoryDataArr_.size());
}

std::shared_ptr<UITableViewCell> NoticeDetailViewController::cellForRowAtIndexPath(UITableView& tableView,
                                                                                   const NSIndexPath& indexPath) {
    const JSON attachment = isAttachmentRow(indexPath) ? accessoryDataArr_[static_cast<size_t>(indexPath.row)] : JSON::object();
    return AccessoryRow::cell(tableView, attachment, true);
}

std::optional<double> NoticeDetailViewController::heightForRowAtIndexPath(UITableView&, const NSIndexPath&) {
    return AccessoryRow::kRowHeight;
}

std::optional<std::string> NoticeDetailViewController::titleForHeaderInSection(UITableView&, int64_t) {
    return std::string(AccessoryRow::kHeaderTitle);
}

std::optional<double> NoticeDetailViewController::heightForHeaderInSection(UITableView&, int64_t) {
    return AccessoryRow::kHeaderHeight;
}

void NoticeDetailViewController::didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    XPLog(indexPath.row);
    if (!isAttachmentRow(indexPath)) return;
    // The download holds the screen until it ends, so its result is always shown.
    auto self = sharedAs<NoticeDetailViewController>();
    AccessoryRow::download(accessoryDataArr_[static_cast<size_t>(indexPath.row)],
                           [self](std::optional<std::string> path, std::optional<NSError> error) {
                               self->documentDidDownload(path, error);
                           });
}

void NoticeDetailViewController::documentDidDownload(const std::optional<std::string>& path,
                                                     const std::optional<NSError>& error) {
    if (error || !path) {
        ScreenOverlays::showMessage(AppConst::networkFailureString());
        return;
    }
    if (auto shown = AccessoryRow::present(*path, sharedAs<NoticeDetailViewController>(), view().get()))
        documentController_ = shown;
}

std::shared_ptr<UIViewController> NoticeDetailViewController::documentInteractionControllerViewControllerForPreview(
    UIDocumentInteractionController&) {
    return sharedAs<NoticeDetailViewController>();
}
