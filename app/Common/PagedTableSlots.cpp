/*
 * Stand-alone forms of PagedList's spinner and footer steps that work on a scroll view and ticket
 * passed in rather than on a list's own state. The caller supplies the load-more closure and keeps
 * the footer handle between request and outcome.
 */
#include "Common/PagedTableSlots.h"

#include "SDK/RefreshFooter.h"
#include "SDK/RefreshHeader.h"
#include "SDK/RefreshSlots.h"
#include "UIKit/UIScrollView.h"

std::weak_ptr<RefreshFooter> PagedTableSlots::spinningFooter(const UIScrollView& list, const ListPager::Ticket& ticket) {
    // A first page spins the header, so there is no footer to track and the weak pointer stays
    // empty.
    if (!ticket.isLoadMore) return {};
    return refreshFooter(list);
}

void PagedTableSlots::endRefreshing(const UIScrollView& list, const ListPager::Ticket& ticket,
                                    const std::weak_ptr<RefreshFooter>& footer, ListPager::Action action) {
    // The same rule as in PagedList: a load-more's footer always stops, while a first page's
    // header stops only when the answer is not dropped.
    if (ticket.isLoadMore) {
        if (auto spinning = footer.lock()) spinning->endRefreshing();
        return;
    }
    if (action == ListPager::Action::Drop) return;
    if (auto header = refreshHeader(list)) header->endRefreshing();
}

void PagedTableSlots::applyFooter(UIScrollView& list, ListPager::Footer footer, std::function<void()> loadMore) {
    switch (footer) {
        case ListPager::Footer::Keep: return;
        case ListPager::Footer::Install:
            // The caller's closure becomes the new footer's block as given, so any weak binding is
            // the caller's to do.
            setRefreshFooter(list, RefreshFooter::footerWithRefreshingBlock(std::move(loadMore)));
            return;
        case ListPager::Footer::Remove:
            if (auto current = refreshFooter(list)) current->removeFromSuperview();
            setRefreshFooter(list, nullptr);
            return;
    }
}

void PagedTableSlots::showLoadMoreFooter(UIScrollView& list, bool showsFooter, std::function<void()> loadMore) {
    // Maps the flag to Install or Remove, never Keep; true always installs a new footer in place
    // of the current one.
    applyFooter(list, showsFooter ? ListPager::Footer::Install : ListPager::Footer::Remove, std::move(loadMore));
}
