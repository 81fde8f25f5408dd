#pragma once
#include <memory>

#include "Common/WeakDelegate.h"
#include "Modules/My/MyProjectRowsAdaptor.h"

class MyDonatedProjectTableAdaptorDelegate;
class ProjectCellModel;
class ProjectViewModel;

// Data source and delegate of the supported-projects table: one "MyDonatedProjectCell" row of 140
// points per project; a tap is deselected and reported. The screen owns the table and the view model.
class MyDonatedProjectTableAdaptor : public MyProjectRowsAdaptor<MyDonatedProjectTableAdaptor>,
                                     public WeakDelegate<MyDonatedProjectTableAdaptorDelegate> {
public:
    static constexpr const char* kCellIdentifier = "MyDonatedProjectCell";

    using MyProjectRowsAdaptor::MyProjectRowsAdaptor;

    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

private:
    // Also registers the supported-project cell nib.
    void prepareTable(UITableView& tableView) override;
};
