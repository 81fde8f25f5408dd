#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Common/BaseViewController.h"
#include "Common/ListPager.h"
#include "Modules/Notice/NoticeList/NoticeListTableAdaptorDelegate.h"

class BaseRequest;
class NoticeListTableAdaptor;
class PagedList;
class NoticeListViewModel;
class UITableView;

// "信息公示": the published notices of a project ("0": of every project), page 1 of 20, reloaded by
// pulling; only the answer to the latest pull is shown. A row opens the notice's detail; a project name in a row
// ("toProjectDetail") opens that project's detail, answered only by the list screen on top of its navigation stack.
// Made from the "Main" storyboard scene "NoticeListViewController", whose view builder connects `tableView`.
class NoticeListViewController : public BaseViewController, public NoticeListTableAdaptorDelegate {
public:
    static constexpr const char* kSceneIdentifier = "NoticeListViewController";
    static constexpr int64_t kPageSize = ListPager::kDefaultPageSize;

    NoticeListViewController();
    ~NoticeListViewController() override;

    void viewDidLoad() override;

    const std::string& projectId() const { return projectId_; }
    void setProjectId(const std::string& projectId) { projectId_ = projectId; }

    bool respondsToDidSelectModel() const override { return true; }
    void adaptor(NoticeListTableAdaptor& adaptor, const std::shared_ptr<NoticeListCellModel>& model) override;
    void toProjectDetail(const NSNotification& notification);

    std::shared_ptr<UITableView> tableView() const { return tableView_.lock(); }
    void setTableView(const std::shared_ptr<UITableView>& tableView) { tableView_ = tableView; }
    std::shared_ptr<NoticeListViewModel> viewModel() const { return viewModel_; }
    int64_t page() const;
    int64_t pageSize() const { return kPageSize; }
    bool isEnd() const;

private:
    void buildPagedList(const std::shared_ptr<UITableView>& table);
    std::shared_ptr<BaseRequest> makePageRequest(int64_t page) const;
    bool isTopOfNavigationStack() const;

    std::string projectId_ = "0";
    std::weak_ptr<UITableView> tableView_;
    std::shared_ptr<NoticeListViewModel> viewModel_;
    std::shared_ptr<NoticeListTableAdaptor> adaptor_;
    // Only page 1 is ever asked for.
    std::shared_ptr<PagedList> pagedList_;
};
