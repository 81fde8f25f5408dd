#pragma once
#include <functional>
#include <memory>

#include "Common/WeakDelegate.h"
#include "Foundation/NSObject.h"
#include "UIKit/UITableView.h"

class ProjectTableAdaptorDelegate;
class ProjectViewModel;

// Data source and delegate of a one-section table of project rows (the "ProjectCell" nib), reporting
// taps on rows to its delegate and the start of a drag to scrollBack. The screen owns the table, the
// view model and the adaptor; the adaptor refers to the first two without owning them.
class ProjectTableAdaptor : public NSObject,
                            public UITableViewDataSource,
                            public UITableViewDelegate,
                            public WeakDelegate<ProjectTableAdaptorDelegate> {
public:
    static constexpr const char* kCellIdentifier = "ProjectCell";

    // Registers the "ProjectCell" nib for the table and becomes its data source and delegate.
    static std::shared_ptr<ProjectTableAdaptor> create(const std::shared_ptr<UITableView>& tableView,
                                                       const std::shared_ptr<ProjectViewModel>& viewModel);
    ProjectTableAdaptor(const std::shared_ptr<UITableView>& tableView,
                        const std::shared_ptr<ProjectViewModel>& viewModel);

    const std::function<void()>& scrollBack() const { return scrollBack_; }
    void setScrollBack(std::function<void()> scrollBack) { scrollBack_ = std::move(scrollBack); }
    std::shared_ptr<UITableView> tableView() const { return tableView_.lock(); }
    std::shared_ptr<ProjectViewModel> viewModel() const { return viewModel_.lock(); }

    // Reloads the table from the view model's projects.
    void refreshTable();

    int64_t numberOfRowsInSection(UITableView& tableView, int64_t section) override;
    // A configured ProjectCell for a row of the view model; a plain empty cell otherwise.
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    // projectCellHeight for a row of the view model, 0 otherwise.
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void scrollViewWillBeginDragging(UIScrollView& scrollView) override;

private:
    size_t projectCount() const;
    bool isProjectRow(const NSIndexPath& indexPath) const;

    std::function<void()> scrollBack_;
    std::weak_ptr<UITableView> tableView_;
    std::weak_ptr<ProjectViewModel> viewModel_;
};
