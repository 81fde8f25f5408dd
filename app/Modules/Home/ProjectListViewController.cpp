#include "Modules/Home/ProjectListViewController.h"

#include "Common/AppConst.h"
#include "Common/PageJumpManager.h"
#include "Common/Request/ProjectItem.h"
#include "Common/Request/ProjectListModel.h"
#include "Common/Request/ProjectListRequest.h"
#include "Common/ScreenOverlays.h"
#include "Common/Views/EmptyView.h"
#include "Modules/Home/ProjectTableAdaptor.h"
#include "Modules/Home/ProjectViewModel.h"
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

    std::weak_ptr<ProjectListViewController> weakSelf = sharedAs<ProjectListViewController>();
    adaptor_ = ProjectTableAdaptor::create(tableView_, viewModel_);
    adaptor_->setDelegate(weakSelf.lock());
    adaptor_->setScrollBack([weakSelf] {
        auto self = weakSelf.lock();
        if (self && self->listScrollBack_) self->listScrollBack_();
    });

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
    std::weak_ptr<ProjectListViewController> weakSelf = sharedAs<ProjectListViewController>();
    setRefreshHeader(*tableView_, RefreshHeader::headerWithRefreshingBlock([weakSelf] {
                         if (auto self = weakSelf.lock()) self->loadFirstPage();
                     }));
}

void ProjectListViewController::attachLoadMoreFooter() {
    std::weak_ptr<ProjectListViewController> weakSelf = sharedAs<ProjectListViewController>();
    setRefreshFooter(*tableView_, RefreshFooter::footerWithRefreshingBlock([weakSelf] {
                         if (auto self = weakSelf.lock()) self->loadNextPage();
                     }));
}

void ProjectListViewController::removeLoadMoreFooter() {
    if (auto footer = refreshFooter(*tableView_)) footer->removeFromSuperview();
    setRefreshFooter(*tableView_, nullptr);
}

void ProjectListViewController::endFooterRefreshing(const std::shared_ptr<RefreshFooter>& footer) {
    if (footer) footer->endRefreshing();
}

// --- Pages ------------------------------------------------------------------------------------------

void ProjectListViewController::sendPageRequest(std::function<void(const JSON&)> success,
                                                std::function<void(const NSError&)> failure) {
    auto request = std::make_shared<ProjectListRequest>(categoryName_, sortName_, page_, pageSize_, searchText_);
    request->setSuccessCallBack(std::move(success));
    request->setFailureCallBack(std::move(failure));
    request->sendRequest();
}

void ProjectListViewController::loadFirstPage() {
    page_ = 1;
    ++refreshGeneration_;
    std::weak_ptr<ProjectListViewController> weakSelf = sharedAs<ProjectListViewController>();
    sendPageRequest(
        [weakSelf](const JSON& answer) {
            if (auto self = weakSelf.lock()) self->firstPageArrived(answer);
        },
        [weakSelf](const NSError&) {
            if (auto self = weakSelf.lock()) self->firstPageFailed();
        });
}

void ProjectListViewController::loadNextPage() {
    const int64_t requestedPage = ++page_;
    const uint64_t generation = refreshGeneration_;
    auto footer = refreshFooter(*tableView_);
    std::weak_ptr<ProjectListViewController> weakSelf = sharedAs<ProjectListViewController>();
    // An answer to a load-more that a later refresh overtook belongs to rows no longer shown.
    auto current = [weakSelf, generation]() -> std::shared_ptr<ProjectListViewController> {
        auto self = weakSelf.lock();
        return self && self->refreshGeneration_ == generation ? self : nullptr;
    };
    std::weak_ptr<RefreshFooter> weakFooter = footer;
    sendPageRequest(
        [current, weakFooter, requestedPage](const JSON& answer) {
            if (auto self = current()) {
                self->nextPageArrived(answer, requestedPage, weakFooter.lock());
            } else if (auto footer = weakFooter.lock()) {
                footer->endRefreshing();
            }
        },
        [current, weakFooter, requestedPage](const NSError&) {
            if (auto self = current()) {
                self->nextPageFailed(requestedPage, weakFooter.lock());
            } else if (auto footer = weakFooter.lock()) {
                footer->endRefreshing();
            }
        });
}

void ProjectListViewController::firstPageArrived(const JSON& answer) {
    if (auto header = refreshHeader(*tableView_)) header->endRefreshing();
    ScreenOverlays::setEmptyView(*tableView_, nullptr);
    if (auto page = readPage(answer)) viewModel_->refreshModel(*page);
    adaptor_->refreshTable();
    offerMoreOrEnd();
    showEmptyViewIfNothingFound();
}

void ProjectListViewController::firstPageFailed() {
    if (auto header = refreshHeader(*tableView_)) header->endRefreshing();
}

void ProjectListViewController::nextPageArrived(const JSON& answer, int64_t requestedPage,
                                                const std::shared_ptr<RefreshFooter>& footer) {
    endFooterRefreshing(footer);
    if (auto page = readPage(answer)) {
        viewModel_->appendModel(*page);
    } else {
        // Nothing was added: the next load-more asks for this page again.
        setPageBackBefore(requestedPage);
    }
    adaptor_->refreshTable();
    offerMoreOrEnd();
}

void ProjectListViewController::nextPageFailed(int64_t requestedPage, const std::shared_ptr<RefreshFooter>& footer) {
    endFooterRefreshing(footer);
    setPageBackBefore(requestedPage);
}

void ProjectListViewController::setPageBackBefore(int64_t requestedPage) {
    // A later load-more already moved on from this page; leave its count alone.
    if (page_ == requestedPage && page_ > 1) page_ = requestedPage - 1;
}

std::shared_ptr<ProjectListModel> ProjectListViewController::readPage(const JSON& answer) {
    auto page = std::make_shared<ProjectListModel>();
    const bool usable = page->parseWithJsonObject(answer) && page->success.boolValue();
    isEnd_ = page->isEnd.boolValue();
    if (usable) return page;
    ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
    return nullptr;
}

void ProjectListViewController::offerMoreOrEnd() {
    if (isEnd_) {
        removeLoadMoreFooter();
    } else {
        attachLoadMoreFooter();
    }
}

void ProjectListViewController::showEmptyViewIfNothingFound() {
    if (!isSearchVC_ || !viewModel_->projects().empty()) return;
    ScreenOverlays::setEmptyView(*tableView_, EmptyView::initWithMessage("没有找到“" + searchText_ + "”的相关结果"));
}
