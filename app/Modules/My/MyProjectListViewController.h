#pragma once
#include <cstdint>
#include <memory>

#include "Common/BaseViewController.h"
#include "Common/ListPager.h"
#include "Foundation/NSJSONSerialization.h"

class BaseRequest;
class ProjectListModel;
class ProjectViewModel;
class UITableView;

// A paged list of the session user's projects (followed or supported): page 1 on pull-to-refresh,
// further pages of 20 through the load-more footer. The paging rules live in a ListPager: only the
// latest refresh's answers are shown, a failed further page goes back a page, and nothing arrives while
// the list is in editing mode. Only a first page decides about the footer: after the last page arrives
// through it, the footer stays and a further pull asks for the following page. Subclasses choose the
// request and own the table adaptor. The nib connects `tableView`.
class MyProjectListViewController : public BaseViewController {
public:
    // Loads page 1 again and replaces the rows (the header's closure).
    void refresh();
    // Loads the page after the last one and appends it (the footer's closure).
    void loadMore();

    std::shared_ptr<UITableView> tableView() const { return tableView_.lock(); }
    void setTableView(const std::shared_ptr<UITableView>& tableView) { tableView_ = tableView; }
    std::shared_ptr<ProjectViewModel> viewModel() const { return viewModel_; }
    int64_t page() const { return pager_.page(); }
    int64_t pageSize() const { return pager_.pageSize(); }
    bool isEnd() const { return pager_.isEnd(); }

protected:
    explicit MyProjectListViewController(std::string nibName);

    // The request of one page of this list.
    virtual std::shared_ptr<BaseRequest> makePageRequest(int64_t pageStart) const = 0;
    // Reloads the table from the view model.
    virtual void refreshTable() = 0;

    // An empty footer view (no separators under the last row).
    void hideEmptyRowSeparators();
    void installRefreshHeader();
    void beginRefreshing();
    void removeRefreshControls();
    // A new load-more footer, or none at the end of the list.
    void applyFooterRule();
    void applyFooter(ListPager::Footer footer);

    ListPager& pager() { return pager_; }

private:
    void send(const ListPager::Ticket& ticket);
    void pageArrived(const ListPager::Ticket& ticket, const JSON& answer);
    void pageFailed(const ListPager::Ticket& ticket);
    void endRefreshing(const ListPager::Ticket& ticket);
    void apply(const ListPager::Decision& decision, const ProjectListModel& page);

    std::weak_ptr<UITableView> tableView_;
    std::shared_ptr<ProjectViewModel> viewModel_;
    ListPager pager_;
};
