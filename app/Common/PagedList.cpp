/*
 * Drives a paged list through its ListPager. Each request carries a ticket from the pager, and the
 * ticket comes back with the answer or failure so the pager's Decision says whether to drop,
 * replace, append or clear. requestPage binds the callbacks weakly to this list and remembers the
 * footer a load-more spun. pageArrived and pageFailed stop the spinners and apply the decision's
 * rows, footer and toast; for page 1 they also settle the empty view and the error screen's
 * overlays. The scroll view is held weakly, so each step first checks it still exists.
 */
#include "Common/PagedList.h"

#include "Common/AppConst.h"
#include "Common/BaseViewController.h"
#include "Common/CacheManager.h"
#include "Common/Request/BaseRequest.h"
#include "Common/ScreenOverlays.h"
#include "Common/Views/EmptyView.h"
#include "Foundation/Check.h"
#include "Foundation/WeakBind.h"
#include "SDK/RefreshFooter.h"
#include "SDK/RefreshHeader.h"
#include "SDK/RefreshSlots.h"
#include "UIKit/UIScrollView.h"

// pager_ reads options_.rules, which works because options_ is declared before pager_ and so is
// already filled when pager_ is built.
PagedList::PagedList(const std::shared_ptr<UIScrollView>& list, Options options, PageRequest request, PageReader reader,
                     std::function<void()> redraw)
    : list_(list), options_(std::move(options)), request_(std::move(request)), reader_(std::move(reader)),
      redraw_(std::move(redraw)), pager_(ListPager::kDefaultPageSize, options_.rules) {}

std::shared_ptr<PagedList> PagedList::create(const std::shared_ptr<UIScrollView>& list, Options options,
                                             PageRequest request, PageReader reader, std::function<void()> redraw) {
    return std::make_shared<PagedList>(list, std::move(options), std::move(request), std::move(reader),
                                       std::move(redraw));
}

void PagedList::start() {
    installRefreshHeader();
    // With a stored page shown, page 1 is asked for directly without pulling the header, so the
    // stored rows stay in view. Otherwise the header is pulled and its block calls refresh.
    if (showStoredFirstPage())
        refresh();
    else
        beginRefreshing();
}

void PagedList::installRefreshHeader() {
    if (auto list = list_.lock())
        setRefreshHeader(*list, RefreshHeader::headerWithRefreshingBlock(weakBind(this, &PagedList::refresh)));
}

void PagedList::beginRefreshing() {
    auto list = list_.lock();
    if (!list) return;
    // Without a header, as in editing mode, nothing is asked for.
    if (auto header = refreshHeader(*list)) header->beginRefreshing();
}

bool PagedList::showStoredFirstPage() {
    auto list = list_.lock();
    // Returning false makes start pull the header instead.
    if (!list || options_.storedFirstPageKey.empty()) return false;
    auto stored = CacheManager::defaultCacheManager()->dataFromFileId(options_.storedFirstPageKey);
    if (!stored || !stored->asDictionary()) return false;
    // A stored dictionary that fails to convert still counts as shown: the end flag, redraw and
    // footer removal below happen all the same.
    if (auto answer = stored->toJSON()) {
        const Page page = reader_(*answer);
        // show(false) replaces the rows; an unreadable stored answer shows nothing.
        if (page.readable) page.show(false);
    }
    // Whatever was stored, the list waits for the fresh page 1 before it offers further pages.
    pager_.setEnd(true);
    redraw_();
    applyFooter(*list, ListPager::Footer::Remove);
    return true;
}

void PagedList::setEditing(bool editing) {
    // The pager is told first, so answers in flight are dropped even when the scroll view is
    // already gone.
    pager_.setEditing(editing);
    auto list = list_.lock();
    if (!list) return;
    if (editing) {
        setRefreshHeader(*list, nullptr);
        setRefreshFooter(*list, nullptr);
        return;
    }
    installRefreshHeader();
    // The footer comes back only for lists that load more and have not reached their end.
    if (options_.rules.loadsMore)
        applyFooter(*list, pager_.isEnd() ? ListPager::Footer::Remove : ListPager::Footer::Install);
}

// --- Pages --------------------------------------------------------------------------------------------

void PagedList::refresh() {
    if (list_.expired()) return;
    requestPage(pager_.beginRefresh());
}

void PagedList::reload() {
    CARIVO_CHECK(options_.clearRows != nullptr, "a list that reloads for something else can empty its rows");
    // Marks the rows as outdated, so a failing first page clears them and brings up the error
    // overlay.
    pager_.setRowsOutdated();
    replaceErrorByLoading();
    beginRefreshing();
}

void PagedList::retry() {
    replaceErrorByLoading();
    beginRefreshing();
}

void PagedList::loadMore() {
    if (list_.expired()) return;
    // A second pull while a page loads would ask for two pages at once.
    if (auto ticket = pager_.beginLoadMore()) requestPage(*ticket);
}

void PagedList::requestPage(const ListPager::Ticket& ticket) {
    auto list = list_.lock();
    // The footer this request makes spin (a load-more's); a first page spins the header.
    std::weak_ptr<RefreshFooter> footer = ticket.isLoadMore && list ? refreshFooter(*list) : nullptr;
    auto request = request_(ticket.page);
    // A null request sends nothing.
    if (!request) return;
    // The ticket is copied into each callback so the pager can match the outcome to this request.
    request->setSuccessCallBack(weakBind(
        this, [ticket, footer](PagedList& self, const JSON& answer) { self.pageArrived(ticket, footer, answer); }));
    request->setFailureCallBack(
        weakBind(this, [ticket, footer](PagedList& self, const NSError&) { self.pageFailed(ticket, footer); }));
    request->sendRequest();
}

