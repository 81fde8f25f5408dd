#include "ListPager.h"

ListPager::Ticket ListPager::beginRefresh() {
    ++generation_;
    page_ = 1;
    loadingMore_ = false;
    return Ticket{1, generation_, false, 1};
}

std::optional<ListPager::Ticket> ListPager::beginLoadMore() {
    if (loadingMore_) return std::nullopt;
    if (isEnd_ && endRule_ == EndRule::EveryAnswerDecides) return std::nullopt;
    loadingMore_ = true;
    const int64_t previous = page_;
    page_ += 1;
    return Ticket{page_, generation_, true, previous};
}

bool ListPager::isCurrent(const Ticket& ticket) const { return ticket.generation == generation_ && !editing_; }

ListPager::Decision ListPager::answerArrived(const Ticket& ticket, bool readable, bool hasMore) {
    if (ticket.generation != generation_) return {};
    if (ticket.isLoadMore) return finishLoadMore(ticket, readable, hasMore);
    if (editing_) return {};
    return {readable ? Action::Replace : Action::Failed, takeEnd(hasMore, false)};
}

ListPager::Decision ListPager::requestFailed(const Ticket& ticket) {
    if (ticket.generation != generation_) return {};
    if (ticket.isLoadMore) {
        loadingMore_ = false;
        page_ = ticket.previousPage;
    }
    if (editing_) return {};
    return {Action::Failed, Footer::Keep};
}

ListPager::Decision ListPager::finishLoadMore(const Ticket& ticket, bool readable, bool hasMore) {
    loadingMore_ = false;
    if (!readable || editing_) page_ = ticket.previousPage;
    if (editing_) return {};
    return {readable ? Action::Append : Action::Failed, takeEnd(hasMore, true)};
}

ListPager::Footer ListPager::takeEnd(bool hasMore, bool isLoadMore) {
    isEnd_ = !hasMore;
    if (isLoadMore && endRule_ == EndRule::FirstPageDecides) return Footer::Keep;
    return isEnd_ ? Footer::Remove : Footer::Install;
}
