#pragma once
#include <cstdint>
#include <memory>

#include "Common/BaseViewController.h"
#include "Common/ListPager.h"

class BaseRequest;
class PagedList;
class ProjectViewModel;
class UITableView;

// A paged list of the session user's projects (followed or supported): page 1 on pull-to-refresh,
// further pages of 20 through the load-more footer. Paging is the list's PagedList: only the latest
// refresh's answers are shown, a failed further page goes back a page, and nothing arrives while the
// list is in editing mode. Only a first page decides about the footer: after the last page arrives
// through it, the footer stays and a further pull asks for the following page. Subclasses choose the
// request and own the table adaptor. The nib connects `tableView`.
class MyProjectListViewController : public BaseViewController {
public:
    static constexpr int64_t kPageSize = ListPager::kDefaultPageSize;

    void viewDidLoad() override;

    std::shared_ptr<UITableView> tableView() const { return tableView_.lock(); }
    void setTableView(const std::shared_ptr<UITableView>& tableView) { tableView_ = tableView; }
    std::shared_ptr<ProjectViewModel> viewModel() const { return viewModel_; }
    int64_t page() const;
    int64_t pageSize() const { return kPageSize; }
    bool isEnd() const;

protected:
    explicit MyProjectListViewController(std::string nibName);

    // The request of one page of this list.
    virtual std::shared_ptr<BaseRequest> makePageRequest(int64_t pageStart) const = 0;
    // Reloads the table from the view model.
    virtual void refreshTable() = 0;

    // Made as the view loads; the subclass starts it once its adaptor is in place.
    const std::shared_ptr<PagedList>& pagedList() const { return pagedList_; }

private:
    std::weak_ptr<UITableView> tableView_;
    std::shared_ptr<ProjectViewModel> viewModel_;
    std::shared_ptr<PagedList> pagedList_;
};
