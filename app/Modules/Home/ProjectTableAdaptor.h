#pragma once
#include <functional>
#include <memory>

#include "Common/TableAdaptor.h"
#include "Common/WeakDelegate.h"

class ProjectTableAdaptorDelegate;
class ProjectViewModel;

// Data source and delegate of a one-section table of project rows (the "ProjectCell" nib), reporting
// taps on rows to its delegate and the start of a drag to scrollBack.
class ProjectTableAdaptor : public TableAdaptor<ProjectTableAdaptor, ProjectViewModel>,
                            public WeakDelegate<ProjectTableAdaptorDelegate> {
public:
    using TableAdaptor::TableAdaptor;

    const std::function<void()>& scrollBack() const { return scrollBack_; }
    void setScrollBack(std::function<void()> scrollBack) { scrollBack_ = std::move(scrollBack); }

    int64_t numberOfRowsInSection(UITableView& tableView, int64_t section) override;
    // A configured ProjectCell for a row of the view model; a plain empty cell otherwise.
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    // projectCellHeight for a row of the view model, 0 otherwise.
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void scrollViewWillBeginDragging(UIScrollView& scrollView) override;

private:
    // Registers the "ProjectCell" nib for the table.
    void prepareTable(UITableView& tableView) override;
    size_t projectCount() const;
    bool isProjectRow(const NSIndexPath& indexPath) const;

    std::function<void()> scrollBack_;
};
