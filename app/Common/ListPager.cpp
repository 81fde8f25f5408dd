#include "ListPager.h"

ListPager::Ticket ListPager::beginRefresh() {
    ++generation_;
    page_ = 1;
    loadingMore_ = false;
    return Ticket{1, generation_, false, 1};
}

std::optional<ListPager::Ticket> ListPager::beginLoadMore() {
    if (loadingMore_ || isEnd_) return std::nullopt;
    loadingMore_ = true;
    const int64_t previous = page_;
    page_ += 1;
    return Ticket{page_, generation_, true, previous};
}

bool ListPager::isCurrent(const Ticket& ticket) const { return ticket.generation == generation_ && !editing_; }

ListPager::Decision ListPager::answerArrived(const Ticket& ticket, bool readable, bool hasMore) {
    if (ticket.generation != generation_) return decision(Action::Drop);
    if (ticket.isLoadMore) return finishLoadMore(ticket, readable, hasMore);
    if (editing_) return decision(Action::Drop);
    if (!readable) return decision(Action::Failed);
    isEnd_ = !hasMore;
    return decision(Action::Replace);
}

ListPager::Decision ListPager::requestFailed(const Ticket& ticket) {
    if (ticket.generation != generation_) return decision(Action::Drop);
    if (ticket.isLoadMore) return finishLoadMore(ticket, false, false);
    if (editing_) return decision(Action::Drop);
    return decision(Action::Failed);
}

ListPager::Decision ListPager::finishLoadMore(const Ticket& ticket, bool succeeded, bool hasMore) {
    loadingMore_ = false;
    if (!succeeded || editing_) {
        page_ = ticket.previousPage;
        return decision(editing_ ? Action::Drop : Action::Failed);
    }
    isEnd_ = !hasMore;
    return decision(Action::Append);
}
