#include "Modules/Home/HomePagedListViewController.h"

#include <array>
#include <cstdlib>

#include "Common/AppConst.h"
#include "Common/AppTheme.h"
#include "Common/CacheManager.h"
#include "Common/PageJumpManager.h"
#include "Common/Request/ProjectItem.h"
#include "Common/Request/BaseRequest.h"
#include "Common/Request/HomeModel.h"
#include "Common/ScreenOverlays.h"
#include "Modules/Home/HomeTableAdaptor.h"
#include "Modules/Home/HomeViewModel.h"
#include "SDK/RefreshFooter.h"
#include "SDK/RefreshHeader.h"
#include "SDK/RefreshSlots.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIDevice.h"
#include "UIKit/UITableView.h"

namespace {

// Major, minor and patch of a version text such as "8.4.1"; missing fields count as 0.
std::array<long, 3> versionFields(const std::string& version) {
    std::array<long, 3> fields{0, 0, 0};
    const char* cursor = version.c_str();
    for (long& field : fields) {
        char* end = nullptr;
        field = std::strtol(cursor, &end, 10);
        if (end == cursor || *end != '.') break;
        cursor = end + 1;
    }
    return fields;
}

bool hasLayoutMargins() {
    return versionFields(UIDevice::currentDevice()->systemVersion()) >= std::array<long, 3>{8, 0, 0};
}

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
    std::weak_ptr<HomePagedListViewController> weakSelf = sharedAs<HomePagedListViewController>();
    adaptor_->setProjectClickCallBack([weakSelf](const std::shared_ptr<ProjectItem>& project) {
        if (auto self = weakSelf.lock()) self->openProjectDetail(project);
    });
}

void HomePagedListViewController::installRefreshHeader() {
    std::weak_ptr<HomePagedListViewController> weakSelf = sharedAs<HomePagedListViewController>();
    setRefreshHeader(*tableView_, RefreshHeader::headerWithRefreshingBlock([weakSelf] {
        if (auto self = weakSelf.lock()) self->refresh();
    }));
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
    isEnd_ = true;
    redrawList();
    applyFooterRule();
    refresh();
}

void HomePagedListViewController::viewWillLayoutSubviews() {
    BaseViewController::viewWillLayoutSubviews();
    if (!tableView_) return;
    tableView_->setSeparatorInset(AppTheme::commonTableEdge());
    if (hasLayoutMargins()) tableView_->setLayoutMargins(AppTheme::commonTableEdge());
}

void HomePagedListViewController::openProjectDetail(const std::shared_ptr<ProjectItem>& project) {
    if (project) PageJumpManager::goToProjectDetail(this, project->id);
}

// --- Page 1 -------------------------------------------------------------------------------------------

void HomePagedListViewController::refresh() {
    if (!tableView_) return;  // the list comes with the view
    page_ = 1;
    ++refreshGeneration_;
    loadingMore_ = false;

    auto request = makePageRequest(page_);
    std::weak_ptr<HomePagedListViewController> weakSelf = sharedAs<HomePagedListViewController>();
    request->setSuccessCallBack([weakSelf](const JSON& answer) {
        if (auto self = weakSelf.lock()) self->refreshDidSucceed(answer);
    });
    request->setFailureCallBack([weakSelf](const NSError&) {
        if (auto self = weakSelf.lock()) self->refreshDidFail();
    });
    request->sendRequest();
}

void HomePagedListViewController::refreshDidSucceed(const JSON& answer) {
    if (auto header = refreshHeader(*tableView_)) header->endRefreshing();
    HomeModel model;
    if (isUsable(model, answer)) {
        viewModel_->refreshModel(model);
        if (answer.is_object()) CacheManager::defaultCacheManager()->saveData(ArchiveValue::fromJSON(answer), cacheKey());
    } else {
        ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
    }
    isEnd_ = !model.hasMore.boolValue();
    redrawList();
    applyFooterRule();
}

void HomePagedListViewController::refreshDidFail() {
    if (auto header = refreshHeader(*tableView_)) header->endRefreshing();
    ScreenOverlays::showMessage(AppConst::networkFailureString());
}

// --- Further pages ------------------------------------------------------------------------------------

void HomePagedListViewController::loadMore() {
    // The footer runs its closure once per pull; a second pull while a page loads would skip a page.
    if (loadingMore_ || !tableView_) return;
    loadingMore_ = true;
    const int64_t previousPage = page_;
    page_ += 1;

    const uint64_t generation = refreshGeneration_;
    std::weak_ptr<RefreshFooter> footer = refreshFooter(*tableView_);
    auto request = makePageRequest(page_);
    std::weak_ptr<HomePagedListViewController> weakSelf = sharedAs<HomePagedListViewController>();
    request->setSuccessCallBack([weakSelf, generation, footer](const JSON& answer) {
        auto self = weakSelf.lock();
        if (!self) return;
        if (generation != self->refreshGeneration_) return endRefreshing(footer);
        self->loadMoreDidSucceed(answer);
    });
    request->setFailureCallBack([weakSelf, generation, footer, previousPage](const NSError&) {
        auto self = weakSelf.lock();
        if (!self) return;
        if (generation != self->refreshGeneration_) return endRefreshing(footer);
        self->loadMoreDidFail(previousPage);
    });
    request->sendRequest();
}

void HomePagedListViewController::loadMoreDidSucceed(const JSON& answer) {
    loadingMore_ = false;
    if (auto footer = refreshFooter(*tableView_)) footer->endRefreshing();
    HomeModel model;
    if (isUsable(model, answer))
        viewModel_->appendModel(model);
    else
        ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
    isEnd_ = !model.hasMore.boolValue();
    redrawList();
    applyFooterRule();
}

void HomePagedListViewController::loadMoreDidFail(int64_t previousPage) {
    loadingMore_ = false;
    if (auto footer = refreshFooter(*tableView_)) footer->endRefreshing();
    page_ = previousPage;
}

void HomePagedListViewController::endRefreshing(const std::weak_ptr<RefreshFooter>& footer) {
    if (auto stale = footer.lock()) stale->endRefreshing();
}

// --- Drawing ------------------------------------------------------------------------------------------

void HomePagedListViewController::redrawList() { adaptor_->refreshTable(view()->bounds().size.width); }

void HomePagedListViewController::applyFooterRule() {
    if (isEnd_) {
        if (auto footer = refreshFooter(*tableView_)) {
            footer->removeFromSuperview();
            setRefreshFooter(*tableView_, nullptr);
        }
        return;
    }
    std::weak_ptr<HomePagedListViewController> weakSelf = sharedAs<HomePagedListViewController>();
    setRefreshFooter(*tableView_, RefreshFooter::footerWithRefreshingBlock([weakSelf] {
        if (auto self = weakSelf.lock()) self->loadMore();
    }));
}
