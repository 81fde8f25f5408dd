#include "Modules/Notice/NoticeList/NoticeListViewController.h"

#include <any>

#include "Common/AppConst.h"
#include "Common/Logging.h"
#include "Common/PageJumpManager.h"
#include "Common/PagedTableSlots.h"
#include "Common/Request/NoticeListModel.h"
#include "Common/Request/NoticeListRequest.h"
#include "Common/ScreenOverlays.h"
#include "Foundation/WeakBind.h"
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
    setRefreshHeader(table, RefreshHeader::headerWithRefreshingBlock(weakBind(this, &NoticeListViewController::refresh)));
}

void NoticeListViewController::refresh() {
    const auto ticket = pager_.beginRefresh();
    auto request = std::make_shared<NoticeListRequest>(projectId_, ticket.page, pager_.pageSize());
    request->setSuccessCallBack(weakBind(this, [ticket](NoticeListViewController& self, const JSON& answer) {
        self.refreshDidSucceed(ticket, answer);
    }));
    request->setFailureCallBack(weakBind(this, [ticket](NoticeListViewController& self, const NSError&) {
        self.refreshDidFail(ticket);
    }));
    request->sendRequest();
}

void NoticeListViewController::refreshDidSucceed(const ListPager::Ticket& ticket, const JSON& answer) {
    NoticeListModel model;
    const bool usable = model.parseWithJsonObject(answer) && model.success.boolValue();
    const auto decision = pager_.answerArrived(ticket, usable, !model.isEnd.boolValue());
    endRefreshing(ticket, decision.action);
    if (decision.action == ListPager::Action::Drop) return;
    if (decision.action == ListPager::Action::Replace) {
        viewModel_->refreshModel(model);
    } else {
        ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
    }
    if (adaptor_) adaptor_->refreshTable();
}

void NoticeListViewController::refreshDidFail(const ListPager::Ticket& ticket) {
    endRefreshing(ticket, pager_.requestFailed(ticket).action);
}

void NoticeListViewController::endRefreshing(const ListPager::Ticket& ticket, ListPager::Action action) {
    if (auto table = tableView()) PagedTableSlots::endRefreshing(*table, ticket, {}, action);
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
