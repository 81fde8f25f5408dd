#pragma once
#include <functional>
#include <memory>

#include "Common/ListPager.h"

class RefreshFooter;
class UIScrollView;

// The pull-to-refresh header and the load-more footer of a paged list, driven by its ListPager's
// decisions. Main thread only.
class PagedTableSlots {
public:
    PagedTableSlots() = delete;

    // The footer a request for this ticket makes spin (a load-more's); none for a first page.
    static std::weak_ptr<RefreshFooter> spinningFooter(const UIScrollView& list, const ListPager::Ticket& ticket);
    // Stops what the request spun once its outcome is known: a load-more's footer whatever became of the
    // answer; the header only for a first page that is acted on (a dropped one leaves it to the newer
    // request).
    static void endRefreshing(const UIScrollView& list, const ListPager::Ticket& ticket,
                              const std::weak_ptr<RefreshFooter>& footer, ListPager::Action action);
    // Does to the footer what a decision says: a fresh load-more footer running `loadMore` in place of the
    // one there, the footer taken away, or nothing.
    static void applyFooter(UIScrollView& list, ListPager::Footer footer, std::function<void()> loadMore);
    // While the list goes on: a fresh load-more footer running `loadMore`, replacing the one there.
    // At its end: the footer taken away.
    static void showLoadMoreFooter(UIScrollView& list, bool showsFooter, std::function<void()> loadMore);
};
