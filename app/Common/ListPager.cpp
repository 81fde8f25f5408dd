/*
 * Keeps the paging state of one list and turns each request outcome into a Decision. beginRefresh
 * and beginLoadMore issue tickets that carry the current generation. answerArrived and
 * requestFailed ignore a ticket from an older generation, so only the latest refresh counts. A
 * load-more ticket carries the page before it, which is restored on failure, and loadingMore_
 * refuses a second load-more while one runs.
 */
#include "ListPager.h"

#include "Foundation/Check.h"

ListPager::ListPager(int64_t pageSize) : ListPager(pageSize, Options{}) {}

ListPager::Ticket ListPager::beginRefresh() {
    // Bumping the generation makes every earlier ticket stale, including a load-more in flight,
    // whose flag is cleared here.
    ++generation_;
    page_ = 1;
    loadingMore_ = false;
    return Ticket{1, generation_, false, 1};
}

std::optional<ListPager::Ticket> ListPager::beginLoadMore() {
    if (!options_.loadsMore || loadingMore_) return std::nullopt;
    // Under FirstPageDecides, an ended list still lets the footer ask for a further page.
    if (isEnd_ && options_.endRule == EndRule::EveryAnswerDecides) return std::nullopt;
    CARIVO_CHECK(page_ >= 1, "a list's pages count from 1");
    loadingMore_ = true;
    const int64_t previous = page_;
    page_ += 1;
    return Ticket{page_, generation_, true, previous};
}

bool ListPager::isCurrent(const Ticket& ticket) const { return ticket.generation == generation_ && !editing_; }

ListPager::Decision ListPager::answerArrived(const Ticket& ticket, bool readable, bool hasMore) {
    // A stale answer changes no state, not even page_ or loadingMore_ belonging to the newer
    // refresh.
    if (ticket.generation != generation_) return {};
    if (ticket.isLoadMore) return finishLoadMore(ticket, readable, hasMore);
    // Load-mores are handled before this check so that their page and flag are restored even while
    // editing.
    if (editing_) return {};
    // For example, after setRowsOutdated, an unreadable page 1 empties the list and marks it
    // ended.
    if (!readable && rowsOutdated_) return cleared(Toast::Unreadable);
    if (readable) rowsOutdated_ = false;
    return shown(readable ? Action::Replace : Action::Failed, readable, hasMore, false);
}

ListPager::Decision ListPager::requestFailed(const Ticket& ticket) {
    if (ticket.generation != generation_) return {};
    if (ticket.isLoadMore) {
        CARIVO_CHECK(loadingMore_, "the current load-more ends once");
        loadingMore_ = false;
        // A failed load-more rolls page_ back even when editing drops the decision.
        page_ = ticket.previousPage;
    }
    if (editing_) return {};
    // A transport failure during a load-more never shows a toast.
    const bool says = !ticket.isLoadMore && options_.toastsUnreachableFirstPage;
    const Toast toast = says ? Toast::Unreachable : Toast::None;
    if (!ticket.isLoadMore && rowsOutdated_) return cleared(toast);
    return {Action::Failed, Footer::Keep, toast};
}

ListPager::Decision ListPager::cleared(Toast toast) {
    isEnd_ = true;
    return {Action::Cleared, Footer::Remove, toast};
}

ListPager::Decision ListPager::finishLoadMore(const Ticket& ticket, bool readable, bool hasMore) {
    CARIVO_CHECK(loadingMore_, "the current load-more ends once");
    CARIVO_CHECK(ticket.previousPage >= 1 && ticket.page == ticket.previousPage + 1,
                 "a load-more asks for the page after the one before it");
    loadingMore_ = false;
    if (!readable || editing_) page_ = ticket.previousPage;
    if (editing_) return {};
    return shown(readable ? Action::Append : Action::Failed, readable, hasMore, true);
}

ListPager::Decision ListPager::shown(Action action, bool readable, bool hasMore, bool isLoadMore) {
    return {action, takeEnd(hasMore, isLoadMore), readable ? Toast::None : Toast::Unreadable};
}

ListPager::Footer ListPager::takeEnd(bool hasMore, bool isLoadMore) {
    isEnd_ = !hasMore;
    if (!options_.loadsMore) return Footer::Remove;
    // Keep leaves the footer as the last first page set it.
    if (isLoadMore && options_.endRule == EndRule::FirstPageDecides) return Footer::Keep;
    return isEnd_ ? Footer::Remove : Footer::Install;
}