void PagedList::pageArrived(const ListPager::Ticket& ticket, const std::weak_ptr<RefreshFooter>& footer,
                            const JSON& answer) {
    const Page page = reader_(answer);
    // The pager decides even when the scroll view is gone, so its state still moves on.
    const auto decision = pager_.answerArrived(ticket, page.readable, page.hasMore);
    auto list = list_.lock();
    if (!list) return;
    endRefreshing(*list, ticket, footer, decision.action);
    if (decision.action == ListPager::Action::Drop) return;
    // A Cleared decision empties the rows instead of showing the page.
    if (decision.action == ListPager::Action::Cleared) return clearOutdatedRows(*list, decision);
    showPage(decision.action, page, answer);
    say(decision.toast);
    redraw_();
    applyFooter(*list, decision.footer);
    // A load-more stops here; the empty view and overlays follow only a first page.
    if (ticket.isLoadMore) return;
    updateEmptyView(*list);
    firstPageSettled(decision.action);
}

void PagedList::pageFailed(const ListPager::Ticket& ticket, const std::weak_ptr<RefreshFooter>& footer) {
    const auto decision = pager_.requestFailed(ticket);
    auto list = list_.lock();
    if (list) endRefreshing(*list, ticket, footer, decision.action);
    if (list && decision.action == ListPager::Action::Cleared) return clearOutdatedRows(*list, decision);
    // Otherwise the rows, the footer and the end flag stay.
    if (!ticket.isLoadMore && decision.action != ListPager::Action::Drop) firstPageSettled(decision.action);
    // The toast is shown even when the scroll view is gone.
    say(decision.toast);
}

void PagedList::clearOutdatedRows(UIScrollView& list, const ListPager::Decision& decision) {
    options_.clearRows();
    redraw_();
    applyFooter(list, decision.footer);
    // An empty view said something of the old rows.
    ScreenOverlays::setEmptyView(list, nullptr);
    firstPageSettled(decision.action);
    say(decision.toast);
}

void PagedList::firstPageSettled(ListPager::Action action) {
    auto screen = options_.errorScreen.lock();
    if (!screen) return;
    // Stops only a loading overlay this list put up itself, in replaceErrorByLoading.
    if (showsLoading_) screen->stopLoading();
    showsLoading_ = false;
    // Replace takes the error overlay away and Cleared puts it up; any other action leaves both
    // overlays as they are.
    if (action == ListPager::Action::Replace) screen->requestSuccess();
    if (action == ListPager::Action::Cleared) screen->requestError();
}

void PagedList::replaceErrorByLoading() {
    auto screen = options_.errorScreen.lock();
    // Acts only while the error overlay is up: requestSuccess takes it down, then the loading
    // overlay takes its place.
    if (!screen || !ScreenOverlays::requestErrorView(*screen)) return;
    screen->requestSuccess();
    screen->startLoading();
    showsLoading_ = true;
}

// Stops what the request spun: a load-more's footer whatever became of the answer; the header only for a
// first page that is acted on (a dropped one leaves it to the newer request).
void PagedList::endRefreshing(UIScrollView& list, const ListPager::Ticket& ticket,
                              const std::weak_ptr<RefreshFooter>& footer, ListPager::Action action) {
    if (ticket.isLoadMore) {
        if (auto spinning = footer.lock()) spinning->endRefreshing();
        return;
    }
    if (action == ListPager::Action::Drop) return;
    if (auto header = refreshHeader(list)) header->endRefreshing();
}

void PagedList::showPage(ListPager::Action action, const Page& page, const JSON& answer) {
    // Append shows the rows after the list; the next line then returns, since only Replace goes
    // on.
    if (action == ListPager::Action::Append) page.show(true);
    if (action != ListPager::Action::Replace) return;
    page.show(false);
    // Only a replacing page 1 is stored, and only an object, the same shape showStoredFirstPage
    // accepts through asDictionary.
    if (!options_.storedFirstPageKey.empty() && answer.is_object())
        CacheManager::defaultCacheManager()->saveData(ArchiveValue::fromJSON(answer), options_.storedFirstPageKey);
}

void PagedList::say(ListPager::Toast toast) {
    switch (toast) {
        case ListPager::Toast::None: return;
        case ListPager::Toast::Unreadable: return ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
        case ListPager::Toast::Unreachable: return ScreenOverlays::showMessage(AppConst::networkFailureString());
    }
}

void PagedList::applyFooter(UIScrollView& list, ListPager::Footer footer) {
    switch (footer) {
        case ListPager::Footer::Keep: return;
        case ListPager::Footer::Install:
            // The footer's closure is bound weakly to this list's loadMore.
            setRefreshFooter(list, RefreshFooter::footerWithRefreshingBlock(weakBind(this, &PagedList::loadMore)));
            return;
        case ListPager::Footer::Remove:
            // The footer is taken out of the view before the slot is emptied.
            if (auto current = refreshFooter(list)) current->removeFromSuperview();
            setRefreshFooter(list, nullptr);
            return;
    }
}

void PagedList::updateEmptyView(UIScrollView& list) {
    if (!options_.emptyView) return;
    // Clears the old view first; when emptyView returns nullptr, no empty view is left.
    ScreenOverlays::setEmptyView(list, nullptr);
    ScreenOverlays::setEmptyView(list, options_.emptyView());
}
