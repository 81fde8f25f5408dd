#pragma once
#include <memory>

#include "Common/WeakDelegate.h"
#include "Modules/My/MyProjectRowsAdaptor.h"

class MyFollowedProjectTableAdaptorDelegate;
class ProjectCellModel;
class ProjectViewModel;

// Data source and delegate of the followed-projects table: one "ProjectCell" row per project. Outside
// editing a tap is deselected at once; in editing mode several rows stay selected. Selections and
// deselections of rows in range go to the delegate. The screen owns the table and the view model.
class MyFollowedProjectTableAdaptor : public MyProjectRowsAdaptor<MyFollowedProjectTableAdaptor>,
                                      public WeakDelegate<MyFollowedProjectTableAdaptorDelegate> {
public:
    using MyProjectRowsAdaptor::MyProjectRowsAdaptor;

    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void didDeselectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

private:
    // Also registers the project cell nib.
    void prepareTable(UITableView& tableView) override;
};
