#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Common/ListPager.h"
#include "Foundation/NSJSONSerialization.h"
#include "Foundation/NSObject.h"

class BaseRequest;
class BaseViewController;
class EmptyView;
class RefreshFooter;
class UIScrollView;

// A list that grows page by page, wired to its scroll view: page 1 through the pull-to-refresh header,
// further pages through the load-more footer, the end of the list, the toasts, the empty view, editing
// mode and, for a list reloaded for something else, the error overlay in place of the rows it no longer
// shows. The paging rules are its ListPager's; where lists differ, the difference is one of the
// Options. The screen gives it the request of a page, a reader of answers and the redraw of its rows;
// those closures should hold the screen weakly. Made by create (owned by a shared_ptr); main thread only.
class PagedList : public NSObject {
public:
    // An answer as the list reads it.
    struct Page {
        bool readable = false;  // parsed, and the platform reports success
        bool hasMore = false;   // what the answer said, as far as it could be read
        // Puts the rows into the screen's view model: in place of the list, or after it.
        std::function<void(bool append)> show;
    };
    using PageRequest = std::function<std::shared_ptr<BaseRequest>(int64_t page)>;
    using PageReader = std::function<Page(const JSON& answer)>;

    struct Options {
        ListPager::Options rules;
        // Where page 1 is stored between launches: shown at once while the list fetches it again, which
        // offers no further page before it arrives. Empty: not stored.
        std::string storedFirstPageKey;
        // The overlay to show over the list after each first page (nullptr: none).
        std::function<std::shared_ptr<EmptyView>()> emptyView;
        // For a list that reloads for something else (another category, sort or search text): empties
        // the screen's rows, and the screen whose error overlay then stands in for them.
        std::function<void()> clearRows;
        std::weak_ptr<BaseViewController> errorScreen;
    };

    PagedList(const std::shared_ptr<UIScrollView>& list, Options options, PageRequest request, PageReader reader,
              std::function<void()> redraw);
    static std::shared_ptr<PagedList> create(const std::shared_ptr<UIScrollView>& list, Options options,
                                             PageRequest request, PageReader reader, std::function<void()> redraw);

    // A reader of answers parsed into a Model (parseWithJsonObject, success) and shown through the view
    // model's refreshModel / appendModel.
    template <class Model, class ViewModel, class HasMore>
    static PageReader readerOf(const std::shared_ptr<ViewModel>& viewModel, HasMore hasMore);

    // A closure calling the owner's method while the owner lives; after, it gives an empty value.
    template <class Owner, class R, class... Args>
    static std::function<R(Args...)> whileAlive(Owner* owner, R (Owner::*method)(Args...) const);

    // Puts up the header, shows the stored first page if there is one and asks for page 1.
    void start();
    // A fresh pull-to-refresh header in place of any there.
    void installRefreshHeader();
    // Pulls the header: it spins and asks for page 1.
    void beginRefreshing();

    // Asks for page 1; its answer replaces the rows (the header's closure).
    void refresh();
    // Pulls the header for something else than the rows show (another category, sort or search text).
    // Until a first page of it is shown, one that fails takes the old rows away and puts the screen's
    // error overlay in their place, so no title ever stands above another's rows.
    void reload();
    // The error overlay's tap: the loading overlay in its place, and page 1 again.
    void retry();
    // Asks for the page after the current one; its answer goes after the rows (the footer's closure).
    void loadMore();

    // In editing mode the header and footer go and every answer is dropped; leaving it puts them back.
    void setEditing(bool editing);

    const ListPager& pager() const { return pager_; }

private:
    bool showStoredFirstPage();
    void requestPage(const ListPager::Ticket& ticket);
    void pageArrived(const ListPager::Ticket& ticket, const std::weak_ptr<RefreshFooter>& footer, const JSON& answer);
    void pageFailed(const ListPager::Ticket& ticket, const std::weak_ptr<RefreshFooter>& footer);
    void endRefreshing(UIScrollView& list, const ListPager::Ticket& ticket, const std::weak_ptr<RefreshFooter>& footer,
                       ListPager::Action action);
    void showPage(ListPager::Action action, const Page& page, const JSON& answer);
    // The outdated rows go; the error overlay offers to ask again.
    void clearOutdatedRows(UIScrollView& list, const ListPager::Decision& decision);
    // The overlays after a first page's outcome: the loading one goes, the error one when rows came.
    void firstPageSettled(ListPager::Action action);
    void replaceErrorByLoading();
    void say(ListPager::Toast toast);
    void applyFooter(UIScrollView& list, ListPager::Footer footer);
    void updateEmptyView(UIScrollView& list);

    std::weak_ptr<UIScrollView> list_;
    Options options_;
    PageRequest request_;
    PageReader reader_;
    std::function<void()> redraw_;
    ListPager pager_;
    bool showsLoading_ = false;  // the loading overlay this list put up over the error overlay
};

template <class Model, class ViewModel, class HasMore>
PagedList::PageReader PagedList::readerOf(const std::shared_ptr<ViewModel>& viewModel, HasMore hasMore) {
    std::weak_ptr<ViewModel> weakViewModel = viewModel;
    return [weakViewModel, hasMore](const JSON& answer) {
        auto model = std::make_shared<Model>();
        Page page;
        page.readable = model->parseWithJsonObject(answer) && model->success.boolValue();
        page.hasMore = hasMore(*model);
        page.show = [weakViewModel, model](bool append) {
            auto shown = weakViewModel.lock();
            if (!shown) return;
            if (append)
                shown->appendModel(*model);
            else
                shown->refreshModel(*model);
        };
        return page;
    };
}

template <class Owner, class R, class... Args>
std::function<R(Args...)> PagedList::whileAlive(Owner* owner, R (Owner::*method)(Args...) const) {
    std::weak_ptr<Owner> weakOwner = owner->template sharedAs<Owner>();
    return [weakOwner, method](Args... args) -> R {
        auto self = weakOwner.lock();
        return self ? ((*self).*method)(args...) : R{};
    };
}
