#include "Modules/Home/ProjectListViewController.h"

#include "Common/AppConst.h"
#include "Common/PageJumpManager.h"
#include "Common/PagedTableSlots.h"
#include "Common/Request/ProjectItem.h"
#include "Common/Request/ProjectListModel.h"
#include "Common/Request/ProjectListRequest.h"
#include "Common/ScreenOverlays.h"
#include "Common/Views/EmptyView.h"
#include "Foundation/WeakBind.h"
#include "Modules/Home/ProjectTableAdaptor.h"
#include "Common/ProjectList/ProjectViewModel.h"
#include "SDK/RefreshFooter.h"
#include "SDK/RefreshHeader.h"
#include "SDK/RefreshSlots.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIColor.h"
#include "UIKit/UITableView.h"

ProjectListViewController::ProjectListViewController() : viewModel_(std::make_shared<ProjectViewModel>()) {}

void ProjectListViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(categoryTitle_);
    buildTable();

    adaptor_ = ProjectTableAdaptor::create(tableView_, viewModel_);
    adaptor_->setDelegate(sharedAs<ProjectListViewController>());
    adaptor_->setScrollBack(weakBind(this, [](ProjectListViewController& self) {
        if (self.listScrollBack_) self.listScrollBack_();
    }));

    // A search list waits for its first search.
    if (isSearchVC_) return;
    attachRefreshHeader();
    if (auto header = refreshHeader(*tableView_)) header->beginRefreshing();
}

void ProjectListViewController::buildTable() {
    tableView_ = std::make_shared<UITableView>(view()->bounds(), UITableViewStyle::Plain);
    tableView_->setTableFooterView(UIView::create(CGRectZero));
    tableView_->setBackgroundColor(UIColor::clearColor());
    view()->addSubview(tableView_);
    Layout::pinEdgesToSuperview(tableView_);
}

void ProjectListViewController::refreshData(const std::string& categoryName, const std::string& sortName,
                                            const std::string& searchText) {
    if (!tableView_) return;
    if (isSearchVC_) attachRefreshHeader();
    categoryName_ = categoryName;
    sortName_ = sortName;
    searchText_ = searchText;
    if (auto header = refreshHeader(*tableView_)) header->beginRefreshing();
}

void ProjectListViewController::adaptor(ProjectTableAdaptor&, const std::shared_ptr<ProjectItem>& didClickProject) {
    if (didClickProject) PageJumpManager::goToProjectDetail(this, didClickProject->id);
}

// --- Header and footer ------------------------------------------------------------------------------

void ProjectListViewController::attachRefreshHeader() {
    setRefreshHeader(*tableView_,
                     RefreshHeader::headerWithRefreshingBlock(weakBind(this, &ProjectListViewController::loadFirstPage)));
}

// --- Pages ------------------------------------------------------------------------------------------

void ProjectListViewController::loadFirstPage() { requestPage(pager_.beginRefresh()); }

void ProjectListViewController::loadNextPage() {
    // A second pull while a page loads would ask for two pages at once.
    if (auto ticket = pager_.beginLoadMore()) requestPage(*ticket);
}

void ProjectListViewController::requestPage(const ListPager::Ticket& ticket) {
    auto footer = PagedTableSlots::spinningFooter(*tableView_, ticket);
    auto request = std::make_shared<ProjectListRequest>(categoryName_, sortName_, ticket.page, pager_.pageSize(),
                                                        searchText_);
    request->setSuccessCallBack(weakBind(this, [ticket, footer](ProjectListViewController& self, const JSON& answer) {
        self.pageArrived(ticket, footer, answer);
    }));
    request->setFailureCallBack(weakBind(this, [ticket, footer](ProjectListViewController& self, const NSError&) {
        self.pageFailed(ticket, footer);
    }));
    request->sendRequest();
}

void ProjectListViewController::pageArrived(const ListPager::Ticket& ticket, const std::weak_ptr<RefreshFooter>& footer,
                                            const JSON& answer) {
    ProjectListModel page;
    const bool usable = page.parseWithJsonObject(answer) && page.success.boolValue();
    const auto decision = pager_.answerArrived(ticket, usable, !page.isEnd.boolValue());
    PagedTableSlots::endRefreshing(*tableView_, ticket, footer, decision.action);
    switch (decision.action) {
        case ListPager::Action::Drop:
            return;
        case ListPager::Action::Replace:
            viewModel_->refreshModel(page);
            break;
        case ListPager::Action::Append:
            viewModel_->appendModel(page);
            break;
        case ListPager::Action::Failed:
            // The end flag is the answer's when it could be read, else false: the footer stays offered.
            ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
            break;
    }
    adaptor_->refreshTable();
    PagedTableSlots::showLoadMoreFooter(*tableView_, !pager_.isEnd(), weakBind(this, &ProjectListViewController::loadNextPage));
    // Only a first page changes the empty view.
    if (!ticket.isLoadMore) updateEmptyView();
}

void ProjectListViewController::pageFailed(const ListPager::Ticket& ticket, const std::weak_ptr<RefreshFooter>& footer) {
    // No message: the spinner stops and the rows, the footer and the end flag stay.
    PagedTableSlots::endRefreshing(*tableView_, ticket, footer, pager_.requestFailed(ticket).action);
}

void ProjectListViewController::updateEmptyView() {
    ScreenOverlays::setEmptyView(*tableView_, nullptr);
    if (!isSearchVC_ || !viewModel_->projects().empty()) return;
    ScreenOverlays::setEmptyView(*tableView_, EmptyView::initWithMessage("没有找到“" + searchText_ + "”的相关结果"));
}
