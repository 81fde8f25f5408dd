/*
 * Sets up one home page: a table, its adaptor and a PagedList, then starts the list. The adaptor
 * and the PagedList are both bound to the table, so the table must be built before either of them.
 * The PagedList gets each page's request from the subclass's makePageRequest. It reads HomeModel
 * answers into the view model that the adaptor shares, and it has the adaptor redraw at the view's
 * current width. page() and isEnd() pass on the pager's state.
 */
#include "Modules/Home/HomePagedListViewController.h"

#include "Common/AppTheme.h"
#include "Common/PageJumpManager.h"
#include "Common/PagedList.h"
#include "Common/Request/BaseRequest.h"
#include "Common/Request/HomeModel.h"
#include "Common/Request/ProjectItem.h"
#include "Common/SystemVersion.h"
#include "Foundation/WeakBind.h"
#include "Modules/Home/HomeTableAdaptor.h"
#include "Modules/Home/HomeViewModel.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UITableView.h"

HomePagedListViewController::HomePagedListViewController() : viewModel_(std::make_shared<HomeViewModel>()) {}

void HomePagedListViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(false);
    buildTable();
    buildPagedList();
    // This must come after both builds, because pagedList_ is null until buildPagedList runs.
    pagedList_->start();
}

void HomePagedListViewController::buildTable() {
    tableView_ = std::make_shared<UITableView>(CGRectZero, UITableViewStyle::Plain);
    view()->addSubview(tableView_);
    Layout::pinEdgesToSuperview(tableView_);
    tableView_->setTableFooterView(std::make_shared<UIView>(CGRectZero));

    adaptor_ = HomeTableAdaptor::create(tableView_, viewModel_);
    // Row and banner taps go through the virtual openProjectDetail, so a subclass can change what
    // a tap opens.
    adaptor_->setProjectClickCallBack(weakBind(this, &HomePagedListViewController::openProjectDetail));
}

void HomePagedListViewController::buildPagedList() {
    PagedList::Options options;
    options.rules.toastsUnreachableFirstPage = true;
    options.storedFirstPageKey = cacheKey();
    pagedList_ = PagedList::create(
        tableView_, options, PagedList::whileAlive(this, &HomePagedListViewController::makePageRequest),
        PagedList::readerOf<HomeModel>(viewModel_, [](const HomeModel& page) { return page.hasMore.boolValue(); }),
        weakBind(this, [](HomePagedListViewController& self) {
            // The banner's height follows the view's width, so each refresh rebuilds the header at
            // the current bounds.
            self.adaptor_->refreshTable(self.view()->bounds().size.width);
        }));
}

void HomePagedListViewController::viewWillLayoutSubviews() {
    BaseViewController::viewWillLayoutSubviews();
    // Skips the insets while no table exists yet.
    if (!tableView_) return;
    tableView_->setSeparatorInset(AppTheme::commonTableEdge());
    // Layout margins are set only on systems that report having them.
    if (systemHasLayoutMargins()) tableView_->setLayoutMargins(AppTheme::commonTableEdge());
}

void HomePagedListViewController::openProjectDetail(const std::shared_ptr<ProjectItem>& project) {
    if (project) PageJumpManager::goToProjectDetail(this, project->id);
}

// Until the list exists, this reports page 1 and a list that has not ended.
int64_t HomePagedListViewController::page() const { return pagedList_ ? pagedList_->pager().page() : 1; }

bool HomePagedListViewController::isEnd() const { return pagedList_ && pagedList_->pager().isEnd(); }
