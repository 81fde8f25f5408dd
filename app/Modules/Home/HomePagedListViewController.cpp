#include "Modules/Home/HomePagedListViewController.h"

#include "Common/AppConst.h"
#include "Common/AppTheme.h"
#include "Common/CacheManager.h"
#include "Common/PageJumpManager.h"
#include "Common/PagedTableSlots.h"
#include "Common/Request/ProjectItem.h"
#include "Common/Request/BaseRequest.h"
#include "Common/Request/HomeModel.h"
#include "Common/ScreenOverlays.h"
#include "Common/SystemVersion.h"
#include "Foundation/WeakBind.h"
#include "Modules/Home/HomeTableAdaptor.h"
#include "Modules/Home/HomeViewModel.h"
#include "SDK/RefreshFooter.h"
#include "SDK/RefreshHeader.h"
#include "SDK/RefreshSlots.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UITableView.h"

namespace {

// A page answer the list can show: it parsed and the platform reports success.
bool isUsable(HomeModel& model, const JSON& answer) {
    return model.parseWithJsonObject(answer) && model.success.boolValue();
}

}  // namespace

HomePagedListViewController::HomePagedListViewController() : viewModel_(std::make_shared<HomeViewModel>()) {}

void HomePagedListViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(false);
    buildTable();
    installRefreshHeader();
    showStoredFirstPageOrBeginRefreshing();
}

void HomePagedListViewController::buildTable() {
    tableView_ = std::make_shared<UITableView>(CGRectZero, UITableViewStyle::Plain);
    view()->addSubview(tableView_);
    Layout::pinEdgesToSuperview(tableView_);
    tableView_->setTableFooterView(std::make_shared<UIView>(CGRectZero));

    adaptor_ = HomeTableAdaptor::create(tableView_, viewModel_);
    adaptor_->setProjectClickCallBack(weakBind(this, &HomePagedListViewController::openProjectDetail));
}

void HomePagedListViewController::installRefreshHeader() {
    setRefreshHeader(*tableView_,
                     RefreshHeader::headerWithRefreshingBlock(weakBind(this, &HomePagedListViewController::refresh)));
}

void HomePagedListViewController::showStoredFirstPageOrBeginRefreshing() {
    auto stored = CacheManager::defaultCacheManager()->dataFromFileId(cacheKey());
    if (!stored || !stored->asDictionary()) {
        if (auto header = refreshHeader(*tableView_)) header->beginRefreshing();
        return;
    }
    HomeModel model;
    if (auto answer = stored->toJSON(); answer && isUsable(model, *answer)) viewModel_->refreshModel(model);
    // Whatever was stored, the list waits for the fresh page 1 before it offers further pages.
    pager_.setEnd(true);
    redrawList();
    applyFooterRule();
    refresh();
}

void HomePagedListViewController::viewWillLayoutSubviews() {
    BaseViewController::viewWillLayoutSubviews();
    if (!tableView_) return;
    tableView_->setSeparatorInset(AppTheme::commonTableEdge());
    if (systemHasLayoutMargins()) tableView_->setLayoutMargins(AppTheme::commonTableEdge());
}

void HomePagedListViewController::openProjectDetail(const std::shared_ptr<ProjectItem>& project) {
    if (project) PageJumpManager::goToProjectDetail(this, project->id);
}

// --- Pages --------------------------------------------------------------------------------------------

void HomePagedListViewController::refresh() {
    if (!tableView_) return;  // the list comes with the view
    requestPage(pager_.beginRefresh());
}

void HomePagedListViewController::loadMore() {
    if (!tableView_) return;
    // A second pull while a page loads would ask for two pages at once.
    if (auto ticket = pager_.beginLoadMore()) requestPage(*ticket);
}

void HomePagedListViewController::requestPage(const ListPager::Ticket& ticket) {
    auto footer = PagedTableSlots::spinningFooter(*tableView_, ticket);
    auto request = makePageRequest(ticket.page);
    request->setSuccessCallBack(weakBind(this, [ticket, footer](HomePagedListViewController& self, const JSON& answer) {
        self.pageArrived(ticket, footer, answer);
    }));
    request->setFailureCallBack(weakBind(this, [ticket, footer](HomePagedListViewController& self, const NSError&) {
        self.pageFailed(ticket, footer);
    }));
    request->sendRequest();
}

void HomePagedListViewController::pageArrived(const ListPager::Ticket& ticket, const std::weak_ptr<RefreshFooter>& footer,
                                              const JSON& answer) {
    HomeModel model;
    const bool usable = isUsable(model, answer);
    const auto decision = pager_.answerArrived(ticket, usable, model.hasMore.boolValue());
    PagedTableSlots::endRefreshing(*tableView_, ticket, footer, decision.action);
    switch (decision.action) {
        case ListPager::Action::Drop:
            return;
        case ListPager::Action::Replace:
            viewModel_->refreshModel(model);
            if (answer.is_object()) CacheManager::defaultCacheManager()->saveData(ArchiveValue::fromJSON(answer), cacheKey());
            break;
        case ListPager::Action::Append:
            viewModel_->appendModel(model);  // only page 1 is stored
            break;
        case ListPager::Action::Failed:
            // The pager ended the list unless the answer said more pages exist.
            ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
            break;
    }
    redrawList();
    applyFooterRule();
}

void HomePagedListViewController::pageFailed(const ListPager::Ticket& ticket, const std::weak_ptr<RefreshFooter>& footer) {
    const auto decision = pager_.requestFailed(ticket);
    PagedTableSlots::endRefreshing(*tableView_, ticket, footer, decision.action);
    // A further page fails without a message; the list and its footer stay either way.
    if (decision.action == ListPager::Action::Failed && !ticket.isLoadMore)
        ScreenOverlays::showMessage(AppConst::networkFailureString());
}

// --- Drawing ------------------------------------------------------------------------------------------

void HomePagedListViewController::redrawList() { adaptor_->refreshTable(view()->bounds().size.width); }

void HomePagedListViewController::applyFooterRule() {
    PagedTableSlots::showLoadMoreFooter(*tableView_, !pager_.isEnd(), weakBind(this, &HomePagedListViewController::loadMore));
}
