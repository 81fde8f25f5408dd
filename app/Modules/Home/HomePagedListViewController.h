#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Common/BaseViewController.h"
#include "Common/ListPager.h"
#include "Foundation/NSJSONSerialization.h"

class BaseRequest;
class HomeTableAdaptor;
class HomeViewModel;
class ProjectItem;
class RefreshFooter;
class UITableView;

// A page of the home tab: a banner above a list of projects that grows page by page. It shows its
// stored first page at once, fetches page 1 (pull-to-refresh) and further pages (load-more footer while
// the platform reports more), and stores every successful page-1 answer. Subclasses choose the endpoint
// and the cache key.
//
// Paging follows the list's ListPager: pages count from 1 and hold 20 projects; only the latest refresh's
// answers are shown; a further page that fails or cannot be read puts the page number back. An answer
// that cannot be read ends the list unless it says more pages exist. Every closure holds the page
// weakly, so answers that arrive after the page is gone change nothing.
class HomePagedListViewController : public BaseViewController {
public:
    static constexpr int64_t kPageSize = ListPager::kDefaultPageSize;

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

    // Fetches page 1 again and replaces the list with it (the header's closure).
    void refresh();
    // Fetches the page after the current one and appends it (the footer's closure).
    void loadMore();
    // What a tap on a row or a banner item does with its project.
    virtual void openProjectDetail(const std::shared_ptr<ProjectItem>& project);

    std::shared_ptr<HomeViewModel> viewModel() const { return viewModel_; }
    std::shared_ptr<UITableView> tableView() const { return tableView_; }
    std::shared_ptr<HomeTableAdaptor> adaptor() const { return adaptor_; }
    int64_t page() const { return pager_.page(); }
    int64_t pageSize() const { return pager_.pageSize(); }
    bool isEnd() const { return pager_.isEnd(); }

    // The data cache key of this page's stored first page.
    virtual std::string cacheKey() const = 0;

protected:
    HomePagedListViewController();
    // The request of one page of this page's list.
    virtual std::shared_ptr<BaseRequest> makePageRequest(int64_t pageStart) const = 0;

private:
    void buildTable();
    void installRefreshHeader();
    void showStoredFirstPageOrBeginRefreshing();

    void requestPage(const ListPager::Ticket& ticket);
    void pageArrived(const ListPager::Ticket& ticket, const std::weak_ptr<RefreshFooter>& footer, const JSON& answer);
    void pageFailed(const ListPager::Ticket& ticket, const std::weak_ptr<RefreshFooter>& footer);

    void redrawList();
    // Removes the load-more footer at the end of the list, else puts a new one in place.
    void applyFooterRule();

    std::shared_ptr<HomeViewModel> viewModel_;
    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<HomeTableAdaptor> adaptor_;
    ListPager pager_{kPageSize};
};
