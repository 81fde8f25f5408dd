#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Common/BaseViewController.h"
#include "Common/ListPager.h"
#include "Modules/Home/ProjectTableAdaptorDelegate.h"

class BaseRequest;
class EmptyView;
class PagedList;
class ProjectTableAdaptor;
class ProjectViewModel;
class UITableView;

// The projects of one category in one sort order, twenty at a time, with pull-to-refresh and
// load-more. Shown by itself for a category, embedded below the project tab's sort bar, or in search
// mode inside the search screen, where it waits for the first refreshData and shows an empty view when
// a search finds nothing. Tapping a row opens the project's detail screen. Must be owned by a shared_ptr.
//
// Paging is the list's PagedList: only the answer to the latest first page is shown (an older
// category, sort or search answering late is dropped), one load-more runs at a time, and a load-more
// that fails or cannot be read puts the page number back. When the first page of another category, sort
// or search fails, the old rows go and the error overlay, "网络请求失败\n点击屏幕重新加载", stands in their
// place until a tap on it (or another choice) brings a first page.
class ProjectListViewController : public BaseViewController, public ProjectTableAdaptorDelegate {
public:
    static constexpr int64_t kPageSize = ListPager::kDefaultPageSize;

    ProjectListViewController();

    // Inputs; set by the opener before the view loads.
    const std::string& categoryTitle() const { return categoryTitle_; }
    virtual void setCategoryTitle(const std::string& title) { categoryTitle_ = title; }
    const std::string& categoryName() const { return categoryName_; }
    virtual void setCategoryName(const std::string& name) { categoryName_ = name; }
    const std::string& sortName() const { return sortName_; }
    virtual void setSortName(const std::string& name) { sortName_ = name; }
    const std::string& searchText() const { return searchText_; }
    virtual void setSearchText(const std::string& text) { searchText_ = text; }
    bool isSearchVC() const { return isSearchVC_; }
    virtual void setIsSearchVC(bool isSearchVC) { isSearchVC_ = isSearchVC; }
    // Called when the user starts dragging the list.
    const std::function<void()>& listScrollBack() const { return listScrollBack_; }
    virtual void setListScrollBack(std::function<void()> callBack) { listScrollBack_ = std::move(callBack); }

    // Stores the three values and reloads from page 1 through the pull-to-refresh header (in search mode
    // a fresh header is attached first). The same three values again are a plain refresh. Call only after
    // the view has loaded.
    virtual void refreshData(const std::string& categoryName, const std::string& sortName,
                             const std::string& searchText);

    // State, for the embedding screens and tests.
    std::shared_ptr<UITableView> tableView() const { return tableView_; }
    std::shared_ptr<ProjectViewModel> viewModel() const { return viewModel_; }
    std::shared_ptr<ProjectTableAdaptor> adaptor() const { return adaptor_; }
    int64_t page() const;
    int64_t pageSize() const { return kPageSize; }
    bool isEnd() const;

    void viewDidLoad() override;
    // The error overlay's tap: page 1 again.
    void retryRequest() override;

    bool respondsToDidClickProject() const override { return true; }
    void adaptor(ProjectTableAdaptor& adaptor, const std::shared_ptr<ProjectItem>& didClickProject) override;

private:
    void buildTable();
    void buildPagedList();
    std::shared_ptr<BaseRequest> makePageRequest(int64_t page) const;
    // Search mode shows the empty view when the first page found nothing; otherwise there is none.
    std::shared_ptr<EmptyView> emptyView() const;

    std::string categoryTitle_;
    std::string categoryName_;
    std::string sortName_;
    std::string searchText_;
    bool isSearchVC_ = false;
    std::function<void()> listScrollBack_;

    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<ProjectViewModel> viewModel_;
    std::shared_ptr<ProjectTableAdaptor> adaptor_;
    std::shared_ptr<PagedList> pagedList_;
};
