/*
 * Shows one list of projects, filtered by category, sort and optional search text, in a table
 * whose pages a PagedList loads. viewDidLoad builds the table, then the adaptor, then the
 * PagedList, because the last two both take the table. A plain list starts loading at once, while
 * a search list waits for refreshData. refreshData stores the three filters that makePageRequest
 * reads for every page. Row taps come back through the adaptor delegate method and open the
 * project's detail screen.
 */
#include "Modules/Home/ProjectListViewController.h"

#include "Common/PageJumpManager.h"
#include "Common/PagedList.h"
#include "Common/ProjectList/ProjectViewModel.h"
#include "Common/Request/ProjectItem.h"
#include "Common/Request/ProjectListModel.h"
#include "Common/Request/ProjectListRequest.h"
#include "Common/Views/EmptyView.h"
#include "Foundation/WeakBind.h"
#include "Modules/Home/ProjectTableAdaptor.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIColor.h"
#include "UIKit/UITableView.h"

ProjectListViewController::ProjectListViewController() : viewModel_(std::make_shared<ProjectViewModel>()) {}

void ProjectListViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The title is read only here, so categoryTitle_ has to be set before the view loads.
    setTitle(categoryTitle_);
    buildTable();

    adaptor_ = ProjectTableAdaptor::create(tableView_, viewModel_);
    adaptor_->setDelegate(sharedAs<ProjectListViewController>());
    // Scroll reports from the adaptor go to listScrollBack_, if one is set at that moment.
    adaptor_->setScrollBack(weakBind(this, [](ProjectListViewController& self) {
        if (self.listScrollBack_) self.listScrollBack_();
    }));
    buildPagedList();

    // A search list waits for its first search.
    if (!isSearchVC_) pagedList_->start();
}

void ProjectListViewController::buildTable() {
    tableView_ = std::make_shared<UITableView>(view()->bounds(), UITableViewStyle::Plain);
    tableView_->setTableFooterView(UIView::create(CGRectZero));
    tableView_->setBackgroundColor(UIColor::clearColor());
    view()->addSubview(tableView_);
    Layout::pinEdgesToSuperview(tableView_);
}

void ProjectListViewController::buildPagedList() {
    PagedList::Options options;
    options.emptyView = PagedList::whileAlive(this, &ProjectListViewController::emptyView);
    // The closure holds the view model only weakly and empties its rows by refreshing it with a
    // blank ProjectListModel.
    options.clearRows = [viewModel = std::weak_ptr<ProjectViewModel>(viewModel_)] {
        if (auto rows = viewModel.lock()) rows->refreshModel(ProjectListModel());
    };
    // This page serves as the list's error screen, and its retryRequest hands retries back to the
    // PagedList.
    options.errorScreen = sharedAs<ProjectListViewController>();
    pagedList_ =
        PagedList::create(tableView_, options, PagedList::whileAlive(this, &ProjectListViewController::makePageRequest),
                          PagedList::readerOf<ProjectListModel>(
                              viewModel_, [](const ProjectListModel& page) { return !page.isEnd.boolValue(); }),
                          weakBind(this, [](ProjectListViewController& self) { self.adaptor_->refreshTable(); }));
}

void ProjectListViewController::refreshData(const std::string& categoryName, const std::string& sortName,
                                            const std::string& searchText) {
    if (!pagedList_) return;
    // A search list gets its pull-to-refresh header only once a search is run.
    if (isSearchVC_) pagedList_->installRefreshHeader();
    // The comparison is made before the fields are overwritten. The same three values only refresh
    // the current list, while any change reloads it for the new query. For example, searching
    // "water" twice refreshes, and then searching "books" reloads.
    const bool sameList = categoryName == categoryName_ && sortName == sortName_ && searchText == searchText_;
    categoryName_ = categoryName;
    sortName_ = sortName;
    searchText_ = searchText;
    if (sameList)
        pagedList_->beginRefreshing();
    else
        pagedList_->reload();
}

void ProjectListViewController::retryRequest() {
    if (pagedList_) pagedList_->retry();
}

void ProjectListViewController::adaptor(ProjectTableAdaptor&, const std::shared_ptr<ProjectItem>& didClickProject) {
    if (didClickProject) PageJumpManager::goToProjectDetail(this, didClickProject->id);
}

// Until the list exists, this reports page 1 and a list that has not ended.
int64_t ProjectListViewController::page() const { return pagedList_ ? pagedList_->pager().page() : 1; }

bool ProjectListViewController::isEnd() const { return pagedList_ && pagedList_->pager().isEnd(); }

std::shared_ptr<BaseRequest> ProjectListViewController::makePageRequest(int64_t page) const {
    // Every page request uses the current filters and the fixed kPageSize.
    return std::make_shared<ProjectListRequest>(categoryName_, sortName_, page, kPageSize, searchText_);
}

std::shared_ptr<EmptyView> ProjectListViewController::emptyView() const {
    // Only a search list with no rows gets an empty view, which names the searched text. Every
    // other case returns null.
    if (!isSearchVC_ || !viewModel_->projects().empty()) return nullptr;
    return EmptyView::initWithMessage("没有找到“" + searchText_ + "”的相关结果");
}
