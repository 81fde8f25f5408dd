#include "Common/PagedTableSlots.h"

#include "SDK/RefreshFooter.h"
#include "SDK/RefreshHeader.h"
#include "SDK/RefreshSlots.h"
#include "UIKit/UIScrollView.h"

std::weak_ptr<RefreshFooter> PagedTableSlots::spinningFooter(const UIScrollView& list, const ListPager::Ticket& ticket) {
    if (!ticket.isLoadMore) return {};
    return refreshFooter(list);
}

void PagedTableSlots::endRefreshing(const UIScrollView& list, const ListPager::Ticket& ticket,
                                    const std::weak_ptr<RefreshFooter>& footer, ListPager::Action action) {
    if (ticket.isLoadMore) {
        if (auto spinning = footer.lock()) spinning->endRefreshing();
        return;
    }
    if (action == ListPager::Action::Drop) return;
    if (auto header = refreshHeader(list)) header->endRefreshing();
}

void PagedTableSlots::showLoadMoreFooter(UIScrollView& list, bool showsFooter, std::function<void()> loadMore) {
    if (showsFooter) {
        setRefreshFooter(list, RefreshFooter::footerWithRefreshingBlock(std::move(loadMore)));
        return;
    }
    if (auto footer = refreshFooter(list)) footer->removeFromSuperview();
    setRefreshFooter(list, nullptr);
}
