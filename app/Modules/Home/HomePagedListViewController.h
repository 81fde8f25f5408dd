#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Common/BaseViewController.h"
#include "Common/ListPager.h"

class BaseRequest;
class HomeTableAdaptor;
class HomeViewModel;
class PagedList;
class ProjectItem;
class UITableView;

// A page of the home tab: a banner above a list of projects that grows page by page. It shows its
// stored first page at once, fetches page 1 (pull-to-refresh) and further pages (load-more footer while
// the platform reports more), and stores every successful page-1 answer. Subclasses choose the endpoint
// and the cache key.
//
// Paging is the list's PagedList: pages count from 1 and hold 20 projects; only the latest refresh's
// answers are shown; a further page that fails or cannot be read puts the page number back. An answer
// that cannot be read ends the list unless it says more pages exist; a page 1 that never reached the
// platform is said with a toast.
class HomePagedListViewController : public BaseViewController {
public:
    static constexpr int64_t kPageSize = ListPager::kDefaultPageSize;

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

    // What a tap on a row or a banner item does with its project.
    virtual void openProjectDetail(const std::shared_ptr<ProjectItem>& project);

    std::shared_ptr<HomeViewModel> viewModel() const { return viewModel_; }
    std::shared_ptr<UITableView> tableView() const { return tableView_; }
    std::shared_ptr<HomeTableAdaptor> adaptor() const { return adaptor_; }
    int64_t page() const;
    int64_t pageSize() const { return kPageSize; }
    bool isEnd() const;

    // The data cache key of this page's stored first page.
    virtual std::string cacheKey() const = 0;

protected:
    HomePagedListViewController();
    // The request of one page of this page's list.
    virtual std::shared_ptr<BaseRequest> makePageRequest(int64_t pageStart) const = 0;

private:
    void buildTable();
    void buildPagedList();

    std::shared_ptr<HomeViewModel> viewModel_;
    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<HomeTableAdaptor> adaptor_;
    std::shared_ptr<PagedList> pagedList_;
};
