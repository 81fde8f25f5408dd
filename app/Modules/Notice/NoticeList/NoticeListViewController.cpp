#include "Modules/Notice/NoticeList/NoticeListViewController.h"

#include <any>

#include "Common/AppConst.h"
#include "Common/Logging.h"
#include "Common/PageJumpManager.h"
#include "Common/Request/NoticeListModel.h"
#include "Common/Request/NoticeListRequest.h"
#include "Common/ScreenOverlays.h"
#include "Modules/Notice/NoticeList/NoticeListCell.h"
#include "Modules/Notice/NoticeList/NoticeListCellModel.h"
#include "Modules/Notice/NoticeList/NoticeListTableAdaptor.h"
#include "Modules/Notice/NoticeList/NoticeListViewModel.h"
#include "Common/Request/NoticeModel.h"
#include "SDK/RefreshHeader.h"
#include "SDK/RefreshSlots.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UITableView.h"

NoticeListViewController::NoticeListViewController() : viewModel_(std::make_shared<NoticeListViewModel>()) {}

NoticeListViewController::~NoticeListViewController() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void NoticeListViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("信息公示");
    auto table = tableView();
    if (!table) return;
    table->setTableFooterView(std::make_shared<UIView>(CGRectZero));
    adaptor_ = NoticeListTableAdaptor::create(table, viewModel_);
    adaptor_->setDelegate(sharedAs<NoticeListViewController>());
    installRefreshHeader(*table);
    if (auto header = refreshHeader(*table)) header->beginRefreshing();
    addNotification(NoticeListCell::kToProjectDetailNotification, &NoticeListViewController::toProjectDetail);
}

void NoticeListViewController::installRefreshHeader(UITableView& table) {
    std::weak_ptr<NoticeListViewController> weakSelf = sharedAs<NoticeListViewController>();
    setRefreshHeader(table, RefreshHeader::headerWithRefreshingBlock([weakSelf] {
        if (auto self = weakSelf.lock()) self->refresh();
    }));
}

void NoticeListViewController::refresh() {
    page_ = 1;
    auto request = std::make_shared<NoticeListRequest>(projectId_, page_, pageSize_);
    std::weak_ptr<NoticeListViewController> weakSelf = sharedAs<NoticeListViewController>();
    request->setSuccessCallBack([weakSelf](const JSON& answer) {
        if (auto self = weakSelf.lock()) self->refreshDidSucceed(answer);
    });
    request->setFailureCallBack([weakSelf](const NSError&) {
        if (auto self = weakSelf.lock()) self->endRefreshing();
    });
    request->sendRequest();
}

void NoticeListViewController::refreshDidSucceed(const JSON& answer) {
    endRefreshing();
    NoticeListModel model;
    if (model.parseWithJsonObject(answer) && model.success.boolValue())
        viewModel_->refreshModel(model);
    else
        ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
    isEnd_ = model.isEnd.boolValue();
    if (adaptor_) adaptor_->refreshTable();
}

void NoticeListViewController::endRefreshing() {
    auto table = tableView();
    if (!table) return;
    if (auto header = refreshHeader(*table)) header->endRefreshing();
}

void NoticeListViewController::adaptor(NoticeListTableAdaptor&, const std::shared_ptr<NoticeListCellModel>& model) {
    if (!model || !model->model) return;
    PageJumpManager::goToNoticeDetail(this, model->model->id);
}

bool NoticeListViewController::isTopOfNavigationStack() const {
    auto navigation = navigationController();
    return navigation && navigation->topViewController().get() == this;
}

void NoticeListViewController::toProjectDetail(const NSNotification& notification) {
    XPLog(notification.name);
    // Every alive list observes the name; only the one the user sees pushes the project.
    if (!isTopOfNavigationStack()) return;
    auto entry = notification.userInfo.find("projectId");
    if (entry == notification.userInfo.end()) return;
    const auto* projectId = std::any_cast<std::string>(&entry->second);
    if (!projectId) return;
    PageJumpManager::goToProjectDetail(this, *projectId);
}
