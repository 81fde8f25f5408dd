/*
 * Builds the notice list screen. On load it joins the table, adaptor and view model, starts a
 * paged list that requests the notices of `projectId_` and writes each answer into the view model,
 * and observes the cells' project-name notification. A row tap returns through `adaptor()` and
 * opens the notice's detail. The notification opens the project's detail, but only from the screen
 * on top. The destructor removes the observer that `viewDidLoad` added.
 */
#include "Modules/Notice/NoticeList/NoticeListViewController.h"

#include <any>

#include "Common/Logging.h"
#include "Common/PageJumpManager.h"
#include "Common/PagedList.h"
#include "Common/Request/NoticeListModel.h"
#include "Common/Request/NoticeListRequest.h"
#include "Common/Request/NoticeModel.h"
#include "Foundation/WeakBind.h"
#include "Modules/Notice/NoticeList/NoticeListCell.h"
#include "Modules/Notice/NoticeList/NoticeListCellModel.h"
#include "Modules/Notice/NoticeList/NoticeListTableAdaptor.h"
#include "Modules/Notice/NoticeList/NoticeListViewModel.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UITableView.h"

NoticeListViewController::NoticeListViewController() : viewModel_(std::make_shared<NoticeListViewModel>()) {}

// Removing the observer keeps project-name notifications from reaching a destroyed controller.
NoticeListViewController::~NoticeListViewController() { NSNotificationCenter::defaultCenter().removeObserver(this); }

void NoticeListViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("信息公示");
    auto table = tableView();
    // Without a table, neither `adaptor_` nor `pagedList_` is made; `page()` then answers 1 and
    // `isEnd()` answers false.
    if (!table) return;
    table->setTableFooterView(std::make_shared<UIView>(CGRectZero));
    // The adaptor must exist before the paged list, because the list's completion calls
    // `adaptor_->refreshTable()`.
    adaptor_ = NoticeListTableAdaptor::create(table, viewModel_);
    adaptor_->setDelegate(sharedAs<NoticeListViewController>());
    buildPagedList(table);
    pagedList_->start();
    // Registered last, after the first request has been started.
    addNotification(NoticeListCell::kToProjectDetailNotification, &NoticeListViewController::toProjectDetail);
}

void NoticeListViewController::buildPagedList(const std::shared_ptr<UITableView>& table) {
    PagedList::Options options;
    // With loading more turned off, only pulling reloads the list.
    options.rules.loadsMore = false;
    // The lambda answers true while the page's `isEnd` is false. The last callback reloads the
    // table through the adaptor.
    pagedList_ =
        PagedList::create(table, options, PagedList::whileAlive(this, &NoticeListViewController::makePageRequest),
                          PagedList::readerOf<NoticeListModel>(
                              viewModel_, [](const NoticeListModel& page) { return !page.isEnd.boolValue(); }),
                          weakBind(this, [](NoticeListViewController& self) { self.adaptor_->refreshTable(); }));
}

std::shared_ptr<BaseRequest> NoticeListViewController::makePageRequest(int64_t page) const {
    // `projectId_` is read when each request is made, so it must be set before the view loads; "0"
    // asks for every project's notices.
    return std::make_shared<NoticeListRequest>(projectId_, page, kPageSize);
}

int64_t NoticeListViewController::page() const { return pagedList_ ? pagedList_->pager().page() : 1; }

bool NoticeListViewController::isEnd() const { return pagedList_ && pagedList_->pager().isEnd(); }

void NoticeListViewController::adaptor(NoticeListTableAdaptor&, const std::shared_ptr<NoticeListCellModel>& model) {
    // A null cell model, or one without a notice, is ignored.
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
    // A missing "projectId" entry, or one that is not a string, is ignored; the pointer form of
    // `any_cast` gives null instead of throwing.
    auto entry = notification.userInfo.find("projectId");
    if (entry == notification.userInfo.end()) return;
    const auto* projectId = std::any_cast<std::string>(&entry->second);
    if (!projectId) return;
    PageJumpManager::goToProjectDetail(this, *projectId);
}
